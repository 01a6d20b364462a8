#include "core/sim/virtual_pedal.hpp"

#include <fmt/format.h>

#include <cerrno>
#include <cstdio>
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
// A pedal that leaves HID mode does so once its answer is out.
constexpr auto kLeaveAfterAnswer = std::chrono::milliseconds(20);
constexpr size_t kReceivedKept = 32768;

bool is_response(uint8_t type) { return type >= 0x81 && type <= 0xBF; }
bool is_stream(uint8_t type) { return type >= link::type::kStreamData; }

}  // namespace

struct VirtualPedal::Shared {
  mutable std::mutex mutex;
  std::condition_variable_any host_cv;   // input for the host
  std::condition_variable_any pedal_cv;  // requests for the pedal
  bool pacing = true;
  bool plugged = true;   // a HID device the host sees
  bool cable = true;     // the USB cable is in
  bool storage = false;  // in storage mode: a drive, not a HID device
  bool open = false;
  // A restart under way: when the pedal is back, and the drive its bootloader looks at first (after an eject).
  std::optional<Clock::time_point> back_at;
  std::optional<std::filesystem::path> boot_drive;
  std::chrono::milliseconds restart_time{};
  bool rescheduled = false;  // the pedal's thread has a new time to wake at
  bool wake_host = false;    // the host's read returns at once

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
  // Every request since the pedal was made, by TYPE; unlike `received` never cut short.
  std::array<uint64_t, 256> request_counts{};
  std::function<void(bool)> storage_mode_hook;

  // Call with the mutex held. The device is gone at once: waiting reads wake and fail with ENODEV,
  // while the pedal's thread wakes to take back_at as its new deadline. With a restart time of
  // 1500 ms, come_back() acts 1.5 s from now.
  void restart_in(std::optional<std::filesystem::path> drive) {
    plugged = false;
    back_at = Clock::now() + restart_time;
    boot_drive = std::move(drive);
    rescheduled = true;
    host_cv.notify_all();
    pedal_cv.notify_all();
  }

  bool chance(double p) { return p > 0 && std::uniform_real_distribution<double>(0, 1)(random) < p; }

  // Which message sends the next report, and when that report reaches the host: paced, at the end of the
  // frame that carries it, as an interrupt IN transfer completes.
  std::optional<std::pair<size_t, Clock::time_point>> next_report() const {
    // The scan starts at `turn` and changes its choice only for a strictly earlier time, so a tie
    // goes to the message whose turn it is. With the endpoint free at 10 ms and messages ready at
    // 4 and 12 ms, the paced times are 11 and 13 ms, and the first one sends.
    const auto transfer = pacing ? kReportInterval : Clock::duration{};
    std::optional<std::pair<size_t, Clock::time_point>> next;
    for (size_t k = 0; k < outgoing.size(); ++k) {
      const size_t i = (turn + k) % outgoing.size();
      // An empty `sendable` does not equal 0, so only a held message that has used up its
      // allowance is passed over.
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
    // Catches up on the time since the last call, one report per pass, as each one sent changes
    // whose turn and which slot come next. If 100 paced reports fall due before the host reads,
    // with the buffer empty at first, the oldest 36 are pushed out, the last 64 remain, and `lost`
    // grows by 36.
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
        // The message after the finished one slides into index i, so the turn stays there; the
        // modulo wraps when the last one finished. With three messages, finishing index 2 leaves
        // two and gives turn 0.
        outgoing.erase(outgoing.begin() + static_cast<std::ptrdiff_t>(i));
        turn = outgoing.empty() ? 0 : i % outgoing.size();
      } else {
        turn = (i + 1) % outgoing.size();
      }
    }
  }

  // Damage that the framing always rejects: a short read, a chunk count of 0, or an index past the count.
  void damage(link::Bytes& r) {
    // Bytes 2 and 3 carry the chunk index, 4 and 5 the count. Copying the count over the index
    // makes it one too high: in a message of 3 chunks, where 0 to 2 are valid, it becomes 3.
    switch (random() % 3) {
      case 0: r.pop_back(); break;
      case 1: r[4] = r[5] = 0; break;
      default: r[2] = r[4], r[3] = r[5]; break;
    }
  }

  // Puts reports on their way to the host. Call with the mutex held.
  void schedule(std::deque<link::Bytes> reports, Clock::duration extra_delay) {
    // `reports` must not be empty, since arrive() takes the front of a queued message unchecked.
    // Damage is decided here, report by report, and not when the host reads.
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
      // With `lost` empty, every index differs from it and all reports are kept. Losing index 0 of
      // a one-report message leaves nothing to send.
      if (i != lost) reports.emplace_back((*encoded)[i].begin(), (*encoded)[i].end());
    }
    return reports;
  }

  void schedule(const link::Message& message, Clock::duration extra_delay) {
    if (auto reports = reports_of(message); !reports.empty()) schedule(std::move(reports), extra_delay);
  }

  // A response, with the faults set for the next one. Call with the mutex held.
  void schedule_response(const link::Message& message) {
    // The loss is used up even if the index lies past the last report; the hold below is kept for
    // a later response if this one comes out empty.
    auto reports = reports_of(message, std::exchange(lose_chunk, std::nullopt));
    if (reports.empty()) return;
    schedule(std::move(reports), delay);
    // schedule() has just added this message at the back, and the mutex is still held, so no read
    // can see it before the hold is set. With a hold after 2 and 5 reports in all, two go out,
    // `sendable` reaches 0, and three wait for release_held_response().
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
      // Reserves the frame before unlocking, so a second writer gets the one after it. Two writes
      // made at 10 ms on an idle link take the slots at 10 and 11 ms and return at 11 and 12 ms.
      shared_->out_slot = slot + kReportInterval;
      // Reads and the pedal's thread must go on during the sleep. The pedal may go away meanwhile,
      // hence the second look at `plugged`.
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
    // A timeout of 0 or less makes one pass: it takes a report that has arrived or returns 0
    // without waiting.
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
      // Nobody signals that a queued report has fallen due, so the read sets its own alarm for the
      // next one. A held message with no allowance left sets none; its release notifies host_cv.
      if (const auto next = shared_->next_report()) until = std::min(until, next->second);
      shared_->host_cv.wait_until(lock, until);
    }
  }

  std::function<void()> read_waker() override {
    // The waker owns a share of the state and may be called after the handle is closed. The flag
    // stays set if no read is waiting, so the next read returns at once.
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
    : shared_(std::make_shared<Shared>()),
      model_(PedalModelOptions{options.state_folder, options.older_firmware}),
      report_(std::move(options.report)) {
  shared_->pacing = options.pacing;
  shared_->restart_time = options.restart_time;
  if (!report_) report_ = [](const std::string& text) { fmt::print(stderr, "virtual pedal: {}\n", text); };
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
  // A new host must not see a stale wake or answers meant for the previous one. `turn` needs no
  // reset, since next_report() takes it modulo the number of messages.
  shared_->wake_host = false;
  shared_->inbound.clear();
  shared_->outgoing.clear();
  shared_->host_buffer.clear();
  return std::make_unique<VirtualDevice>(shared_);
}

void VirtualPedal::unplug() {
  std::function<void(bool)> drive_gone;
  {
    std::lock_guard lock(shared_->mutex);
    shared_->cable = false;
    shared_->plugged = false;
    shared_->host_cv.notify_all();
    // Copied under the lock and called after it, so the hook may call back into the pedal without
    // a deadlock.
    if (shared_->storage) drive_gone = shared_->storage_mode_hook;
  }
  if (drive_gone) drive_gone(false);
}

void VirtualPedal::replug() {
  std::function<void(bool)> drive_back;
  {
    std::lock_guard lock(shared_->mutex);
    if (shared_->cable) return;
    shared_->cable = true;
    // Three cases: a drive is reported through the hook, a pedal in HID mode is visible at once,
    // and one that is restarting waits for come_back(), which reads `cable` when its time is up.
    if (shared_->storage) {
      drive_back = shared_->storage_mode_hook;
    } else if (!shared_->back_at) {
      shared_->plugged = true;
    }
  }
  if (drive_back) drive_back(true);
}

void VirtualPedal::start_after_eject(const std::filesystem::path& drive_folder) {
  std::lock_guard lock(shared_->mutex);
  // Cleared so that a cable change during the restart no longer calls the storage hook.
  shared_->storage = false;
  shared_->restart_in(drive_folder);
}

void VirtualPedal::set_restart_time(std::chrono::milliseconds time) {
  std::lock_guard lock(shared_->mutex);
  shared_->restart_time = time;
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
  // Frees responses already queued; a hold set for a response still to come stays in force.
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

void VirtualPedal::set_faults(const Faults& faults) {
  {
    std::lock_guard lock(model_mutex_);
    model_.corrupt_next_checksum(faults.bad_checksum);
  }
  std::lock_guard lock(shared_->mutex);
  shared_->drop_responses = faults.drop_responses;
  shared_->delay = faults.delay;
  shared_->answer_next = faults.status;
  shared_->shorten_next = faults.short_response;
  shared_->loss = faults.loss;
  shared_->random.seed(faults.loss.seed);
}

void VirtualPedal::stall_streams(bool stalled) {
  std::lock_guard lock(shared_->mutex);
  shared_->streams_stalled = stalled;
}

Status VirtualPedal::send_stream_frame(uint8_t stream_id, std::span<const uint8_t> payload) {
  link::Message frame;
  {
    std::lock_guard lock(model_mutex_);
    frame = model_.stream_frame(stream_id, link::Bytes(payload.begin(), payload.end()));
  }
  std::lock_guard lock(shared_->mutex);
  // Checked here because this path skips send(), along with its stall and backlog checks.
  if (!shared_->open || !shared_->plugged) return fail("the virtual pedal has no host to send to: connect first");
  shared_->schedule(frame, {});
  return {};
}

void VirtualPedal::send_report(std::span<const uint8_t> raw) {
  std::lock_guard lock(shared_->mutex);
  shared_->schedule(std::deque{link::Bytes(raw.begin(), raw.end())}, {});
}

void VirtualPedal::send_message(uint8_t type, uint8_t seq, std::span<const uint8_t> payload) {
  std::lock_guard lock(shared_->mutex);
  shared_->schedule(link::Message{type, seq, link::Bytes(payload.begin(), payload.end())}, {});
}

void VirtualPedal::on_storage_mode(std::function<void(bool present)> hook) {
  std::lock_guard lock(shared_->mutex);
  shared_->storage_mode_hook = std::move(hook);
}

Status VirtualPedal::turn_knob(uint16_t id, uint8_t value) {
  Result<link::Message> notice;
  {
    std::lock_guard lock(model_mutex_);
    notice = model_.turn_knob(id, value);
  }
  if (!notice) return fail(notice.error());
  send(*notice);
  return {};
}

Status VirtualPedal::press_footswitch(uint8_t footswitch, bool hold) {
  Result<std::vector<link::Message>> notices;
  {
    std::lock_guard lock(model_mutex_);
    notices = model_.press_footswitch(footswitch, hold, Clock::now());
  }
  if (!notices) return fail(notices.error());
  for (const auto& m : *notices) send(m);
  return {};
}

void VirtualPedal::recall(uint8_t slot) {
  link::Message notice;
  {
    std::lock_guard lock(model_mutex_);
    notice = model_.recall(slot, Clock::now());
  }
  send(notice);
}

void VirtualPedal::set_bypassed(bool bypassed) {
  std::lock_guard lock(model_mutex_);
  model_.set_bypassed(bypassed, Clock::now());
}

void VirtualPedal::set_sample_editing(bool on) {
  std::vector<link::Message> notices;
  {
    std::lock_guard lock(model_mutex_);
    notices = model_.set_sample_editing(on);
  }
  for (const auto& m : notices) send(m);
}

Status VirtualPedal::alter_slot(uint8_t slot, uint8_t offset, uint8_t value) {
  std::lock_guard lock(model_mutex_);
  return model_.alter_slot(slot, offset, value);
}

Status VirtualPedal::set_firmware(FirmwareVersion version) {
  std::lock_guard lock(model_mutex_);
  return model_.install_firmware(version);
}

PedalState VirtualPedal::state() const {
  std::lock_guard lock(model_mutex_);
  return model_.state();
}

std::optional<uint8_t> VirtualPedal::held_footswitch() const {
  std::lock_guard lock(model_mutex_);
  return model_.held_footswitch();
}

std::vector<link::Message> VirtualPedal::received() const {
  std::lock_guard lock(shared_->mutex);
  return {shared_->received.begin(), shared_->received.end()};
}

std::array<uint64_t, 256> VirtualPedal::request_counts() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->request_counts;
}

size_t VirtualPedal::reports_lost() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->lost;
}

void VirtualPedal::send(const link::Message& message) {
  std::lock_guard lock(shared_->mutex);
  // Nothing goes out while no host polls the device.
  if (!shared_->open || !shared_->plugged) return;
  // Stream frames are skipped rather than queued, so they do not pile up behind other traffic.
  // With 8 reports waiting a frame still goes; with 9 it does not.
  if (is_stream(message.type) && (shared_->streams_stalled || shared_->queued_reports() > kBusyReports)) return;
  if (!is_response(message.type)) {
    shared_->schedule(message, {});
    return;
  }
  // A dropped response leaves the other one-time response faults untouched: with 2 to drop and a
  // cut to 4 bytes set, the third response is the one cut.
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
    ++shared_->request_counts[request.type];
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
  if (reply.afterwards == Afterwards::leave_hid) {
    const auto drained = shared_->pacing ? kReportInterval * shared_->queued_reports() : Clock::duration{};
    leave_at_ = std::max(Clock::now(), shared_->next_slot) + drained + kLeaveAfterAnswer;
  } else {
    shared_->restart_in(std::nullopt);
  }
}

void VirtualPedal::leave_for_storage() {
  std::function<void(bool)> drive_there;
  {
    std::lock_guard lock(shared_->mutex);
    shared_->plugged = false;
    shared_->storage = true;
    shared_->host_cv.notify_all();
    // With the cable out the hook is left to replug(), which sees `storage` set.
    if (shared_->cable) drive_there = shared_->storage_mode_hook;
  }
  if (drive_there) drive_there(true);
}

void VirtualPedal::come_back() {
  std::optional<std::filesystem::path> drive;
  {
    std::lock_guard lock(shared_->mutex);
    if (!shared_->back_at || Clock::now() < *shared_->back_at) return;
    shared_->back_at.reset();
    drive.swap(shared_->boot_drive);
  }
  {
    // The lock covers the bootloader's work as well, so a caller of state() sees the pedal either
    // before or after the whole restart.
    std::lock_guard lock(model_mutex_);
    const FirmwareVersion before = model_.state().firmware;
    const FirmwareVersion after = drive ? run_bootloader(*drive, before) : before;
    // The image is gone from the drive by now: a pedal that cannot keep its new version must say so.
    if (after != before) {
      if (const Status kept = model_.install_firmware(after); !kept) {
        // Runs with the model's lock held, so the callback must not call pedal methods that take
        // it.
        report_(
            fmt::format("firmware {}.{}.{} is installed but could not be saved; the pedal will start with "
                        "{}.{}.{} next time: {}",
                        after.major, after.minor, after.patch, before.major, before.minor, before.patch, kept.error()));
      }
    }
    model_.restart();
  }
  std::lock_guard lock(shared_->mutex);
  // Set last, once the model has restarted. With the cable out the pedal stays hidden until
  // replug().
  shared_->plugged = shared_->cable;
}

void VirtualPedal::run(std::stop_token stop) {
  link::Reassembler reassembler;
  while (!stop.stop_requested()) {
    std::optional<Clock::time_point> wake;
    {
      std::lock_guard lock(model_mutex_);
      wake = model_.next_frame_due();
    }
    std::deque<link::Report> reports;
    {
      std::unique_lock lock(shared_->mutex);
      // Sleeps until the earliest of the model's next frame, the leave for storage and the end of
      // a restart; with none set it waits for a request or a new deadline.
      for (const auto& at : {leave_at_, shared_->back_at}) {
        if (at && (!wake || *at < *wake)) wake = at;
      }
      // Without `rescheduled`, a restart begun on another thread would find no inbound report, and
      // the wait would go on past the new deadline.
      const auto woken = [&] { return !shared_->inbound.empty() || shared_->rescheduled; };
      if (wake) {
        shared_->pedal_cv.wait_until(lock, stop, *wake, woken);
      } else {
        shared_->pedal_cv.wait(lock, stop, woken);
      }
      shared_->rescheduled = false;
      // Takes the whole batch so the requests are handled with the mutex free, as handle() and
      // send() lock it themselves.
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
      leave_for_storage();
    }
    come_back();
    std::vector<link::Message> frames;
    {
      std::lock_guard lock(model_mutex_);
      frames = model_.take_due_frames(now);
    }
    // Due frames are taken even when no host listens; send() then discards them, so they do not
    // wait for the next host.
    for (const auto& f : frames) send(f);
  }
}

}  // namespace vorlane::sim
