#include "core/history/restore_points.hpp"

#include <gtest/gtest.h>

#include <map>

#include "core/history/history_commands.hpp"
#include "core/link/device_commands.hpp"
#include "core/testing/test_folder.hpp"
#include "core/testing/virtual_link.hpp"

namespace vorlane::history {
namespace {

// Writes to the virtual pedal under a small cap: what is pruned is the oldest, and each slot keeps its newest 20,
// every one of them with its image.
TEST(RestorePoints, PruningKeepsTheNewestTwentyOfEachSlot) {
  testing::VirtualLink link;
  ASSERT_TRUE(link.hid.connect(std::nullopt));
  testing::TestFolder app_data;
  const StoreLimits small{.cap_bytes = 16 * 1024, .keep_per_target = 20};
  std::vector<library::Image> written;
  for (int i = 0; i < 45; ++i) {
    library::Image image{};
    image.fill(static_cast<std::uint8_t>(i + 1));
    const std::uint8_t slot = i % 9 == 4 ? 2 : 1;
    ASSERT_TRUE(preset_write(app_data.path(), link.hid, slot, image, std::nullopt, small));
    if (slot == 1) written.push_back(image);
  }
  const auto entries = history_list(app_data.path(), std::nullopt).value();
  std::map<std::string, int> per_slot;
  for (const auto& e : entries) ++per_slot[e.entry.target];
  EXPECT_GE(per_slot["slot:1"], 20);
  EXPECT_LT(per_slot["slot:1"], 40);  // 40 were written
  EXPECT_EQ(per_slot["slot:2"], 5);   // too few to lose any
  // The newest 20 of slot 1, newest first, each with the image it wrote.
  const auto slot1 = history_list(app_data.path(), "slot:1").value();
  for (size_t k = 0; k < 20; ++k) {
    EXPECT_EQ(history_read(app_data.path(), *slot1[k].entry.after).value().vps, written[written.size() - 1 - k]) << k;
  }
}

}  // namespace
}  // namespace vorlane::history
