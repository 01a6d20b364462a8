#pragma once
// Reads the output of `ioreg -r -c IOUSBHostDevice -l`: the USB device tree, one property per line.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorlane::storage {

// The number after the last "=" of a property line: trimmed, decimal, an optional "+"; 0 for anything else or for
// a value past 32 bits.
std::uint32_t ioreg_number(std::string_view line);

// The first non-empty "BSD Name" printed while the most recent "idVendor" and "idProduct" lines (whichever node
// printed them) name the pedal's drive; none when there is none.
std::optional<std::string> find_drive_bsd_name(std::string_view ioreg_output);

}  // namespace vorlane::storage
