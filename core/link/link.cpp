#include "core/link/link.hpp"

#include <fmt/format.h>

#include "core/link/notifications.hpp"
#include "core/text.hpp"

namespace vorlane::link {

namespace {

using Clock = std::chrono::steady_clock;

// Idle, the thread blocks in the device read for at most 5 ms. Busy (a request
// in flight, or one answered in the last 50 ms as in back-to-back requests), it
// polls the device without waiting and sleeps on the queue instead, so a new
// request's reports leave at once and an answer is seen within a quarter
// millisecond, while the device still has one user only.
constexpr int kIdleReadWaitMs = 5;
constexpr auto kBusyQueueWait = std::chrono::microseconds(250);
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

void dispatch(Message message, Transactions& transactions, EventSink& events) {
  if (message.type >= 0x81 && message.type <= 0xBF) {
    std::unique_lock lock(transactions.mutex);
    auto it = transactions.pending.find(message.seq);
    if (it != transactions.pending.end() && it->second.expect_type == message.type) {
      auto reply = std::move(it->second.reply);
      transactions.pending.erase(it);
      transactions.last_reply = Clock::now();
      lock.unlock();
      reply.set_value(std::move(message));
      return;
    }
    lock.unlock();
    events.emit("hid://error", fmt::format("unmatched response TYPE=0x{:02X} SEQ={}", message.type, message.seq));
    return;
  }
  Event e = event_for_message(message);
  events.emit(e.name, std::move(e.payload));
}

void io_loop(std::stop_token stop, HidDevice& device, OutQueue& tx, Transactions& transactions, EventSink& events) {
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

    const bool busy = link_busy(transactions);
    auto n = device.read(buffer, busy ? 0 : kIdleReadWaitMs);
    if (!n) {
      events.emit("hid://error", "read failed: " + n.error());
      return;
    }
    if (*n == 0) {
      if (busy) {
        std::unique_lock lock(tx.mutex);
        tx.queued.wait_for(lock, kBusyQueueWait, [&] { return !tx.items.empty(); });
      }
      continue;
    }
    auto frame = decode_frame(std::span(buffer.data(), *n));
    if (!frame) {
      events.emit("hid://error", "bad frame: " + frame.error());
      continue;
    }
    auto message = reassembler.push(*frame);
    if (!message) {
      events.emit("hid://error", "reassembly: " + message.error());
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
  std::future<Message> reply;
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
  if (queued) tx->queued.notify_one();
  if (!queued) {
    remove_pending(*transactions, seq);
    return fail("I/O thread is gone");
  }

  if (reply.wait_for(timeout) != std::future_status::ready && remove_pending(*transactions, seq)) {
    return fail(fmt::format("no response to request 0x{:02X} (SEQ {}) within {}", type, seq, duration_text(timeout)));
  }
  return reply.get().payload;
}

}  // namespace vorlane::link
