#include "core/sim/pedal_sound.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/sim/pedal_params.hpp"

namespace vorlane::sim {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr double kNotePeriod = 2.0;  // seconds from one note to the next
constexpr double kGate = 1.2;        // seconds each note is held

double unit(uint8_t v) { return std::min(v, uint8_t{127}) / 127.0; }

// The editor's envelope-time curve: k x (e^4x - 1) / (e^4 - 1) seconds.
double envelope_time(uint8_t v, double k) { return k * (std::exp(4 * unit(v)) - 1) / (std::exp(4.0) - 1); }

// The editor's LFO-rate curve, in Hz.
double lfo_rate(uint8_t v) {
  const double t = unit(v);
  const double s = t * t * (3 - 2 * t);
  return 0.02 + 14.98 * std::pow(t, 5) * 0.7 + s * 14.98 * 0.3;
}

// A repeatable value in -1..1 for each whole LFO cycle.
double noise(uint64_t n) {
  n = (n ^ (n >> 30)) * 0xBF58476D1CE4E5B9ULL;
  n = (n ^ (n >> 27)) * 0x94D049BB133111EBULL;
  n ^= n >> 31;
  return static_cast<double>(n % 20001) / 10000.0 - 1.0;
}

// LFO waves: sine, ramp up, ramp down, triangle, square, sample and hold, smooth random.
double lfo_value(uint8_t wave, double cycles) {
  const double p = cycles - std::floor(cycles);
  const auto n = static_cast<uint64_t>(std::floor(cycles));
  switch (wave) {
    case 1: return 2 * p - 1;
    case 2: return 1 - 2 * p;
    case 3: return 1 - 4 * std::abs(p - 0.5);
    case 4: return p < 0.5 ? 1 : -1;
    case 5: return noise(n);
    case 6: return noise(n) + (noise(n + 1) - noise(n)) * p * p * (3 - 2 * p);
    default: return std::sin(kTwoPi * p);
  }
}

// The envelope of one note, `tau` seconds after it started; times as the editor shows them.
double adsr(const library::Image& sound, size_t first, double tau) {
  const double attack = envelope_time(sound[first], 3);
  const double decay = envelope_time(sound[first + 1], 3);
  const double sustain = unit(sound[first + 2]);
  const double release = envelope_time(sound[first + 3], 2);
  const auto held = [&](double at) {
    if (at < attack) return at / attack;
    if (at < attack + decay) return 1 - (1 - sustain) * (at - attack) / decay;
    return sustain;
  };
  if (tau < kGate) return held(tau);
  const double after = tau - kGate;
  return after >= release ? 0 : held(kGate) * (1 - after / release);
}

double note_time(double t) { return std::fmod(t, kNotePeriod); }

// Oscillator A's waves by their first values; the rest sound as a sine with overtones that vary with the value.
double oscillator(uint8_t wave, double phase) {
  const double p = phase - std::floor(phase);
  switch (wave) {
    case 0: return 1 - 2 * p;
    case 1: return p < 0.5 ? 1 : -1;
    case 2: return 1 - 4 * std::abs(p - 0.5);
    case 3: return std::sin(kTwoPi * p);
    case 4: return p < 0.25 ? 1 : -1;
    case 5: return p < 0.125 ? 1 : -1;
    default: {
      const double overtone = (wave % 7) / 10.0;
      return (std::sin(kTwoPi * p) + overtone * std::sin(kTwoPi * p * (2 + wave % 3))) / (1 + overtone);
    }
  }
}

}  // namespace

ScopeView scope_view(const library::Image& sound, double t, double engage) {
  engage = std::clamp(engage, 0.0, 1.0);
  const double semitones = static_cast<double>(sound[id::kPitchA]) - 24;
  const double cycles = std::clamp(2 * std::exp2(semitones / 12), 0.5, 16.0);
  const double drift = t * 0.37;  // the scope is not synced to the note
  const double level = adsr(sound, id::kAmpAdsr, note_time(t)) * unit(sound[id::kVolA]) *
                       (0.9 + 0.1 * lfo_value(sound[id::kLfo1Wave], t * lfo_rate(sound[id::kLfo1Rate])));
  const double f = unit(sound[id::kFilterFreq]);
  const double smoothing = 0.05 + 0.95 * f * f;

  ScopeView view;
  double filtered = oscillator(sound[id::kWaveA], drift);
  double power = 0;
  for (size_t i = 0; i < view.samples.size(); ++i) {
    const double phase = drift + cycles * static_cast<double>(i) / view.samples.size();
    filtered += smoothing * (oscillator(sound[id::kWaveA], phase) - filtered);
    const double dry = 0.15 * std::sin(kTwoPi * (phase * 0.5));
    const double x = std::clamp(engage * level * filtered + (1 - engage) * dry, -1.0, 1.0);
    view.samples[i] = static_cast<int8_t>(std::lround(x * 127));
    power += x * x;
  }
  // A full-scale sine reads about 255.
  view.rms = static_cast<uint8_t>(std::min(255.0, std::sqrt(power / view.samples.size()) * 360));
  return view;
}

link::TelemFrame telemetry(const library::Image& sound, double t) {
  const double lfo1 = t * lfo_rate(sound[id::kLfo1Rate]);
  const double lfo2 = t * lfo_rate(sound[id::kLfo2Rate]);
  const auto signed8 = [](double v) { return static_cast<int8_t>(std::lround(std::clamp(v, -1.0, 1.0) * 127)); };
  const auto phase8 = [](double cycles) { return static_cast<uint8_t>((cycles - std::floor(cycles)) * 256); };
  const double follower = adsr(sound, id::kAmpAdsr, note_time(t)) * (0.1 + 0.9 * unit(sound[id::kEnvSens]));
  return {
      .lfo1 = signed8(lfo_value(sound[id::kLfo1Wave], lfo1)),
      .lfo2 = signed8(lfo_value(sound[id::kLfo2Wave], lfo2)),
      .adsr = static_cast<uint8_t>(std::lround(adsr(sound, id::kModAdsr, note_time(t)) * 255)),
      .env = signed8(follower),
      .lfo1_phase = phase8(lfo1),
      .lfo2_phase = phase8(lfo2),
  };
}

}  // namespace vorlane::sim
