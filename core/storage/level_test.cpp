/*
 * Checks the peak search, the two normalisers and the two quantisers against exact floats and
 * integers, with no tolerance. Inputs are short vectors with results worked out by hand, and
 * longer ones that run through both the four-at-a-time loop and the leftover loop.
 */
#include "core/storage/level.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vorlane::storage {
namespace {

constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(Level, PeakPassesOverValuesThatAreNotNumbers) {
  EXPECT_EQ(peak_level(std::vector<float>{0.25f, kNan, -0.5f, 0.1f}), 0.5f);
  EXPECT_EQ(peak_level(std::vector<float>{kNan}), 0.0f);
  EXPECT_EQ(peak_level({}), 0.0f);
  // Long signals, with the peak, the values that are not numbers and an infinity in every place of a block.
  for (std::size_t at = 0; at < 21; ++at) {
    // Length 21 is five blocks of four and one value left over, so as the index runs from 0 to 20
    // the peak visits each lane of each block and the leftover place.
    std::vector<float> x(21, -0.25f);
    x[(at + 7) % 21] = kNan;
    x[at] = -0.75f;
    EXPECT_EQ(peak_level(x), 0.75f) << at;
    // An offset of 3 hits neither the peak nor the value 7 places on, so the infinity replaces a
    // plain -0.25.
    x[(at + 3) % 21] = -kInf;
    EXPECT_EQ(peak_level(x), kInf) << at;
  }
}

TEST(Level, NormalizesToThePeakOrLeavesSilence) {
  std::vector<float> x = {0.25f, -0.5f};
  EXPECT_EQ(normalize_to_1(x), 0.5f);
  EXPECT_EQ(x, (std::vector<float>{0.5f, -1.0f}));

  std::vector<float> y = {0.3f, -0.6f};
  EXPECT_EQ(normalize_to_0999(y), 0.6f);
  const float factor = 0.999f / 0.6f;  // one factor for all values
  EXPECT_EQ(y, (std::vector<float>{0.3f * factor, -0.6f * factor}));

  std::vector<float> long_signal(19);
  // Runs from -0.7 to about 1.1; 19 values leave three for the leftover loop.
  for (std::size_t i = 0; i < long_signal.size(); ++i) long_signal[i] = 0.1f * static_cast<float>(i) - 0.7f;
  const float peak = long_signal.back();  // the largest magnitude, in the last, unblocked place
  std::vector<float> want = long_signal;
  for (float& v : want) v /= peak;
  EXPECT_EQ(normalize_to_1(long_signal), peak);
  EXPECT_EQ(long_signal, want);

  std::vector<float> silence = {0.0f, -0.0f, 0.0f};
  EXPECT_EQ(normalize_to_1(silence), 0.0f);
  EXPECT_EQ(normalize_to_0999(silence), 0.0f);
  EXPECT_EQ(silence, (std::vector<float>{0.0f, -0.0f, 0.0f}));
}

TEST(Level, QuantizesTablesByRounding) {
  const std::vector<float> in = {0.0f,  1.0f,         -1.0f,         2.0f,         -kInf, 0.5f,
                                 -0.5f, 1.5f / 32767, -1.5f / 32767, 0.4f / 32767, kNan};
  // 0.5 × 32767 is 16383.5, a half that goes away from zero to 16384.
  const std::vector<std::int16_t> want = {0, 32767, -32767, 32767, -32767, 16384, -16384, 2, -2, 0, 0};
  EXPECT_EQ(quantize_table(in), want);
}

TEST(Level, QuantizesSamplesByTruncation) {
  const std::vector<float> in = {
      0.0f, 1.0f, -1.0f, 2.0f, kInf, -kInf, 0.5f, 1.9f / 32768, -1.9f / 32768, 32766.9f / 32768, kNan};
  // 1.9 steps are cut to 1 here, where rounding would give 2.
  const std::vector<std::int16_t> want = {0, 32767, -32768, 32767, 32767, -32768, 16384, 1, -1, 32766, 0};
  EXPECT_EQ(quantize_sample(in), want);
}

}  // namespace
}  // namespace vorlane::storage
