#pragma once

#include <string>
#include <string_view>

#include "core/link/hid_backend.hpp"

namespace vorlane::link {

// hidapi (hidraw backend on Linux).
Result<std::unique_ptr<HidLibrary>> open_hidapi();

// Whether this user (its effective ids) may open a device node for reading and writing: 0, or the errno of the
// refusal (EACCES when the node is there but not given to this user, ENOENT when it is missing).
int node_access_error(const std::string& path);

// The text of a failed open: the library's own, and when this user may not open the device node (`access_error`
// is EACCES or EPERM; 0 when access is not what failed), how to get access. Linux gives hidraw nodes to root
// only, unless a udev rule gives them to the user at the seat.
std::string open_failure_text(std::string_view library_text, int access_error);

}  // namespace vorlane::link
