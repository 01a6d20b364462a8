/*
 * Checks both reductions on ramps, where each value equals its own index, so an output shows
 * directly which input positions it came from. The lengths sit on both sides of the points where
 * reduce_to_128 changes its way of working, and on both sides of the 64-value minimum of
 * table_from_slices.
 */
#include "core/storage/wavetable.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

namespace vorlane::storage {
namespace {

std::vector<float> ramp(std::size_t n) {
  std::vector<float> x(n);
  std::iota(x.begin(), x.end(), 0.0f);
  return x;
}

TEST(ReduceTo128, KeepsZeroesOrCopies) {
  const auto empty = reduce_to_128({});
  EXPECT_TRUE(std::ranges::all_of(empty, [](float v) { return v == 0; }));
  const auto x = ramp(128);
  const auto same = reduce_to_128(x);
  EXPECT_TRUE(std::equal(same.begin(), same.end(), x.begin()));
}

TEST(ReduceTo128, InterpolatesShortSignals) {
  const auto one = reduce_to_128(std::vector<float>{0.25f});
  EXPECT_TRUE(std::ranges::all_of(one, [](float v) { return v == 0.25f; }));
  // 127 and 129 lie either side of the plain copy at 128, and 255 is the longest signal still
  // interpolated.
  for (const std::size_t n : {2u, 64u, 127u, 129u, 200u, 255u}) {
    const auto y = reduce_to_128(ramp(n));
    const double step = static_cast<double>(n - 1) / 127;
    for (std::size_t i = 0; i < 128; ++i) ASSERT_NEAR(y[i], i * step, 1e-4) << n << " at " << i;
    EXPECT_EQ(y[0], 0.0f);
    EXPECT_EQ(y[127], static_cast<float>(n - 1));
  }
}

TEST(ReduceTo128, AveragesRunsOfLongSignals) {
  const auto pairs = reduce_to_128(ramp(256));
  // Output 3 is the mean of 6 and 7, which is 6.5.
  for (std::size_t i = 0; i < 128; ++i) ASSERT_EQ(pairs[i], 2 * i + 0.5f) << i;
  // 300 values: runs of 2 or 3, from floor(300 i / 128).
  const auto x = ramp(300);
  const auto y = reduce_to_128(x);
  for (std::size_t i = 0; i < 128; ++i) {
    const std::size_t a = 300 * i / 128, b = 300 * (i + 1) / 128;
    // The mean of the consecutive integers a to b - 1. For i = 2, a is 4 and b is 7, so 4, 5 and 6
    // give 5.
    ASSERT_FLOAT_EQ(y[i], (a + b - 1) / 2.0f) << i;
  }
}

TEST(TableFromSlices, NeedsSixtyFourValues) {
  const auto short_signal = table_from_slices(ramp(63));
  ASSERT_FALSE(short_signal);
  EXPECT_EQ(short_signal.error(), "too short (63 samples, need ≥64)");
  EXPECT_EQ(table_from_slices({}).error(), "too short (0 samples, need ≥64)");
}

TEST(TableFromSlices, CutsSixtyFourEqualSlices) {
  const auto each_one = table_from_slices(ramp(64));
  ASSERT_TRUE(each_one);
  ASSERT_EQ(each_one->size(), kTableValues);
  // Slices of one value are repeated 128 times, so i / 128 is both the slice number and its value.
  for (std::size_t i = 0; i < kTableValues; ++i) ASSERT_EQ((*each_one)[i], static_cast<float>(i / 128)) << i;

  const auto x = ramp(8192 + 64);  // slices of 129 values, interpolated
  const auto table = table_from_slices(x);
  ASSERT_TRUE(table);
  for (std::size_t s = 0; s < 64; ++s) {
    EXPECT_EQ((*table)[s * 128], static_cast<float>(s * 129)) << s;
    // Interpolation keeps both ends of a slice: slice 1 runs from 129 to 257.
    EXPECT_EQ((*table)[s * 128 + 127], static_cast<float>(s * 129 + 128)) << s;
  }
}

}  // namespace
}  // namespace vorlane::storage
