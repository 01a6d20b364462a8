// One message from the page: JSON parsing, the message shape and every
// command's argument decoding. No device and no folders are reachable.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/bridge.hpp"

namespace {

struct NullSink final : vorlane::EventSink {
  void emit(std::string_view, vorlane::Json) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vorlane;
  static NullSink sink;
  static link::HidState hid([]() -> Result<std::unique_ptr<link::HidLibrary>> { return fail("no HID in fuzzing"); },
                            sink);
  static auto none = []() -> Result<std::filesystem::path> { return fail("no folders in fuzzing"); };
  static Dispatcher dispatcher(
      commands::Context{hid, sink, {none, none, [](const std::filesystem::path&) -> Status { return {}; }}}, 1);
  static Bridge bridge(dispatcher, [](std::string) {});
  bridge.receive(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
