#include "core/link/link.hpp"

#include <fmt/format.h>

#include "core/link/io_priority.hpp"
#include "core/link/notifications.hpp"
#include "core/text.hpp"

namespace vorlane::link {

namespace {

using Clock = std::chrono::steady_clock;

// The read waits at most 5 ms, which bounds how late queued reports leave and a stop is seen. A device whose
// read can be woken (the virtual pedal) is woken by both, so the thread sleeps until the device or a requester
// has something for it. hidapi's read cannot be woken: while the link is busy (a request in flight, or one
// answered in the last 50 ms as in back-to-back requests) its read waits 1 ms only.
constexpr int kReadWaitMs = 5;
constexpr int kBusyReadWaitMs = 1;
constexpr auto kBusyAfterReply = std::chrono::milliseconds(50);

// False when the I/O thread took the entry first: its answer is on the way.
bool remove_pending(Transactions& t, uint8_t seq) {
  std::lock_guard lock(t.mutex);
  return t.pending.erase(seq) == 1;
}

bool link_busy(Transactions& t) {
  std::lock_guard lock(t.mutex);
  return !t.pending.empty() || Clock::now() - t.last_reply < kBusyAfterReply;
}

// Hands `answer` to the request waiting for a response of `type` under `seq`; false when none waits for it.
bool answer_pending(Transactions& transactions, uint8_t type, uint8_t seq, Result<Message> answer) {
  std::unique_lock lock(transactions.mutex);
  auto it = transactions.pending.find(seq);
  if (it == transactions.pending.end() || it->second.expect_type != type) return false;
  auto reply = std::move(it->second.reply);
  transactions.pending.erase(it);
  transactions.last_reply = Clock::now();
  lock.unlock();
  reply.set_value(std::move(answer));
  return true;
}

bool is_response(uint8_t type) { return type >= 0x81 && type <= 0xBF; }

void dispatch(Message message, Transactions& transactions, EventSink& events) {
  if (is_response(message.type)) {
    const uint8_t type = message.type;
    const uint8_t seq = message.seq;
    if (!answer_pending(transactions, type, seq, std::move(message))) {
      events.emit("hid://error", fmt::format("unmatched response TYPE=0x{:02X} SEQ={}", type, seq));
    }
    return;
  }
  Event e = event_for_message(message);
  events.emit(e.name, std::move(e.payload));
}

// A response whose chunks were lost cannot complete: its request fails now instead of at its timeout.
void report_broken(const ReassemblyError& error, Transactions& transactions, EventSink& events) {
  events.emit("hid://error", "reassembly: " + error.text);
  if (!is_response(error.type)) return;
  answer_pending(transactions, error.type, error.seq,
                 fail(fmt::format("response to request 0x{:02X} (SEQ {}) arrived incomplete: {}",
                                  error.type & ~type::kResponseBit, error.seq, error.text)));
}

void io_loop(std::stop_token stop, HidDevice& device, OutQueue& tx, Transactions& transactions, EventSink& events) {
  std::stop_callback wake_on_stop(stop, [&tx] {
    if (tx.wake_reader) tx.wake_reader();
  });
  Reassembler reassembler;
  std::deque<OutputReport> outgoing;
  std::array<uint8_t, kReportSize> buffer{};
  while (!stop.stop_requested()) {
    {
      std::lock_guard lock(tx.mutex);
      outgoing.swap(tx.items);
    }
    for (const OutputReport& report : outgoing) {
      if (auto written = device.write(report); !written) events.emit("hid://error", "write failed: " + written.error());
    }
    outgoing.clear();

    const int wait = tx.wake_reader || !link_busy(transactions) ? kReadWaitMs : kBusyReadWaitMs;
    auto n = device.read(buffer, wait);
    if (!n) {
      events.emit("hid://error", "read failed: " + n.error());
      return;
    }
    if (*n == 0) continue;
    auto frame = decode_frame(std::span(buffer.data(), *n));
    if (!frame) {
      events.emit("hid://error", "bad frame: " + frame.error());
      continue;
    }
    auto message = reassembler.push(*frame);
    if (!message) {
      report_broken(message.error(), transactions, events);
    } else if (*message) {
      dispatch(std::move(**message), transactions, events);
    }
  }
}

void io_thread(std::stop_token stop, HidLibraryFactory open_library, std::optional<std::string> path,
               std::shared_ptr<OutQueue> tx, std::shared_ptr<Transactions> transactions, EventSink& events,
               std::promise<Status> ready) {
  auto library = open_library();
  if (!library) {
    ready.set_value(fail(library.error()));
    return;
  }
  auto device = open_stm32(**library, path);
  if (!device) {
    ready.set_value(fail(device.error()));
    return;
  }
  tx->wake_reader = (*device)->read_waker();
  raise_io_thread_priority();
  ready.set_value({});
  io_loop(stop, **device, *tx, *transactions, events);
  {
    // From here on requests fail at once instead of waiting for their timeout.
    std::lock_guard lock(tx->mutex);
    tx->receiver_alive = false;
    tx->items.clear();
  }
  events.emit("hid://disconnected", nullptr);
}

}  // namespace

std::optional<uint8_t> Transactions::choose_seq() {
  if (pending.size() >= 256) return std::nullopt;
  uint8_t seq = next_seq;
  while (pending.contains(seq)) ++seq;
  next_seq = static_cast<uint8_t>(seq + 1);
  return seq;
}

Result<std::unique_ptr<HidDevice>> open_stm32(HidLibrary& library, const std::optional<std::string>& path) {
  if (path) {
    if (const auto nul = path->find('\0'); nul != std::string::npos) {
      return fail(fmt::format("failed to open device: nul byte found in provided data at position: {}", nul));
    }
    auto device = library.open_path(*path);
    if (!device) return fail("failed to open device: " + device.error());
    return device;
  }
  if (auto device = library.open_ids(kVendorId, kProductId)) return device;
  auto device = library.open_ids(kVendorId, kProductIdAlt);
  if (!device) return fail("failed to open device: " + device.error());
  return device;
}

HidState::HidState(HidLibraryFactory open_library, EventSink& events)
    : open_library_(std::move(open_library)), events_(events) {}

HidState::~HidState() { disconnect(); }

Result<std::vector<HidDeviceInfo>> HidState::list_devices() const {
  auto library = open_library_();
  if (!library) return fail(library.error());
  return (*library)->enumerate();
}

Status HidState::connect(const std::optional<std::string>& path) {
  std::lock_guard lock(mutex_);
  if (connection_) return fail("already connected");
  auto tx = std::make_shared<OutQueue>();
  auto transactions = std::make_shared<Transactions>();
  std::promise<Status> ready;
  auto opened = ready.get_future();
  std::jthread thread(io_thread, open_library_, path, tx, transactions, std::ref(events_), std::move(ready));
  Status status = opened.get();
  if (!status) return status;  // the thread has ended or is ending; jthread joins it
  connection_.emplace(Connection{std::move(tx), std::move(transactions), std::move(thread)});
  return {};
}

void HidState::disconnect() {
  std::optional<Connection> connection;
  {
    std::lock_guard lock(mutex_);
    connection.swap(connection_);
  }
  // Destroying the connection asks the I/O thread to stop and waits for it.
}

Result<Bytes> HidState::request(uint8_t type, std::span<const uint8_t> payload, std::chrono::milliseconds timeout) {
  std::shared_ptr<OutQueue> tx;
  std::shared_ptr<Transactions> transactions;
  {
    std::lock_guard lock(mutex_);
    if (!connection_) return fail("not connected");
    tx = connection_->tx;
    transactions = connection_->transactions;
  }

  uint8_t seq = 0;
  std::future<Result<Message>> reply;
  {
    std::lock_guard lock(transactions->mutex);
    auto chosen = transactions->choose_seq();
    if (!chosen) return fail("no free SEQ: 256 requests in flight");
    seq = *chosen;
    PendingRequest pending{static_cast<uint8_t>(type | type::kResponseBit), {}};
    reply = pending.reply.get_future();
    transactions->pending.emplace(seq, std::move(pending));
  }

  auto reports = encode_message(type, seq, payload);
  if (!reports) {
    remove_pending(*transactions, seq);
    return fail(reports.error());
  }
  bool queued = false;
  {
    std::lock_guard lock(tx->mutex);
    if (tx->receiver_alive) {
      for (const Report& r : *reports) {
        OutputReport item{};
        std::copy(r.begin(), r.end(), item.begin() + 1);
        tx->items.push_back(item);
      }
      queued = true;
    }
  }
  if (!queued) {
    remove_pending(*transactions, seq);
    return fail("I/O thread is gone");
  }
  if (tx->wake_reader) tx->wake_reader();

  if (reply.wait_for(timeout) != std::future_status::ready && remove_pending(*transactions, seq)) {
    return fail(fmt::format("no response to request 0x{:02X} (SEQ {}) within {}", type, seq, duration_text(timeout)));
  }
  auto answer = reply.get();
  if (!answer) return fail(answer.error());
  return std::move(answer->payload);
}

}  // namespace vorlane::link
