#include "core/link/hidapi_backend.hpp"

#include <gtest/gtest.h>

namespace vorlane::link {
namespace {

// Whatever this machine has plugged in, listing is not a failure; with nothing to list hidapi still says why.
TEST(Hidapi, ListingThisMachineSucceeds) {
  auto library = open_hidapi();
  ASSERT_TRUE(library) << library.error();
  auto devices = (*library)->enumerate();
  EXPECT_TRUE(devices) << devices.error();
}

}  // namespace
}  // namespace vorlane::link
