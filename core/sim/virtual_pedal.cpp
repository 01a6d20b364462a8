#include "core/sim/virtual_pedal.hpp"

#include <cerrno>

#include "core/text.hpp"

namespace vorlane::sim {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kReportInterval = std::chrono::milliseconds(1);
// hidraw keeps this many input reports for a reader that falls behind.
constexpr size_t kHostBufferReports = 64;

}  // namespace

struct VirtualPedal::Shared {
  mutable std::mutex mutex;
  std::condition_variable_any host_cv;   // input for the host
  std::condition_variable_any pedal_cv;  // requests for the pedal
  bool pacing = true;
  bool plugged = true;
  bool open = false;

  std::deque<link::Report> inbound;
  Clock::time_point out_slot{};  // next free host-to-pedal slot

  struct InFlight {
    Clock::time_point at;
    link::Bytes bytes;
  };
  std::deque<InFlight> in_flight;  // sent by the pedal, not yet at the host
  std::deque<link::Bytes> host_buffer;
  Clock::time_point in_slot{};  // last pedal-to-host slot
  size_t lost = 0;

  int drop_responses = 0;
  std::chrono::milliseconds delay{0};
  std::vector<link::Message> received;

  // Moves what has arrived by now into the host's buffer. Call with the mutex held.
  void arrive(Clock::time_point now) {
    while (!in_flight.empty() && in_flight.front().at <= now) {
      if (host_buffer.size() == kHostBufferReports) {
        host_buffer.pop_front();
        ++lost;
      }
      host_buffer.push_back(std::move(in_flight.front().bytes));
      in_flight.pop_front();
    }
  }

  // Schedules one report towards the host. Call with the mutex held.
  void schedule(link::Bytes bytes, Clock::duration extra_delay) {
    auto at = Clock::now() + extra_delay;
    if (pacing) at = std::max(at, in_slot + kReportInterval);
    in_slot = std::max(in_slot, at);
    in_flight.push_back({at, std::move(bytes)});
    host_cv.notify_all();
  }
};

namespace {

class VirtualDevice final : public link::HidDevice {
 public:
  explicit VirtualDevice(std::shared_ptr<VirtualPedal::Shared> shared) : shared_(std::move(shared)) {}
  ~VirtualDevice() override {
    std::lock_guard lock(shared_->mutex);
    shared_->open = false;
  }
  VirtualDevice(const VirtualDevice&) = delete;
  VirtualDevice& operator=(const VirtualDevice&) = delete;

  Status write(std::span<const uint8_t> report) override {
    if (report.size() != link::kReportSize + 1 || report[0] != 0) return fail(os_error_text(EINVAL));
    std::unique_lock lock(shared_->mutex);
    if (!shared_->plugged) return fail(os_error_text(ENODEV));
    if (shared_->pacing) {
      // An interrupt OUT transfer takes the next free frame; the write returns when it is done.
      const auto slot = std::max(Clock::now(), shared_->out_slot);
      shared_->out_slot = slot + kReportInterval;
      lock.unlock();
      std::this_thread::sleep_until(slot + kReportInterval);
      lock.lock();
      if (!shared_->plugged) return fail(os_error_text(ENODEV));
    }
    link::Report r;
    std::copy(report.begin() + 1, report.end(), r.begin());
    shared_->inbound.push_back(r);
    shared_->pedal_cv.notify_all();
    return {};
  }

  Result<size_t> read(std::span<uint8_t> buffer, int timeout_ms) override {
    std::unique_lock lock(shared_->mutex);
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
      if (!shared_->plugged) return fail(os_error_text(ENODEV));
      const auto now = Clock::now();
      shared_->arrive(now);
      if (!shared_->host_buffer.empty()) {
        const link::Bytes bytes = std::move(shared_->host_buffer.front());
        shared_->host_buffer.pop_front();
        const size_t n = std::min(bytes.size(), buffer.size());
        std::copy_n(bytes.begin(), n, buffer.begin());
        return n;
      }
      if (now >= deadline) return 0;
      auto until = deadline;
      if (!shared_->in_flight.empty()) until = std::min(until, shared_->in_flight.front().at);
      shared_->host_cv.wait_until(lock, until);
    }
  }

 private:
  std::shared_ptr<VirtualPedal::Shared> shared_;
};

}  // namespace

VirtualPedal::VirtualPedal(VirtualPedalOptions options) : shared_(std::make_shared<Shared>()) {
  shared_->pacing = options.pacing;
  thread_ = std::jthread([this](std::stop_token stop) { run(stop); });
}

VirtualPedal::~VirtualPedal() {
  thread_.request_stop();
  shared_->pedal_cv.notify_all();
}

link::HidDeviceInfo VirtualPedal::info() const {
  return {0x0483, 0x5750, "VORLANE (virtual)", "GRAVELLO", "VIRTUAL-0001", kVirtualPath};
}

bool VirtualPedal::present() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->plugged;
}

Result<std::unique_ptr<link::HidDevice>> VirtualPedal::open() {
  std::lock_guard lock(shared_->mutex);
  if (!shared_->plugged) return fail(os_error_text(ENOENT));
  if (shared_->open) return fail(os_error_text(EBUSY));
  shared_->open = true;
  shared_->inbound.clear();
  shared_->in_flight.clear();
  shared_->host_buffer.clear();
  return std::make_unique<VirtualDevice>(shared_);
}

void VirtualPedal::unplug() {
  std::lock_guard lock(shared_->mutex);
  shared_->plugged = false;
  shared_->host_cv.notify_all();
}

void VirtualPedal::replug() {
  std::lock_guard lock(shared_->mutex);
  shared_->plugged = true;
}

void VirtualPedal::drop_responses(int count) {
  std::lock_guard lock(shared_->mutex);
  shared_->drop_responses = count;
}

void VirtualPedal::delay_responses(std::chrono::milliseconds delay) {
  std::lock_guard lock(shared_->mutex);
  shared_->delay = delay;
}

void VirtualPedal::send_report(std::span<const uint8_t> raw) {
  std::lock_guard lock(shared_->mutex);
  shared_->schedule(link::Bytes(raw.begin(), raw.end()), {});
}

void VirtualPedal::send_message(uint8_t type, uint8_t seq, std::span<const uint8_t> payload) {
  auto reports = link::encode_message(type, seq, payload);
  if (!reports) return;
  std::lock_guard lock(shared_->mutex);
  for (const auto& r : *reports) shared_->schedule(link::Bytes(r.begin(), r.end()), {});
}

std::vector<link::Message> VirtualPedal::received() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->received;
}

size_t VirtualPedal::reports_lost() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->lost;
}

void VirtualPedal::send(const link::Message& message) {
  auto reports = link::encode_message(message.type, message.seq, message.payload);
  if (!reports) return;
  std::lock_guard lock(shared_->mutex);
  if (shared_->drop_responses > 0) {
    --shared_->drop_responses;
    return;
  }
  for (const auto& r : *reports) shared_->schedule(link::Bytes(r.begin(), r.end()), shared_->delay);
}

void VirtualPedal::run(std::stop_token stop) {
  link::Reassembler reassembler;
  std::unique_lock lock(shared_->mutex);
  while (!stop.stop_requested()) {
    shared_->pedal_cv.wait(lock, stop, [&] { return !shared_->inbound.empty(); });
    while (!shared_->inbound.empty()) {
      const link::Report report = shared_->inbound.front();
      shared_->inbound.pop_front();
      auto frame = link::decode_frame(report);
      if (!frame) continue;
      auto message = reassembler.push(*frame);
      if (!message || !*message) continue;
      shared_->received.push_back(**message);
      lock.unlock();
      for (const auto& out : model_.handle(**message)) send(out);
      lock.lock();
    }
  }
}

}  // namespace vorlane::sim
