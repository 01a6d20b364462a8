// The history's journal as it may lie on disk after a power cut or a stray edit: any bytes. Whatever entry is read
// from them is written back and read again unchanged.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/history/journal.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vorlane::history;
  const auto entries = parse_journal(std::string_view(reinterpret_cast<const char*>(data), size));
  for (const JournalEntry& entry : entries) {
    const auto again = parse_journal(journal_line(entry));
    // Every text read is valid UTF-8, so nothing is replaced on the way back.
    if (again.size() != 1) std::abort();
    if (journal_line(again[0]) != journal_line(entry)) std::abort();
  }
  return 0;
}
