/*
 * Checks the 2:1 decimator, the windowed-sinc resampler and the choice between them by rate.
 * Seeded noise goes through the fast code and through plain sums written out here, and the results
 * must agree exactly, since the vector paths promise the same order of additions. Sines and
 * constant signals check what the filters do to a signal: level, pass band and stop band. Counts
 * and value limits are checked at the short lengths where rounding down or a missing block
 * matters.
 */
#include "core/storage/rate_conversion.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <numbers>
#include <numeric>
#include <random>

namespace vorlane::storage {
namespace {

std::vector<float> noise(std::size_t n, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> value(-1.0f, 1.0f);
  std::vector<float> x(n);
  for (auto& v : x) v = value(random);
  return x;
}

// Unit amplitude and phase 0 at index 0, so the same tone made at another rate is what an ideal
// resampler without delay would return.
std::vector<float> sine(double hz, double rate, std::size_t n) {
  std::vector<float> x(n);
  for (std::size_t i = 0; i < n; ++i) x[i] = static_cast<float>(std::sin(2 * std::numbers::pi * hz * i / rate));
  return x;
}

TEST(FirDecimate2x, CoefficientsAreTheWindowedSinc) {
  const auto& h = decimator_coefficients();
  EXPECT_EQ(h[77], 0.47981364f);
  EXPECT_EQ(h[76], 0.31743687f);
  EXPECT_EQ(h[78], 0.31743687f);
  EXPECT_EQ(h[0], 0.000041433057f);
  EXPECT_EQ(h[154], 0.000041433057f);
  for (std::size_t k = 0; k < kDecimatorTaps; ++k) EXPECT_EQ(h[k], h[154 - k]) << k;
  // The sinc argument 0.48 * (k - 77) is a whole number when k - 77 is a multiple of 25, such as
  // 12 for k = 102. The computed sine there is tiny rather than exactly 0, hence the tolerance.
  for (const std::size_t zero : {2u, 27u, 52u, 102u, 127u, 152u}) EXPECT_NEAR(h[zero], 0.0f, 1e-9f) << zero;
  EXPECT_NEAR(std::accumulate(h.begin(), h.end(), 0.0), 1.0, 1e-6);
}

TEST(FirDecimate2x, IsCausalAndUnpadded) {
  EXPECT_TRUE(fir_decimate_2x(std::vector<float>{}).empty());
  EXPECT_TRUE(fir_decimate_2x(std::vector<float>{1.0f}).empty());
  const auto& h = decimator_coefficients();
  std::vector<float> impulse(401, 0.0f);
  impulse[0] = 1.0f;
  const auto y = fir_decimate_2x(impulse);
  ASSERT_EQ(y.size(), 200u);
  // Output i reads input 0 through tap 2i, so the impulse plays back the even taps up to h[154] at
  // i = 77 and then stops. The odd 401st sample yields no output.
  for (std::size_t i = 0; i < y.size(); ++i) EXPECT_EQ(y[i], 2 * i < kDecimatorTaps ? h[2 * i] : 0.0f) << i;
}

// The blocked computation must add every output's taps in order of k, like the plain sum.
TEST(FirDecimate2x, EqualsThePlainSumBitForBit) {
  const auto& h = decimator_coefficients();
  // Outputs from 77 on have all their taps: 154 and 155 samples stop just short of that and 156
  // gives one such output. 2202 samples give 1101 outputs, the 77 at the start plus exactly one
  // tile of 1024; 5000 reach into a third tile.
  for (const std::size_t n : {2u, 3u, 154u, 155u, 156u, 189u, 190u, 1001u, 2202u, 2203u, 5000u}) {
    const auto x = noise(n, static_cast<unsigned>(n));
    const auto y = fir_decimate_2x(x);
    ASSERT_EQ(y.size(), n / 2);
    for (std::size_t i = 0; i < y.size(); ++i) {
      float want = 0;
      for (std::size_t k = 0; k <= std::min<std::size_t>(154, 2 * i); ++k) want += h[k] * x[2 * i - k];
      ASSERT_EQ(y[i], want) << "n " << n << " i " << i;
    }
  }
}

TEST(FirDecimate2x, PassesLowTonesAndStopsHighOnes) {
  const auto low = fir_decimate_2x(sine(1000, 48000, 4800));
  const auto high = fir_decimate_2x(sine(20000, 48000, 4800));
  const auto peak = [](const std::vector<float>& y) {
    float p = 0;
    // The first outputs lack taps before the start of the signal, so the peak is taken after them.
    for (std::size_t i = 200; i < y.size(); ++i) p = std::max(p, std::fabs(y[i]));
    return p;
  };
  // The delay of 77 samples puts the outputs at odd 48ths of the tone's period, so the largest is
  // about sin(2 * pi * 11 / 48) = 0.991, not 1.
  EXPECT_NEAR(peak(low), 1.0f, 0.01f);
  // Unfiltered, 20 kHz would fold to 4 kHz at the halved rate.
  EXPECT_LT(peak(high), 0.001f);
}

TEST(FirDecimate2x, ComputesOnlyTheValuesAskedFor) {
  const auto x = noise(1000, 3);
  const auto all = fir_decimate_2x(x);
  // With 123 values, outputs 109 to 122 are computed singly, while the full run has them in a
  // vector block; both must give the same bits.
  const auto head = fir_decimate_2x(x, 123);
  ASSERT_EQ(head.size(), 123u);
  EXPECT_TRUE(std::equal(head.begin(), head.end(), all.begin()));
}

TEST(ResampleSinc, CountsOutputValues) {
  // The count is n * 24000 / rate rounded down: 1000 samples at 11025 Hz give 2176.87, so 2176.
  const struct {
    std::size_t n;
    std::uint32_t rate;
    std::size_t count;
  } cases[] = {
      {0, 32000, 0}, {2, 96000, 1},  // never fewer than one for a signal
      {1, 1, 24000}, {10, 24000, 10}, {32000, 32000, 24000}, {1000, 11025, 2176}, {7, 88200, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(resample_sinc(noise(c.n, 1), c.rate).size(), c.count) << c.n << " at " << c.rate;
  }
}

// Near the ends part of the kernel lies outside the signal. Dividing by the sum of the taps used
// keeps the level there; without it the ends would fade.
TEST(ResampleSinc, KeepsTheLevelToTheEnds) {
  for (const std::uint32_t rate : {8000u, 16000u, 32000u, 96000u}) {
    const std::vector<float> dc(rate / 10, 0.5f);
    for (const float v : resample_sinc(dc, rate)) ASSERT_NEAR(v, 0.5f, 1e-6f) << rate;
  }
}

TEST(ResampleSinc, KeepsTonesBelowTheNewNyquistRate) {
  for (const std::uint32_t rate : {16000u, 32000u, 96000u}) {
    const auto y = resample_sinc(sine(1000, rate, rate / 5), rate);
    const auto want = sine(1000, 24000, y.size());
    // The cut kernel at either end reaches at most 48 outputs inwards, well within the 200
    // skipped.
    for (std::size_t i = 200; i + 200 < y.size(); ++i) ASSERT_NEAR(y[i], want[i], 0.005f) << rate << " at " << i;
  }
  // Downsampling narrows the kernel's band: 20 kHz at 96 kHz has no place at 24 kHz.
  const auto y = resample_sinc(sine(20000, 96000, 9600), 96000);
  for (std::size_t i = 100; i + 100 < y.size(); ++i) ASSERT_LT(std::fabs(y[i]), 0.01f) << i;
}

// The resampler as first written: every tap of every output computed afresh. The fast one must give its bits.
std::vector<float> plain_resample(const std::vector<float>& x, std::uint32_t rate) {
  constexpr double kPi = std::numbers::pi;
  const double rho = rate / 24000.0;
  const auto half_width = rho > 1 ? static_cast<std::int64_t>(std::ceil(32 * rho)) : 32;
  const double cutoff = rho > 1 ? 0.9 / rho : 0.9;
  std::vector<float> y(std::max<std::size_t>(x.size() * 24000 / rate, 1));
  for (std::size_t i = 0; i < y.size(); ++i) {
    const double t = static_cast<double>(i) * rho;
    const auto j0 = static_cast<std::int64_t>(std::floor(t));
    double sum = 0, weight = 0;
    for (std::int64_t j = std::max<std::int64_t>(j0 - half_width, 0);
         j <= std::min<std::int64_t>(j0 + half_width, std::ssize(x) - 1); ++j) {
      const double d = t - static_cast<double>(j);
      const double w = 0.42 + 0.5 * std::cos(kPi * d / half_width) + 0.08 * std::cos(2.0 * kPi * d / half_width);
      // At d = 0 the quotient is 0 / 0; its limit is the cutoff.
      const double s = d == 0 ? cutoff : std::sin(kPi * cutoff * d) / (kPi * d);
      // Multiplied by window, then kernel, with j ascending: the fast code keeps this order, and
      // another could change the last bits.
      sum += static_cast<double>(x[j]) * w * s;
      weight += w * s;
    }
    y[i] = weight == 0 ? 0.0f : static_cast<float>(sum / weight);
  }
  return y;
}

// Common rates (whole, dyadic and rational ratios), odd ones whose positions rarely repeat, and signals long
// enough that rounding moves some positions of one phase between neighbours.
TEST(ResampleSinc, EqualsThePlainSumBitForBit) {
  // The lengths steer the paths too. 40000 samples at 32000 Hz take three runs of rows; 44101 and
  // 22051 share no factor with 24000, so every output is computed singly. 100 samples at 96000 Hz
  // give 25 outputs, enough for a group of 16 but not of 32.
  const struct {
    std::uint32_t rate;
    std::size_t n;
  } cases[] = {
      {32000, 40000}, {88200, 30000}, {96000, 20000}, {192000, 9000}, {176400, 9000}, {16000, 9000},
      {11025, 9000},  {8000, 3000},   {12000, 3000},  {36000, 9000},  {64000, 9000},  {100000, 20000},
      {37800, 9000},  {44101, 5000},  {22051, 5000},  {1, 3},         {3000, 500},    {96000, 100},
  };
  for (const auto& c : cases) {
    const auto x = noise(c.n, c.rate);
    const auto want = plain_resample(x, c.rate);
    // Widths the processor lacks are left out, as their instructions could not run.
    for (const SincLanes lanes : sinc_lanes_here()) {
      const auto y = resample_sinc(x, c.rate, kAllValues, lanes);
      // This is the enumerator's position, so a failure prints 0, 1 or 2 for two, four or eight
      // doubles.
      const auto width = static_cast<int>(lanes);
      ASSERT_EQ(y.size(), want.size()) << c.rate;
      for (std::size_t i = 0; i < y.size(); ++i) {
        // Comparing bit patterns also tells 0.0 from -0.0, which compare equal as floats.
        ASSERT_EQ(std::bit_cast<std::uint32_t>(y[i]), std::bit_cast<std::uint32_t>(want[i]))
            << c.rate << " at " << i << " in width " << width;
      }
    }
  }
}

TEST(ResampleSinc, ComputesOnlyTheValuesAskedFor) {
  const auto x = noise(300, 5);
  const auto all = resample_sinc(x, 11025);
  const auto head = resample_sinc(x, 11025, 50);
  ASSERT_EQ(head.size(), 50u);
  EXPECT_TRUE(std::equal(head.begin(), head.end(), all.begin()));
  // At 24000 Hz the samples are copied without filtering, and the limit must hold on that path as
  // well.
  EXPECT_EQ(resample_sinc(x, 24000, 7).size(), 7u);
}

TEST(ConvertToDataRate, ChoosesTheConversionByRate) {
  const struct {
    std::uint32_t rate, data_rate;
    std::size_t count;
  } cases[] = {
      {22050, 22050, 1000}, {24000, 24000, 1000}, {44100, 22050, 500},
      {48000, 24000, 500},  {32000, 24000, 750},  {1, 24000, 24000},
  };
  for (const auto& c : cases) {
    // One sample at rate 1 already becomes 24000 values; 1000 would become 24 million.
    const auto x = noise(c.rate == 1 ? 1 : 1000, 9);
    const auto converted = convert_to_data_rate(x, c.rate);
    EXPECT_EQ(converted.data_rate, c.data_rate) << c.rate;
    EXPECT_EQ(converted.signal.size(), c.count) << c.rate;
    // Rates that stay must hand the samples back unchanged, not merely in the same number.
    if (c.rate == c.data_rate) {
      EXPECT_EQ(converted.signal, x);
    }
  }
  EXPECT_EQ(convert_to_data_rate(noise(1000, 9), 22050, 10).signal.size(), 10u);
}

}  // namespace
}  // namespace vorlane::storage
