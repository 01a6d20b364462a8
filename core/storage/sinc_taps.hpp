#pragma once
// The resampler's window and kernel values at the taps of one output position, computed once per source rate and
// position and shared by every conversion in the process.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace vorlane::storage {

struct PositionTaps {
  std::vector<double> window;
  std::vector<double> kernel;
  double weight = 0;  // window times kernel summed over every tap, in order
};

// One conversion's view of the taps, remembered by the position's fractional part. The distances t - j of the
// plain computation equal frac + (j0 - j) as real numbers (frac = t - j0 is exact), so both round to the same
// double and give the very same taps.
class SincTaps {
 public:
  SincTaps(std::uint32_t source_rate, std::int64_t half_width, double cutoff);

  std::size_t count() const { return count_; }

  // Tap m lies at distance frac + half_width - m. The reference lives until the next call or the end of this view.
  const PositionTaps& at(double frac);

 private:
  std::shared_ptr<const PositionTaps> fill(double frac) const;

  std::uint32_t source_rate_;
  std::int64_t half_width_;
  double cutoff_;
  std::size_t count_;
  std::unordered_map<std::uint64_t, std::shared_ptr<const PositionTaps>> known_;
  std::shared_ptr<const PositionTaps> scratch_;
};

}  // namespace vorlane::storage
