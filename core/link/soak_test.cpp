// Reliability under loss: many mixed requests from several threads while the pedal drops responses, damages
// reports and keeps sending notifications and stream frames.
//
// The requests are the commands' own calls (payload, status check, decoding) performed with a short timeout, so
// that the lost answers cost 100 ms each instead of the commands' fixed 500 ms or 3 s. Damage reaches only the
// reports going to the host, and always in a way the framing rejects, so the pedal carries out every request and
// each thread knows what every answer must be. A damaged answer whose later chunks still come fails at once.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <regex>
#include <thread>

#include "core/link/device_commands.hpp"
#include "core/link/streams.hpp"
#include "core/sim/virtual_hid.hpp"

namespace vorlane::link {
namespace {

using namespace std::chrono_literals;

constexpr auto kShortTimeout = 100ms;
constexpr int kThreads = 3;
constexpr int kRequests = 10'000;

class CountingSink final : public EventSink {
 public:
  void emit(std::string_view name, Json) override {
    std::lock_guard lock(mutex_);
    ++counts_[std::string(name)];
  }
  size_t count(const std::string& name) const {
    std::lock_guard lock(mutex_);
    const auto it = counts_.find(name);
    return it == counts_.end() ? 0 : it->second;
  }

 private:
  mutable std::mutex mutex_;
  std::map<std::string, size_t> counts_;
};

struct Tally {
  int answered = 0;
  int timed_out = 0;
  int incomplete = 0;
};

// Performs one call with the short timeout. An error must be the timeout text of its TYPE; an answer is checked.
template <class T, class Check>
void exchange(HidState& hid, Result<Call<T>> call, Check check, Tally& tally) {
  ASSERT_TRUE(call);
  call->timeout = kShortTimeout;
  const uint8_t type = call->type;
  auto result = perform(hid, call);
  if (!result) {
    static const std::regex timeout(R"(no response to request 0x([0-9A-F]{2}) \(SEQ \d+\) within 100ms)");
    static const std::regex incomplete(R"(response to request 0x([0-9A-F]{2}) \(SEQ (\d+)\) arrived incomplete: (.*))");
    std::smatch m;
    if (std::regex_match(result.error(), m, incomplete)) {
      // The reassembly error of its own answer: a gap, or a first chunk missing.
      const std::string answer = fmt::format("TYPE 0x{:02X} SEQ {}", type | type::kResponseBit, m[2].str());
      EXPECT_NE(m[3].str().find(answer), std::string::npos) << result.error();
      ++tally.incomplete;
    } else {
      ASSERT_TRUE(std::regex_match(result.error(), m, timeout)) << result.error();
      ++tally.timed_out;
    }
    EXPECT_EQ(m[1].str(), fmt::format("{:02X}", type));
    return;
  }
  ++tally.answered;
  if constexpr (std::is_void_v<T>) {
    check();
  } else {
    check(*result);
  }
}

// One thread's share: reads of the factory slots, writes and reads of its own slot and parameter, and the rest.
void client(HidState& hid, int t, int requests, Tally& tally) {
  const sim::PedalState factory = sim::factory_state(sim::kCurrentFirmware);
  std::mt19937 random(static_cast<uint32_t>(100 + t));
  const uint8_t own_slot = static_cast<uint8_t>(100 + t);
  const uint16_t own_param = static_cast<uint16_t>(200 + t);
  library::Image own_image{};  // an empty slot reads as zeros
  uint8_t own_value = factory.edit_buffer[own_param];

  for (int i = 0; i < requests && !::testing::Test::HasFatalFailure(); ++i) {
    const uint8_t factory_slot = static_cast<uint8_t>(random() % 8);
    switch (random() % 10) {
      case 0:
        exchange(
            hid, preset_read_call(factory_slot),
            [&](const PresetReadResult& r) {
              EXPECT_EQ(r.slot, factory_slot);
              EXPECT_EQ(r.vps, factory.slots[factory_slot].image);
            },
            tally);
        break;
      case 1: {
        own_image[static_cast<size_t>(random() % 180)] = static_cast<uint8_t>(random());
        // Only answers are lost: the pedal stores the image either way.
        exchange(
            hid, preset_write_call(own_slot, own_image), [] {}, tally);
        break;
      }
      case 2:
        exchange(
            hid, preset_read_call(own_slot), [&](const PresetReadResult& r) { EXPECT_EQ(r.vps, own_image); }, tally);
        break;
      case 3:
        exchange(
            hid, status_read_call(),
            [](const DeviceStatus& s) {
              EXPECT_EQ(s.slot, 255);
              EXPECT_EQ(s.state, 0x84);
            },
            tally);
        break;
      case 4: {
        own_value = static_cast<uint8_t>(random());
        const ParamValue pair{own_param, own_value};
        exchange(
            hid, param_set_call(std::span(&pair, 1)), [] {}, tally);
        break;
      }
      case 5:
        exchange(
            hid, param_get_call(std::span(&own_param, 1)),
            [&](const std::vector<ParamValue>& got) {
              EXPECT_EQ(got, (std::vector<ParamValue>{{own_param, own_value}}));
            },
            tally);
        break;
      case 6:
        exchange(
            hid, preset_meta_read_call(factory_slot),
            [&](const library::PresetMeta& m) {
              EXPECT_EQ(m.name, library::image_name(factory.slots[factory_slot].image));
            },
            tally);
        break;
      case 7:
        exchange(
            hid, device_info_call(), [](const DeviceInfo& d) { EXPECT_EQ(d.product_id, 0x5750); }, tally);
        break;
      case 8: {
        Bytes payload(random() % 291);
        for (auto& b : payload) b = static_cast<uint8_t>(random());
        exchange(
            hid, echo_call(payload), [](const EchoV1Result& e) { EXPECT_TRUE(e.matched); }, tally);
        break;
      }
      default:
        exchange(
            hid, edit_buffer_read_call(), [&](const Bytes& image) { EXPECT_EQ(image[own_param], own_value); }, tally);
        break;
    }
  }
}

TEST(LinkSoak, MixedRequestsFromThreeThreadsUnderLoss) {
  sim::VirtualPedal pedal{{.pacing = false}};
  CountingSink events;
  HidState hid([&]() -> Result<std::unique_ptr<HidLibrary>> { return sim::virtual_hid_library(pedal, nullptr); },
               events);
  ASSERT_TRUE(hid.connect(std::nullopt));
  ASSERT_TRUE(stream_subscribe(hid, kScopeStream, true, 1));
  ASSERT_TRUE(stream_subscribe(hid, kTelemetryStream, true, 1));
  pedal.set_loss({.drop_responses = 0.01, .corrupt_reports = 0.01, .seed = 7});

  std::array<Tally, kThreads> tallies{};
  {
    // The LFO knob keeps turning on the pedal meanwhile.
    std::jthread knob([&](std::stop_token stop) {
      for (uint8_t v = 0; !stop.stop_requested(); ++v) {
        pedal.turn_knob(39, v);
        std::this_thread::sleep_for(2ms);
      }
    });
    std::vector<std::jthread> clients;
    for (int t = 0; t < kThreads; ++t) {
      const int share = kRequests / kThreads + (t < kRequests % kThreads ? 1 : 0);
      clients.emplace_back([&, t, share] { client(hid, t, share, tallies[t]); });
    }
  }
  ASSERT_FALSE(::testing::Test::HasFailure());

  Tally total;
  for (const Tally& t : tallies) {
    total.answered += t.answered;
    total.timed_out += t.timed_out;
    total.incomplete += t.incomplete;
  }
  EXPECT_EQ(total.answered + total.timed_out + total.incomplete, kRequests);
  EXPECT_GT(total.timed_out, 0);   // the loss did reach requests
  EXPECT_GT(total.incomplete, 0);  // and so did the damage
  EXPECT_GT(total.answered, kRequests * 9 / 10);
  EXPECT_GT(events.count("hid://notify-param"), 0u);
  EXPECT_GT(events.count("hid://viz-frame"), 0u);
  EXPECT_GT(events.count("hid://error"), 0u);  // damaged reports were seen and reported

  // No pending request was left behind: the next 256 requests take 256 consecutive SEQs, none skipped.
  pedal.set_loss({});
  ASSERT_TRUE(stream_subscribe(hid, kScopeStream, false, 0));
  ASSERT_TRUE(stream_subscribe(hid, kTelemetryStream, false, 0));
  const size_t before = pedal.received().size();
  for (int i = 0; i < 256; ++i) ASSERT_TRUE(status_read(hid)) << i;
  const auto received = pedal.received();
  ASSERT_EQ(received.size(), before + 256);
  for (size_t i = before + 1; i < received.size(); ++i) {
    EXPECT_EQ(received[i].seq, static_cast<uint8_t>(received[i - 1].seq + 1)) << i;
  }
}

}  // namespace
}  // namespace vorlane::link
