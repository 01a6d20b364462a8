#include "core/sim/virtual_pedal.hpp"

#include <cerrno>
#include <deque>
#include <random>
#include <utility>

#include "core/sim/pedal_bootloader.hpp"
#include "core/text.hpp"

namespace vorlane::sim {

namespace {

constexpr auto kReportInterval = std::chrono::milliseconds(1);
// hidraw keeps this many input reports for a reader that falls behind.
constexpr size_t kHostBufferReports = 64;
// A stream frame is skipped while this many reports still wait for the IN endpoint (a screen capture, say).
constexpr size_t kBusyReports = 8;
// A pedal that leaves HID mode does so once its answer is out; a restarting one is back after this long.
constexpr auto kLeaveAfterAnswer = std::chrono::milliseconds(20);
constexpr auto kRestartTime = std::chrono::milliseconds(500);
constexpr size_t kReceivedKept = 32768;

bool is_response(uint8_t type) { return type >= 0x81 && type <= 0xBF; }
bool is_stream(uint8_t type) { return type >= link::type::kStreamData; }

}  // namespace

struct VirtualPedal::Shared {
  mutable std::mutex mutex;
  std::condition_variable_any host_cv;   // input for the host
  std::condition_variable_any pedal_cv;  // requests for the pedal
  bool pacing = true;
  bool plugged = true;
  bool open = false;
  bool wake_host = false;  // the host's read returns at once

  std::deque<link::Report> inbound;
  Clock::time_point out_slot{};  // next free host-to-pedal slot

  // A message on its way to the host, report by report. The messages under way take turns at the IN
  // endpoint, so a short answer is not held up behind a screen capture.
  struct Outgoing {
    Clock::time_point not_before;
    std::deque<link::Bytes> reports;
    std::optional<size_t> sendable;  // held: how many reports may still go before it waits for a release
  };
  std::deque<Outgoing> outgoing;
  size_t turn = 0;                // the message whose turn comes first
  Clock::time_point next_slot{};  // when the IN endpoint is free for the next report
  std::deque<link::Bytes> host_buffer;
  size_t lost = 0;

  int drop_responses = 0;
  std::chrono::milliseconds delay{0};
  std::optional<uint8_t> answer_next;
  std::optional<size_t> shorten_next;
  std::optional<size_t> lose_chunk;
  std::optional<size_t> hold_after;
  bool streams_stalled = false;
  Loss loss;
  std::mt19937 random{1};
  std::deque<link::Message> received;
  std::function<void()> storage_mode_hook;

  bool chance(double p) { return p > 0 && std::uniform_real_distribution<double>(0, 1)(random) < p; }

  // Which message sends the next report, and when that report reaches the host: paced, at the end of the
  // frame that carries it, as an interrupt IN transfer completes.
  std::optional<std::pair<size_t, Clock::time_point>> next_report() const {
    const auto transfer = pacing ? kReportInterval : Clock::duration{};
    std::optional<std::pair<size_t, Clock::time_point>> next;
    for (size_t k = 0; k < outgoing.size(); ++k) {
      const size_t i = (turn + k) % outgoing.size();
      if (outgoing[i].sendable == 0u) continue;
      const auto at = std::max(outgoing[i].not_before, next_slot) + transfer;
      if (!next || at < next->second) next = {i, at};
    }
    return next;
  }

  size_t queued_reports() const {
    size_t n = 0;
    for (const Outgoing& m : outgoing) n += m.reports.size();
    return n;
  }

  // Moves what has arrived by now into the host's buffer. Call with the mutex held.
  void arrive(Clock::time_point now) {
    for (auto next = next_report(); next && next->second <= now; next = next_report()) {
      const auto [i, at] = *next;
      // Unpaced, the pedal is only as fast as the host reads: nothing is lost for want of time.
      if (!pacing && host_buffer.size() == kHostBufferReports) return;
      if (host_buffer.size() == kHostBufferReports) {
        host_buffer.pop_front();
        ++lost;
      }
      host_buffer.push_back(std::move(outgoing[i].reports.front()));
      outgoing[i].reports.pop_front();
      if (outgoing[i].sendable) --*outgoing[i].sendable;
      next_slot = at;
      if (outgoing[i].reports.empty()) {
        outgoing.erase(outgoing.begin() + static_cast<std::ptrdiff_t>(i));
        turn = outgoing.empty() ? 0 : i % outgoing.size();
      } else {
        turn = (i + 1) % outgoing.size();
      }
    }
  }

  // Damage that the framing always rejects: a short read, a chunk count of 0, or an index past the count.
  void damage(link::Bytes& r) {
    switch (random() % 3) {
      case 0: r.pop_back(); break;
      case 1: r[4] = r[5] = 0; break;
      default: r[2] = r[4], r[3] = r[5]; break;
    }
  }

  // Puts reports on their way to the host. Call with the mutex held.
  void schedule(std::deque<link::Bytes> reports, Clock::duration extra_delay) {
    for (auto& r : reports) {
      if (chance(loss.corrupt_reports)) damage(r);
    }
    outgoing.push_back({Clock::now() + extra_delay, std::move(reports)});
    host_cv.notify_all();
  }

  // The message's reports, less the one at `lost`; none when it cannot be encoded.
  static std::deque<link::Bytes> reports_of(const link::Message& message, std::optional<size_t> lost = {}) {
    std::deque<link::Bytes> reports;
    auto encoded = link::encode_message(message.type, message.seq, message.payload);
    if (!encoded) return reports;
    for (size_t i = 0; i < encoded->size(); ++i) {
      if (i != lost) reports.emplace_back((*encoded)[i].begin(), (*encoded)[i].end());
    }
    return reports;
  }

  void schedule(const link::Message& message, Clock::duration extra_delay) {
    if (auto reports = reports_of(message); !reports.empty()) schedule(std::move(reports), extra_delay);
  }

  // A response, with the faults set for the next one. Call with the mutex held.
  void schedule_response(const link::Message& message) {
    auto reports = reports_of(message, std::exchange(lose_chunk, std::nullopt));
    if (reports.empty()) return;
    schedule(std::move(reports), delay);
    outgoing.back().sendable = std::exchange(hold_after, std::nullopt);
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
      // A wake asks the host to look at its own queue before reading on: any return does that.
      const bool woken = std::exchange(shared_->wake_host, false);
      if (!shared_->host_buffer.empty()) {
        const link::Bytes bytes = std::move(shared_->host_buffer.front());
        shared_->host_buffer.pop_front();
        const size_t n = std::min(bytes.size(), buffer.size());
        std::copy_n(bytes.begin(), n, buffer.begin());
        return n;
      }
      if (woken || now >= deadline) return 0;
      auto until = deadline;
      if (const auto next = shared_->next_report()) until = std::min(until, next->second);
      shared_->host_cv.wait_until(lock, until);
    }
  }

  std::function<void()> read_waker() override {
    return [shared = shared_] {
      std::lock_guard lock(shared->mutex);
      shared->wake_host = true;
      shared->host_cv.notify_all();
    };
  }

 private:
  std::shared_ptr<VirtualPedal::Shared> shared_;
};

}  // namespace

VirtualPedal::VirtualPedal(VirtualPedalOptions options)
    : shared_(std::make_shared<Shared>()), model_(PedalModelOptions{options.state_folder, options.older_firmware}) {
  shared_->pacing = options.pacing;
  thread_ = std::jthread([this](std::stop_token stop) { run(stop); });
}

VirtualPedal::~VirtualPedal() = default;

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
  shared_->wake_host = false;
  shared_->inbound.clear();
  shared_->outgoing.clear();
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

void VirtualPedal::start_after_eject(const std::filesystem::path& drive_folder) {
  {
    std::lock_guard lock(model_mutex_);
    model_.install_firmware(run_bootloader(drive_folder, model_.state().firmware));
  }
  replug();
}

void VirtualPedal::drop_responses(int count) {
  std::lock_guard lock(shared_->mutex);
  shared_->drop_responses = count;
}

void VirtualPedal::delay_responses(std::chrono::milliseconds delay) {
  std::lock_guard lock(shared_->mutex);
  shared_->delay = delay;
}

void VirtualPedal::answer_next_with(uint8_t status) {
  std::lock_guard lock(shared_->mutex);
  shared_->answer_next = status;
}

void VirtualPedal::shorten_next_response(size_t bytes) {
  std::lock_guard lock(shared_->mutex);
  shared_->shorten_next = bytes;
}

void VirtualPedal::lose_chunk_of_next_response(size_t index) {
  std::lock_guard lock(shared_->mutex);
  shared_->lose_chunk = index;
}

void VirtualPedal::hold_next_response_after(size_t chunks) {
  std::lock_guard lock(shared_->mutex);
  shared_->hold_after = chunks;
}

void VirtualPedal::release_held_response() {
  std::lock_guard lock(shared_->mutex);
  for (auto& message : shared_->outgoing) message.sendable.reset();
  shared_->host_cv.notify_all();
}

void VirtualPedal::corrupt_next_checksum(uint16_t stored) {
  std::lock_guard lock(model_mutex_);
  model_.corrupt_next_checksum(stored);
}

void VirtualPedal::set_loss(const Loss& loss) {
  std::lock_guard lock(shared_->mutex);
  shared_->loss = loss;
  shared_->random.seed(loss.seed);
}

void VirtualPedal::stall_streams(bool stalled) {
  std::lock_guard lock(shared_->mutex);
  shared_->streams_stalled = stalled;
}

void VirtualPedal::send_report(std::span<const uint8_t> raw) {
  std::lock_guard lock(shared_->mutex);
  shared_->schedule(std::deque{link::Bytes(raw.begin(), raw.end())}, {});
}

void VirtualPedal::send_message(uint8_t type, uint8_t seq, std::span<const uint8_t> payload) {
  std::lock_guard lock(shared_->mutex);
  shared_->schedule(link::Message{type, seq, link::Bytes(payload.begin(), payload.end())}, {});
}

void VirtualPedal::on_storage_mode(std::function<void()> hook) {
  std::lock_guard lock(shared_->mutex);
  shared_->storage_mode_hook = std::move(hook);
}

void VirtualPedal::turn_knob(uint16_t id, uint8_t value) {
  link::Message notice;
  {
    std::lock_guard lock(model_mutex_);
    notice = model_.turn_knob(id, value);
  }
  send(notice);
}

void VirtualPedal::set_sample_editing(bool on) {
  std::lock_guard lock(model_mutex_);
  model_.set_sample_editing(on);
}

PedalState VirtualPedal::state() const {
  std::lock_guard lock(model_mutex_);
  return model_.state();
}

std::vector<link::Message> VirtualPedal::received() const {
  std::lock_guard lock(shared_->mutex);
  return {shared_->received.begin(), shared_->received.end()};
}

size_t VirtualPedal::reports_lost() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->lost;
}

void VirtualPedal::send(const link::Message& message) {
  std::lock_guard lock(shared_->mutex);
  // Nothing goes out while no host polls the device.
  if (!shared_->open || !shared_->plugged) return;
  if (is_stream(message.type) && (shared_->streams_stalled || shared_->queued_reports() > kBusyReports)) return;
  if (!is_response(message.type)) {
    shared_->schedule(message, {});
    return;
  }
  if (shared_->drop_responses > 0) {
    --shared_->drop_responses;
    return;
  }
  if (shared_->chance(shared_->loss.drop_responses)) return;
  link::Message out = message;
  if (shared_->shorten_next) {
    out.payload.resize(std::min(out.payload.size(), *shared_->shorten_next));
    shared_->shorten_next.reset();
  }
  shared_->schedule_response(out);
}

void VirtualPedal::handle(const link::Message& request) {
  std::optional<uint8_t> forced;
  {
    std::lock_guard lock(shared_->mutex);
    shared_->received.push_back(request);
    if (shared_->received.size() > kReceivedKept) shared_->received.pop_front();
    forced.swap(shared_->answer_next);
  }
  Reply reply;
  {
    std::lock_guard lock(model_mutex_);
    if (forced) {
      reply.messages.push_back({static_cast<uint8_t>(request.type | link::type::kResponseBit), request.seq, {*forced}});
    } else {
      reply = model_.handle(request, Clock::now());
    }
  }
  for (const auto& m : reply.messages) send(m);
  if (reply.afterwards == Afterwards::stay) return;
  {
    std::lock_guard lock(model_mutex_);
    model_.leave_hid();
  }
  std::lock_guard lock(shared_->mutex);
  const auto now = Clock::now();
  if (reply.afterwards == Afterwards::leave_hid) {
    const auto drained = shared_->pacing ? kReportInterval * shared_->queued_reports() : Clock::duration{};
    leave_at_ = std::max(now, shared_->next_slot) + drained + kLeaveAfterAnswer;
  } else {
    shared_->plugged = false;
    shared_->host_cv.notify_all();
    back_at_ = now + kRestartTime;
  }
}

void VirtualPedal::run(std::stop_token stop) {
  link::Reassembler reassembler;
  while (!stop.stop_requested()) {
    std::optional<Clock::time_point> wake;
    {
      std::lock_guard lock(model_mutex_);
      wake = model_.next_frame_due();
    }
    for (const auto& at : {leave_at_, back_at_}) {
      if (at && (!wake || *at < *wake)) wake = at;
    }
    std::deque<link::Report> reports;
    {
      std::unique_lock lock(shared_->mutex);
      const auto has_input = [&] { return !shared_->inbound.empty(); };
      if (wake) {
        shared_->pedal_cv.wait_until(lock, stop, *wake, has_input);
      } else {
        shared_->pedal_cv.wait(lock, stop, has_input);
      }
      reports.swap(shared_->inbound);
    }
    for (const link::Report& report : reports) {
      auto frame = link::decode_frame(report);
      if (!frame) continue;
      auto message = reassembler.push(*frame);
      if (message && *message) handle(**message);
    }

    const auto now = Clock::now();
    if (leave_at_ && now >= *leave_at_) {
      leave_at_.reset();
      std::function<void()> hook;
      {
        std::lock_guard lock(shared_->mutex);
        shared_->plugged = false;
        shared_->host_cv.notify_all();
        hook = shared_->storage_mode_hook;
      }
      if (hook) hook();
    }
    if (back_at_ && now >= *back_at_) {
      back_at_.reset();
      {
        std::lock_guard lock(model_mutex_);
        model_.restart();
      }
      replug();
    }
    std::vector<link::Message> frames;
    {
      std::lock_guard lock(model_mutex_);
      frames = model_.take_due_frames(now);
    }
    for (const auto& f : frames) send(f);
  }
}

}  // namespace vorlane::sim
