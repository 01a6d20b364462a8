#pragma once
// A sound's fingerprint: what tells two images apart as sounds, whatever they are called. Renaming a preset
// changes only its name bytes, so the fingerprint leaves them out.

#include <string>

#include "core/library/preset.hpp"

namespace vorlane::library {

// SHA-256 (lower-case hex) of the image's bytes 0-179 followed by 220-255: everything but the name field.
std::string sound_fingerprint(const Image& image);

}  // namespace vorlane::library
