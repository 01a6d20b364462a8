#include "core/doors/upload_staging.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "core/testing/recording_sink.hpp"
#include "core/testing/test_folder.hpp"

namespace vorlane::doors {
namespace {

namespace fs = std::filesystem;
using vorlane::testing::names_in;
using vorlane::testing::read_text;
using vorlane::testing::RecordingSink;
using vorlane::testing::TestFolder;

// The span points into the caller's text and copies nothing, so the text must outlive it.
std::span<const std::uint8_t> bytes_of(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// One whole upload, written in one piece.
Result<StagedFile> stage(const fs::path& staging, std::optional<std::string> group, std::string name,
                         std::string_view text, EventSink& events) {
  // The announced size is the text's own length, so the single write below completes the upload.
  auto upload = StagingUpload::begin(staging, {std::move(name), std::move(group), std::nullopt, text.size()}, events);
  if (!upload) return fail(upload.error());
  if (auto written = upload->write(bytes_of(text)); !written) return fail(written.error());
  return upload->finish();
}

TEST(UploadStaging, PlainFileNames) {
  const struct {
    std::string in;
    std::string out;
  } cases[] = {
      {"My Sound.vps", "My Sound.vps"},
      {"fw.bin.sha256", "fw.bin.sha256"},
      {"../../etc/passwd", "passwd"},
      {"C:\\Users\\me\\x.wav", "x.wav"},
      {"dir/", "upload"},
      {"..", "upload"},
      {".", "upload"},
      {"   ", "upload"},
      {"", "upload"},
      {"  padded.wav  ", "padded.wav"},
      {"a\nb\tc\x7f.wav", "a_b_c_.wav"},
      {"caf\xc3\xa9.wav", "caf\xc3\xa9.wav"},
      {"bad\xff.wav", "bad\xef\xbf\xbd.wav"},
      {"c1\xc2\x85.wav", "c1_.wav"},
      {".hidden", ".hidden"},
      // Format characters are dropped: U+202E would show this one as "abcexe.txt".
      {"abc\u202etxt.exe", "abctxt.exe"},
      {"\u200b\ufeffzero\u2066width\u2069.wav\U000e0041", "zerowidth.wav"},
      {"\u00ad\u200b", "upload"},
      {std::string(300, 'a') + ".wav", std::string(196, 'a') + ".wav"},
      {std::string(199, 'a') + "  b", std::string(199, 'a')},  // cut after a space: the name does not end on it
      {"..x" + std::string(300, 'x'), "upload"},               // the cut drops the long extension: "." is left
  };
  for (const auto& c : cases) EXPECT_EQ(plain_file_name(c.in), c.out) << c.in;
  // A cut never splits a character: after "b", 97 two-byte characters fit in the 196 bytes left beside ".wav".
  std::string accents;
  for (int i = 0; i < 150; ++i) accents += "\xc3\xa9";
  EXPECT_EQ(plain_file_name("b" + accents + ".wav"), "b" + accents.substr(0, 194) + ".wav");
}

TEST(UploadStaging, GroupsKeepNamesSideBySideAndNeverReplace) {
  TestFolder dir;
  RecordingSink events;
  const fs::path staging = dir.path() / "staging";
  auto image = stage(staging, std::nullopt, "fw.bin", "image", events);
  ASSERT_TRUE(image) << image.error();
  EXPECT_EQ(image->path, staging / image->group / "fw.bin");
  EXPECT_EQ(image->group.size(), 32u);
  // Passing the group returned for the first file puts the second one in the same folder.
  auto sidecar = stage(staging, image->group, "fw.bin.sha256", "digest", events);
  ASSERT_TRUE(sidecar) << sidecar.error();
  EXPECT_EQ(sidecar->path, staging / image->group / "fw.bin.sha256");
  // The path part is stripped, which leaves "fw.bin". That name is taken in this group, so the
  // number goes between stem and extension.
  auto again = stage(staging, image->group, "../fw.bin", "other", events);
  ASSERT_TRUE(again) << again.error();
  EXPECT_EQ(again->path, staging / image->group / "fw (1).bin");
  EXPECT_EQ(read_text(image->path), "image");
  EXPECT_EQ(read_text(again->path), "other");
  EXPECT_EQ(names_in(staging / image->group), (std::set<std::string>{"fw.bin", "fw.bin.sha256", "fw (1).bin"}));

  // Without a group the same name meets no clash, because the file goes into a new folder.
  auto next_drop = stage(staging, std::nullopt, "fw.bin", "new", events);
  ASSERT_TRUE(next_drop) << next_drop.error();
  EXPECT_NE(next_drop->group, image->group);
  EXPECT_EQ(next_drop->path.filename(), "fw.bin");
}

TEST(UploadStaging, ANameTakenWhileUploadingIsNotReplaced) {
  TestFolder dir;
  RecordingSink events;
  auto first = StagingUpload::begin(dir.path(), {"a.wav", std::nullopt, std::nullopt, 3}, events);
  ASSERT_TRUE(first) << first.error();
  // A finish that comes too early fails before it touches the pending file, so the same upload can
  // go on below.
  const auto early = first->finish();
  ASSERT_FALSE(early);
  EXPECT_EQ(early.error(), "upload failed: it ended after 0 of 3 bytes");
  ASSERT_TRUE(first->write(bytes_of("abc")));
  // All 3 announced bytes are in, so no room is left. The refused byte is not counted, and finish
  // can still succeed.
  EXPECT_EQ(first->write(bytes_of("d")).error(), "upload failed: more than the 3 bytes announced");
  // Another file takes the name before the last byte is in.
  const auto groups = names_in(dir.path());
  // The test folder itself serves as staging, so its one entry is the group made by begin.
  ASSERT_EQ(groups.size(), 1u);
  const fs::path folder = dir.path() / *groups.begin();
  vorlane::testing::write_file(folder / "a.wav", "there first");
  auto staged = first->finish();
  ASSERT_TRUE(staged) << staged.error();
  EXPECT_EQ(staged->path, folder / "a (1).wav");
  EXPECT_EQ(read_text(folder / "a.wav"), "there first");
  EXPECT_EQ(read_text(folder / "a (1).wav"), "abc");
}

TEST(UploadStaging, RefusesUnknownGroupsAndLargeFiles) {
  TestFolder dir;
  RecordingSink events;
  const fs::path staging = dir.path() / "staging";
  fs::create_directories(dir.path() / "outside");
  // Each name fails for its own reason: the first is a real folder but not a group name, the
  // second has the right form but no folder, and "ABC" has the wrong length. The empty string is
  // still a given group, not a request for a new one.
  for (const std::string group : {"../outside", "0123456789abcdef0123456789abcdef", "ABC", ""}) {
    auto staged = stage(staging, group, "x.vps", "x", events);
    ASSERT_FALSE(staged) << group;
    EXPECT_EQ(staged.error(), "unknown upload group \"" + group + "\"");
  }
  // The limit itself is allowed; one byte more is refused.
  EXPECT_TRUE(check_upload_size("big.wav", kMaxUploadBytes, kMaxUploadBytes));
  // The message shows the plain name: the folder is gone and the line break has become an
  // underscore.
  const Status large = check_upload_size("dir/big\n.wav", kMaxUploadBytes + 1, kMaxUploadBytes);
  ASSERT_FALSE(large);
  EXPECT_EQ(large.error(), "\"big_.wav\" is too large to upload (1073741825 bytes, at most 1073741824)");
  // An unknown group is refused before the first report, so no event is sent for it.
  EXPECT_EQ(events.count("upload://progress"), 0u);
}

TEST(UploadStaging, AnUnfinishedUploadLeavesNothingBehind) {
  TestFolder dir;
  RecordingSink events;
  const fs::path staging = dir.path() / "staging";
  auto kept = stage(staging, std::nullopt, "kept.vps", "k", events);
  ASSERT_TRUE(kept) << kept.error();
  {
    // The second file of a drop: its group stays, with the first file only.
    auto upload = StagingUpload::begin(staging, {"b.wav", kept->group, std::nullopt, 10}, events);
    ASSERT_TRUE(upload) << upload.error();
    ASSERT_TRUE(upload->write(bytes_of("12345")));
  }
  EXPECT_EQ(names_in(staging / kept->group), std::set<std::string>{"kept.vps"});
  {
    // The first file of a drop: its group goes with it.
    auto upload = StagingUpload::begin(staging, {"c.wav", std::nullopt, std::nullopt, 10}, events);
    ASSERT_TRUE(upload) << upload.error();
    ASSERT_TRUE(upload->write(bytes_of("12345")));
    // While the upload is open its new group stands beside the kept one.
    EXPECT_EQ(names_in(staging).size(), 2u);
  }
  EXPECT_EQ(names_in(staging), std::set<std::string>{kept->group});
}

TEST(UploadStaging, ReportsProgressInSteps) {
  TestFolder dir;
  RecordingSink events;
  constexpr std::uint64_t kMiB = 1024 * 1024;
  // A hundredth of this size is 31457 bytes, below 1 MiB, so the step is 1 MiB.
  const std::uint64_t size = 3 * kMiB + 10;
  auto upload = StagingUpload::begin(dir.path(), {"long take.wav", std::nullopt, "u7", size}, events);
  ASSERT_TRUE(upload) << upload.error();
  const std::vector<std::uint8_t> piece(kMiB / 2, 0x5A);
  // Pieces of half a MiB reach the step at every second write, which gives reports at 1, 2 and 3
  // MiB. The 10 bytes after them are far short of a step and are reported because they complete
  // the file.
  for (int i = 0; i < 6; ++i) ASSERT_TRUE(upload->write(piece));
  ASSERT_TRUE(upload->write(std::span(piece).first(10)));
  ASSERT_TRUE(upload->finish());
  std::vector<std::uint64_t> done;
  for (const auto& event : events.events()) {
    ASSERT_EQ(event.name, "upload://progress");
    EXPECT_EQ(event.payload["upload"], "u7");
    EXPECT_EQ(event.payload["name"], "long take.wav");
    EXPECT_EQ(event.payload["total"], size);
    done.push_back(event.payload["done"].get<std::uint64_t>());
  }
  EXPECT_EQ(done, (std::vector<std::uint64_t>{0, kMiB, 2 * kMiB, 3 * kMiB, size}));
  // Comparing the text also fixes the order of the keys.
  EXPECT_EQ(events.events().front().payload.dump(),
            R"({"upload":"u7","name":"long take.wav","done":0,"total":3145738})");

  // Larger files report every hundredth, and an upload without an id says so.
  RecordingSink large_events;
  auto large = StagingUpload::begin(dir.path(), {"big.wav", std::nullopt, std::nullopt, 200 * kMiB}, large_events);
  ASSERT_TRUE(large) << large.error();
  // The step is 2 MiB here, a hundredth of 200 MiB. This write reaches it, while the next adds
  // only 1 MiB and stays silent, so with the opening report there are two events.
  ASSERT_TRUE(large->write(std::vector<std::uint8_t>(2 * kMiB)));
  ASSERT_TRUE(large->write(std::vector<std::uint8_t>(kMiB)));
  const auto reported = large_events.events();
  ASSERT_EQ(reported.size(), 2u);
  EXPECT_EQ(reported[1].payload["done"], 2 * kMiB);
  EXPECT_TRUE(reported[1].payload["upload"].is_null());
}

TEST(UploadStaging, PrunesOnlyOldGroups) {
  TestFolder dir;
  RecordingSink events;
  auto old_file = stage(dir.path(), std::nullopt, "old.vps", "o", events);
  auto new_file = stage(dir.path(), std::nullopt, "new.vps", "n", events);
  ASSERT_TRUE(old_file && new_file);
  fs::create_directories(dir.path() / "keep-me");
  const auto now = fs::file_time_type::clock::now();
  // Set after staging, because putting a file into a folder renews the folder's time.
  fs::last_write_time(dir.path() / old_file->group, now - std::chrono::hours(48));
  // As old as the expired group, so only its name can save it.
  fs::last_write_time(dir.path() / "keep-me", now - std::chrono::hours(48));
  prune_staging(dir.path(), now - std::chrono::hours(24));
  EXPECT_FALSE(fs::exists(dir.path() / old_file->group));
  EXPECT_TRUE(fs::exists(new_file->path));
  EXPECT_TRUE(fs::exists(dir.path() / "keep-me"));
}

}  // namespace
}  // namespace vorlane::doors
