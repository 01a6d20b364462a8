#pragma once
// The writing commands with their restore points: before preset_write replaces a slot, and before
// library_overwrite, library_rename or library_delete replace or remove a file, what is there is recorded in the
// history. A write whose restore point cannot be recorded is not made; its error reads
// "restore point not recorded: {why}".

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/history/history_store.hpp"
#include "core/link/link.hpp"
#include "core/result.hpp"

namespace vorlane::history {

inline constexpr std::size_t kMaxOpLength = 200;

// The `op` that groups a write's restore point with those of the same operation: the one the caller gave (at
// most 200 characters), or, when none or an empty one is given, a new one of its own, "<cause>:<at_ms>:<8 hex
// digits>". Error: "op must be at most 200 characters, got {}".
Result<std::string> operation_name(const std::optional<std::string>& op, std::string_view cause);

// preset_write, after reading the slot; a slot the pedal calls empty is recorded as nothing there. The link's
// errors for the read read "restore point not recorded: cannot read slot {}: {}".
Status preset_write(const Result<std::filesystem::path>& app_data_dir, link::HidState& hid, std::uint8_t slot,
                    std::span<const std::uint8_t> vps, const std::optional<std::string>& op,
                    const StoreLimits& limits = {});

Result<std::string> library_overwrite(const Result<std::filesystem::path>& app_data_dir, std::string_view file_name,
                                      std::span<const std::uint8_t> vps, const std::optional<std::string>& op);
Result<std::string> library_rename(const Result<std::filesystem::path>& app_data_dir, std::string_view file_name,
                                   std::span<const std::uint8_t> vps, std::string_view name,
                                   const std::optional<std::string>& op);
Status library_delete(const Result<std::filesystem::path>& app_data_dir, std::string_view file_name,
                      const std::optional<std::string>& op);

}  // namespace vorlane::history
