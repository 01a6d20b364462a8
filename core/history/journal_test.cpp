/*
 * Checks the journal's text form and its file handling: the exact line written, the reading of
 * other JSON spellings, the skipping of lines without an entry, and appending after a torn line.
 * Most tests build their entries with one helper and compare whole entries, so a field lost on the
 * way shows up.
 */
#include "core/history/journal.hpp"

#include <gtest/gtest.h>

#include "core/testing/test_folder.hpp"

namespace vorlane::history {
namespace {

// Has the shape of a hash but belongs to no image; the journal does not look images up.
const std::string kHash(64, 'a');

JournalEntry entry(std::uint64_t at, std::string target, std::optional<std::string> before = std::nullopt) {
  return {at, std::move(target), "preset_write", std::move(before), kHash, "op:1"};
}

TEST(Journal, OneLinePerEntryWithItsKeysInOrder) {
  EXPECT_EQ(journal_line(entry(1700000000123, "slot:5")),
            R"({"at_ms":1700000000123,"target":"slot:5","cause":"preset_write","before":null,"after":")" + kHash +
                R"(","op":"op:1"})"
                "\n");
  // The quotes in the name are escaped on writing, which sends this line to the JSON parser, while
  // the entry after it takes the plain path; both must come back in order.
  const JournalEntry removed{9, "file:A \"B\".vps", "library_delete", kHash, std::nullopt, "x"};
  EXPECT_EQ(parse_journal(journal_line(removed) + journal_line(entry(10, "slot:0"))),
            (std::vector<JournalEntry>{removed, entry(10, "slot:0")}));
}

// Lines are read as JSON, whatever their spacing, key order or escapes, not only as this program writes them.
TEST(Journal, AnyJsonSpellingOfAnEntryReadsTheSame) {
  const JournalEntry named{5, "file:\xC3\x9Cn\xC3\xAF \\x\t.vps", "library_rename", std::nullopt, kHash, "op:\"1\""};
  EXPECT_EQ(parse_journal(journal_line(named)), std::vector<JournalEntry>{named});
  const std::string respelled =
      R"({ "op" : "op:1", "after" : ")" + kHash +
      R"(", "before" : null, "cause" : "preset_write", "target" : "slot\u003a5", "at_ms" : 1700000000123 })";
  EXPECT_EQ(parse_journal(respelled), std::vector<JournalEntry>{entry(1700000000123, "slot:5")});
  // Nor does a text the writer would have escaped pass unchecked.
  EXPECT_EQ(parse_journal(R"({"at_ms":1,"target":"slot:1)"
                          "\x01"
                          R"(","cause":"c","before":null,"after":null,"op":""})"),
            std::vector<JournalEntry>{});
}

TEST(Journal, LinesThatHoldNoEntryAreSkipped) {
  const std::string good = journal_line(entry(1, "slot:1"));
  const struct {
    const char* why;
    std::string text;
  } cases[] = {
      {"a torn last line", good + R"({"at_ms":2,"target":"sl)"},
      {"a torn line in the middle", good + "{\"at_ms\":2,\"tar\n" + good},
      {"a line of another shape",
       good + R"({"at_ms":"2","target":"slot:1","cause":"c","before":null,"after":null,"op":""})"
              "\n"},
      {"a missing key", good + R"({"at_ms":2,"target":"slot:1","cause":"c","before":null,"op":""})"
                               "\n"},
      {"an empty line and no newline at the end", "\n" + good.substr(0, good.size() - 1)},
  };
  // Each case holds the good line at least once and nothing else that parses, so whatever comes
  // out must equal that entry. The count is left open, since the case torn in the middle gives it
  // twice.
  for (const auto& c : cases) {
    const auto entries = parse_journal(c.text);
    ASSERT_FALSE(entries.empty()) << c.why;
    for (const auto& e : entries) EXPECT_EQ(e, entry(1, "slot:1")) << c.why;
  }
}

TEST(Journal, AnAppendAfterATornLineStartsALineOfItsOwn) {
  testing::TestFolder folder;
  const auto path = folder.path() / "journal.jsonl";
  EXPECT_EQ(read_journal(path).value(), std::vector<JournalEntry>{});
  ASSERT_TRUE(append_to_journal(path, entry(1, "slot:1")));
  // The file is rewritten with half a line and no newline at its end, as a power cut could leave
  // it.
  testing::write_file(path, testing::read_text(path) + R"({"at_ms":2,"targ)");
  const auto size = append_to_journal(path, entry(3, "slot:3"));
  ASSERT_TRUE(size) << size.error();
  // The size given back must include the newline put in front of the new entry.
  EXPECT_EQ(*size, std::filesystem::file_size(path));
  EXPECT_EQ(read_journal(path).value(), (std::vector<JournalEntry>{entry(1, "slot:1"), entry(3, "slot:3")}));
}

TEST(Journal, AJournalThatCannotBeWrittenIsReported) {
  testing::TestFolder folder;
  // A folder under the journal's name makes both calls fail. Since the path exists, reading must
  // report the error and not an empty history.
  std::filesystem::create_directory(folder.path() / "journal.jsonl");
  EXPECT_EQ(append_to_journal(folder.path() / "journal.jsonl", entry(1, "slot:1")).error(),
            "Is a directory (os error 21)");
  EXPECT_EQ(read_journal(folder.path() / "journal.jsonl").error(), "Is a directory (os error 21)");
}

}  // namespace
}  // namespace vorlane::history
