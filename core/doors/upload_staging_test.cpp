#include "core/doors/upload_staging.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "core/bridge.hpp"
#include "core/testing/recording_sink.hpp"
#include "core/testing/test_folder.hpp"

namespace vorlane::doors {
namespace {

namespace fs = std::filesystem;
using vorlane::testing::TestFolder;

std::string contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::uint8_t> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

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
      {std::string(300, 'a') + ".wav", std::string(196, 'a') + ".wav"},
  };
  for (const auto& c : cases) EXPECT_EQ(plain_file_name(c.in), c.out) << c.in;
  // A cut never splits a character: after "b", 97 two-byte characters fit in the 196 bytes left beside ".wav".
  std::string accents;
  for (int i = 0; i < 150; ++i) accents += "\xc3\xa9";
  EXPECT_EQ(plain_file_name("b" + accents + ".wav"), "b" + accents.substr(0, 194) + ".wav");
}

TEST(UploadStaging, GroupsKeepNamesSideBySideAndNeverReplace) {
  TestFolder dir;
  const fs::path staging = dir.path() / "staging";
  auto image = stage_upload(staging, std::nullopt, "fw.bin", bytes_of("image"));
  ASSERT_TRUE(image) << image.error();
  EXPECT_EQ(image->path, staging / image->group / "fw.bin");
  EXPECT_EQ(image->group.size(), 32u);
  auto sidecar = stage_upload(staging, image->group, "fw.bin.sha256", bytes_of("digest"));
  ASSERT_TRUE(sidecar) << sidecar.error();
  EXPECT_EQ(sidecar->path, staging / image->group / "fw.bin.sha256");
  auto again = stage_upload(staging, image->group, "fw.bin", bytes_of("other"));
  ASSERT_TRUE(again) << again.error();
  EXPECT_EQ(again->path, staging / image->group / "fw (1).bin");
  EXPECT_EQ(contents(image->path), "image");
  EXPECT_EQ(contents(again->path), "other");

  auto next_drop = stage_upload(staging, std::nullopt, "fw.bin", bytes_of("new"));
  ASSERT_TRUE(next_drop) << next_drop.error();
  EXPECT_NE(next_drop->group, image->group);
  EXPECT_EQ(next_drop->path.filename(), "fw.bin");
}

TEST(UploadStaging, RefusesUnknownGroupsAndLargeFiles) {
  TestFolder dir;
  const fs::path staging = dir.path() / "staging";
  fs::create_directories(dir.path() / "outside");
  for (const std::string group : {"../outside", "0123456789abcdef0123456789abcdef", "ABC", ""}) {
    auto staged = stage_upload(staging, group, "x.vps", bytes_of("x"));
    ASSERT_FALSE(staged) << group;
    EXPECT_EQ(staged.error(), "unknown upload group \"" + group + "\"");
  }
  const std::vector<std::uint8_t> large(kMaxUploadBytes + 1);
  auto staged = stage_upload(staging, std::nullopt, "big.wav", large);
  ASSERT_FALSE(staged);
  EXPECT_EQ(staged.error(), "\"big.wav\" is too large to upload (12582913 bytes, at most 12582912)");
  EXPECT_FALSE(fs::exists(staging / "big.wav"));
}

TEST(UploadStaging, PrunesOnlyOldGroups) {
  TestFolder dir;
  auto old_file = stage_upload(dir.path(), std::nullopt, "old.vps", bytes_of("o"));
  auto new_file = stage_upload(dir.path(), std::nullopt, "new.vps", bytes_of("n"));
  ASSERT_TRUE(old_file && new_file);
  fs::create_directories(dir.path() / "keep-me");
  const auto now = fs::file_time_type::clock::now();
  fs::last_write_time(dir.path() / old_file->group, now - std::chrono::hours(48));
  fs::last_write_time(dir.path() / "keep-me", now - std::chrono::hours(48));
  prune_staging(dir.path(), now - std::chrono::hours(24));
  EXPECT_FALSE(fs::exists(dir.path() / old_file->group));
  EXPECT_TRUE(fs::exists(new_file->path));
  EXPECT_TRUE(fs::exists(dir.path() / "keep-me"));
}

TEST(UploadStaging, TheOpDecodesBase64AndAnswersThePath) {
  TestFolder dir;
  std::vector<std::string> sent;
  vorlane::testing::RecordingSink events;
  link::HidState hid([]() -> Result<std::unique_ptr<link::HidLibrary>> { return fail("no devices here"); }, events);
  Dispatcher dispatcher(commands::Context{hid, events, {}});
  Bridge bridge(dispatcher, [&sent](std::string text) { sent.push_back(std::move(text)); });
  add_upload_op(bridge, [&dir]() -> Result<fs::path> { return dir.path() / "staging"; });

  bridge.receive(R"({"id":1,"op":"bridge.upload","args":{"name":"a.vps","bytes":"aGVsbG8=","group":null}})");
  ASSERT_EQ(sent.size(), 1u);
  const Json reply = Json::parse(sent[0]);
  ASSERT_TRUE(reply.contains("ok")) << sent[0];
  const fs::path path = reply["ok"]["path"].get<std::string>();
  EXPECT_EQ(contents(path), "hello");
  EXPECT_EQ(path.parent_path().filename().string(), reply["ok"]["group"].get<std::string>());

  const struct {
    std::string args;
    std::string err;
  } refused[] = {
      {R"({"name":"a.vps","bytes":"not base64!"})", "`bytes` of `bridge.upload` is not valid base64"},
      {R"({"name":"a.vps"})",
       "`bridge.upload` needs a string `name`, base64 text `bytes` and a string or null `group`"},
      {R"({"name":"a.vps","bytes":"","group":7})",
       "`bridge.upload` needs a string `name`, base64 text `bytes` and a string or null `group`"},
      {R"({"name":"a.vps","bytes":"","group":"nope"})", "unknown upload group \"nope\""},
  };
  for (const auto& c : refused) {
    sent.clear();
    bridge.receive(R"({"id":2,"op":"bridge.upload","args":)" + c.args + "}");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Json::parse(sent[0]), (Json{{"id", 2}, {"err", c.err}})) << c.args;
  }
}

}  // namespace
}  // namespace vorlane::doors
