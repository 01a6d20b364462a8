/*
 * Checks the semitone detector from its tuning to its answer. Generated 16-bit signals run through
 * analyze_like_firmware, and the tests read the bank it returns: hist for what was heard, count
 * for the place within a block, poles and gains for the tuning. An empty signal with last index -1
 * yields a bank that is tuned but has heard no sample, and a scalar model of the recurrence starts
 * from it. The choice of semitone is tested apart, on banks whose hist is filled by hand.
 */
#include "core/storage/pitch.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "core/storage/wav_fixture.hpp"

namespace vorlane::storage {
namespace {

using fixture::sine16;

// Looks at hist alone: states and energy may be non-zero here, since energy reaches hist at a
// block end and only when above 0.001.
bool heard_nothing(const Pdct& d) {
  return std::ranges::all_of(d.hist, [](float e) { return e == 0; });
}

TEST(Pitch, SemitoneBankSpansDSharp2ToF6) {
  EXPECT_EQ(fmt::format("{:.2f}", semitone_frequency(0)), "77.78");
  EXPECT_EQ(semitone_frequency(30), 440.0f);
  EXPECT_EQ(fmt::format("{:.2f}", semitone_frequency(50)), "1396.91");
}

TEST(Pitch, FindsSteadySinesAtTheNearestSemitone) {
  // On the scale k = 30 + 12 * log2(hz / 440), 1000 Hz falls at 44.2 and 100 Hz at 4.35, hence
  // semitones 44 and 4.
  const struct {
    double hz;
    int index;
    const char* text;
  } cases[] = {{440, 30, "440.00"}, {880, 42, "880.00"}, {1000, 44, "987.77"}, {100, 4, "98.00"}};
  for (const auto& c : cases) {
    const auto x = sine16(c.hz, 24000, 4000);
    const Pdct d = analyze_like_firmware(24000.0f, x, std::ssize(x) - 1);
    const float f0 = d.get_f0();
    EXPECT_EQ(f0, semitone_frequency(c.index)) << c.hz;
    EXPECT_EQ(fmt::format("{:.2f}", f0), c.text);
  }
}

TEST(Pitch, AnalysesOnlyWholeBlocksBeforeTheLastIndex) {
  // A block at offset is heard while offset < (n - 1) - 960: n = 961 gives 0 < 0 and no block, 962
  // gives 0 < 1 and one. Energy moves to hist when the next block's first sample finds count at
  // 960, so 1922 is the smallest n that registers. That sample leaves count at 1 and the other 959
  // bring it back to 960, whatever the number of blocks.
  const struct {
    std::size_t n;
    bool heard;
    std::uint32_t count;
  } cases[] = {
      {0, false, 0},     {1, false, 0},      {961, false, 0},    // no block
      {962, false, 960}, {1921, false, 960},                     // one block, no block end
      {1922, true, 960}, {2881, true, 960},  {2882, true, 960},  // a block end at sample 960 (and 1920)
  };
  for (const auto& c : cases) {
    const auto x = sine16(440, 24000, c.n);
    const Pdct d = analyze_like_firmware(24000.0f, x, std::ssize(x) - 1);
    EXPECT_EQ(!heard_nothing(d), c.heard) << c.n;
    EXPECT_EQ(d.count, c.count) << c.n;
    if (!c.heard) {
      EXPECT_EQ(fmt::format("{:.2f}", d.get_f0()), "77.78") << c.n;
    }
  }
}

// Index 961 admits one block, 1921 a second whose first sample closes the first. The 1000-sample
// view is clamped to index 999, one block; unclamped, 3999 would admit four and fill hist.
TEST(Pitch, LastIndexBoundsTheAnalysis) {
  const auto x = sine16(440, 24000, 4000);
  EXPECT_TRUE(heard_nothing(analyze_like_firmware(24000.0f, x, 961)));
  EXPECT_FALSE(heard_nothing(analyze_like_firmware(24000.0f, x, 1921)));
  // An index past the buffer reads no further than the buffer.
  EXPECT_TRUE(heard_nothing(analyze_like_firmware(24000.0f, std::span(x).first(1000), 3999)));
}

// A block end clears energy even when it is below the floor, so faint blocks cannot add up over
// the 24 heard here.
TEST(Pitch, SilenceAndQuietBlocksAddNothing) {
  const std::vector<std::int16_t> silence(24000, 0);
  EXPECT_TRUE(heard_nothing(analyze_like_firmware(24000.0f, silence, 23999)));
  // At amplitude 2 of 32768 no semitone gathers more than 0.001 in a block.
  const auto faint = sine16(440, 24000, 24000, 2);
  EXPECT_TRUE(heard_nothing(analyze_like_firmware(24000.0f, faint, 23999)));
}

TEST(Pitch, PolesAreTunedToTheSemitones) {
  const Pdct d = analyze_like_firmware(48000.0f, {}, -1);
  for (int k = 0; k < static_cast<int>(kSemitones); ++k) {
    const double f = semitone_frequency(k);
    const auto& p = d.poles[k];
    const double radius = std::hypot(p.re, p.im);
    EXPECT_NEAR(std::atan2(p.im, p.re), 2 * std::numbers::pi * f / 48000, 1e-6) << k;
    // The damping is 2 * pi * f * 0.0288791 / pi, which leaves 0.0577583 * f.
    EXPECT_NEAR(radius, std::exp(-0.0577583 * f / 48000), 1e-6) << k;
    EXPECT_NEAR(d.gains[k], (1 - radius * radius) / radius / std::sqrt(2.0), 1e-6) << k;
  }
}

// The bank is updated several resonators at a time; each resonator must still follow its own recurrence.
TEST(Pitch, VectorBankMatchesOneResonatorAtATime) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> noise(-32768, 32767);
  std::vector<std::int16_t> x(5000);
  for (auto& v : x) v = static_cast<std::int16_t>(noise(random));
  const Pdct got = analyze_like_firmware(22050.0f, x, std::ssize(x) - 1);

  Pdct want = analyze_like_firmware(22050.0f, {}, -1);
  for (std::size_t offset = 0; static_cast<std::ptrdiff_t>(offset) < std::ssize(x) - 1 - 960; offset += 960) {
    for (std::size_t i = offset; i < offset + 960; ++i) {
      const float s = static_cast<float>(x[i]) / 32768.0f;
      for (std::size_t k = 0; k < kSemitones; ++k) {
        const Complex32 p = want.poles[k];
        const Complex32 z = want.states[k];
        // Grouped as in Bank::step, because another order of the float operations could round
        // differently and the results are compared exactly.
        const Complex32 next{p.re * z.re - p.im * z.im + want.gains[k] * s, p.re * z.im + p.im * z.re};
        want.states[k] = next;
        want.energy[k] += (next.re * next.re + next.im * next.im) / 960.0f;
      }
      // Tested after the sample's energy is added, so the first block end gathers 961 samples and
      // later ones 960.
      if (want.count == 960) {
        for (std::size_t k = 0; k < kSemitones; ++k) {
          if (want.energy[k] > 0.001) want.hist[k] += want.energy[k];
          want.energy[k] = 0;
        }
        want.count = 0;
      }
      ++want.count;
    }
  }
  for (std::size_t k = 0; k < kSemitones; ++k) {
    EXPECT_EQ(got.hist[k], want.hist[k]) << k;
    EXPECT_EQ(got.energy[k], want.energy[k]) << k;
    EXPECT_EQ(got.states[k].re, want.states[k].re) << k;
    EXPECT_EQ(got.states[k].im, want.states[k].im) << k;
  }
  EXPECT_EQ(got.count, want.count);
}

TEST(Pitch, PicksTheStrongestSemitoneOrTheOctaveBelow) {
  const auto with = [](std::initializer_list<std::pair<int, float>> entries) {
    Pdct d;
    for (const auto& [k, e] : entries) d.hist[k] = e;
    return d;
  };
  // The octave rule needs strictly more than half the peak and an index above 12, and it is
  // applied once: 50 moves to 38 and stays, though 26 is as strong. The search starts from a floor
  // of 0 at index 0, which is why negative values give 0, and a later semitone must be strictly
  // stronger to win.
  const struct {
    const char* name;
    Pdct d;
    int index;
  } cases[] = {
      {"nothing heard", with({}), 0},
      {"all negative", with({{0, -1}, {20, -0.5f}}), 0},
      {"octave below above half", with({{42, 1.0f}, {30, 0.51f}}), 30},
      {"octave below at exactly half", with({{42, 1.0f}, {30, 0.5f}}), 42},
      {"index 12 is never moved", with({{12, 1.0f}, {0, 0.9f}}), 12},
      {"index 13 may move to 1", with({{13, 1.0f}, {1, 0.9f}}), 1},
      {"moved once only", with({{50, 1.0f}, {38, 0.9f}, {26, 0.9f}}), 38},
      {"equal energy: the lower wins", with({{5, 2.0f}, {9, 2.0f}}), 5},
      {"the top semitone", with({{50, 3.0f}, {49, 2.0f}}), 50},
  };
  for (const auto& c : cases) EXPECT_EQ(c.d.get_f0(), semitone_frequency(c.index)) << c.name;
}

}  // namespace
}  // namespace vorlane::storage
