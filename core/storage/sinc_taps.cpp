#include "core/storage/sinc_taps.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <mutex>
#include <numbers>

namespace vorlane::storage {

namespace {

// 16 MiB of window and kernel values at most, in the shared store and in one conversion's view each.
constexpr std::size_t kMaxKeptTaps = std::size_t{1} << 20;

// The taps of the rates converted lately. A list of files at one rate computes each position's taps once (three
// sines and cosines per tap, far more than the sums that use them). The rate used longest ago makes room; a rate
// with more positions than fit (a ratio to 24 kHz with a large denominator) keeps computing the rest itself.
class TapStore {
 public:
  std::shared_ptr<const PositionTaps> find(std::uint32_t rate, std::uint64_t key) {
    std::lock_guard lock(mutex_);
    const auto of_rate = rates_.find(rate);
    if (of_rate == rates_.end()) return nullptr;
    of_rate->second.used = ++clock_;
    const auto it = of_rate->second.taps.find(key);
    return it == of_rate->second.taps.end() ? nullptr : it->second;
  }

  void keep(std::uint32_t rate, std::uint64_t key, std::shared_ptr<const PositionTaps> taps) {
    std::lock_guard lock(mutex_);
    const std::size_t size = taps->window.size();
    while (values_ + size > kMaxKeptTaps) {
      const auto oldest = std::ranges::min_element(
          rates_, {}, [&](const auto& r) { return r.first == rate ? UINT64_MAX : r.second.used; });
      if (oldest == rates_.end() || oldest->first == rate) return;
      values_ -= oldest->second.values;
      rates_.erase(oldest);
    }
    OfRate& of_rate = rates_[rate];
    if (of_rate.taps.emplace(key, std::move(taps)).second) {
      of_rate.values += size;
      values_ += size;
    }
    of_rate.used = ++clock_;
  }

 private:
  struct OfRate {
    std::unordered_map<std::uint64_t, std::shared_ptr<const PositionTaps>> taps;
    std::size_t values = 0;
    std::uint64_t used = 0;
  };

  std::mutex mutex_;
  std::unordered_map<std::uint32_t, OfRate> rates_;
  std::size_t values_ = 0;
  std::uint64_t clock_ = 0;
};

TapStore& tap_store() {
  static TapStore store;
  return store;
}

}  // namespace

SincTaps::SincTaps(std::uint32_t source_rate, std::int64_t half_width, double cutoff)
    : source_rate_(source_rate),
      half_width_(half_width),
      cutoff_(cutoff),
      count_(static_cast<std::size_t>(2 * half_width + 1)) {}

const PositionTaps& SincTaps::at(double frac) {
  const auto key = std::bit_cast<std::uint64_t>(frac);
  if (const auto it = known_.find(key); it != known_.end()) return *it->second;
  auto taps = tap_store().find(source_rate_, key);
  if (!taps) {
    taps = fill(frac);
    tap_store().keep(source_rate_, key, taps);
  }
  // Past the bound, the positions not yet seen are looked up or computed each time.
  if (known_.size() * count_ >= kMaxKeptTaps) {
    scratch_ = std::move(taps);
    return *scratch_;
  }
  return *known_.emplace(key, std::move(taps)).first->second;
}

std::shared_ptr<const PositionTaps> SincTaps::fill(double frac) const {
  constexpr double kPi = std::numbers::pi;
  const auto width = static_cast<double>(half_width_);
  auto taps = std::make_shared<PositionTaps>();
  taps->window.resize(count_);
  taps->kernel.resize(count_);
  for (std::size_t m = 0; m < count_; ++m) {
    const double d = frac + static_cast<double>(half_width_ - static_cast<std::int64_t>(m));
    const double w = 0.42 + 0.5 * std::cos(kPi * d / width) + 0.08 * std::cos(2.0 * kPi * d / width);
    const double s = d == 0 ? cutoff_ : std::sin(kPi * cutoff_ * d) / (kPi * d);
    taps->window[m] = w;
    taps->kernel[m] = s;
    taps->weight += w * s;
  }
  return taps;
}

}  // namespace vorlane::storage
