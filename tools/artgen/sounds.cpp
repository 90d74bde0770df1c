// The sound effects, synthesised: three card snaps (filtered noise bursts of different colour and length), a
// button click and a short bright chime for a win. 16-bit mono PCM at 44100 Hz.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "generators.hpp"
#include "noise.hpp"

namespace artgen {

namespace {

// Samples per second. The generators use it for lengths, times and filter tuning, and write_wav
// stores it in the header, so pitch and duration stay right if it changes.
constexpr int kRate = 44100;
constexpr double kTau = 2 * M_PI;

// A two-pole resonant band-pass filter (the usual biquad form).
class BandPass {
 public:
  // The coefficients are divided by a0 here so that step() needs no division. The gain at the
  // centre is 1 whatever q is; a higher q only narrows the band. q must not be zero.
  BandPass(double centre, double q) {
    const double w = kTau * centre / kRate;
    const double alpha = std::sin(w) / (2 * q);
    const double a0 = 1 + alpha;
    b0_ = alpha / a0;
    b2_ = -alpha / a0;
    a1_ = -2 * std::cos(w) / a0;
    a2_ = (1 - alpha) / a0;
  }
  // The output depends on the samples before it, so call this once per sample, in order, and use a
  // separate filter for each signal.
  double step(double x) {
    // The factor for x1_ is zero in this filter form, so it is missing here; x1_ is kept only to
    // become x2_ on the next step.
    const double y = b0_ * x + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    // The older value is overwritten first; the other way round, x2_ would receive the new sample.
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
  }

 private:
  double b0_, b2_, a1_, a2_;
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// write_sounds fills this by position, so the order of the fields matters. attack and decay are
// divisors and must not be zero.
struct Snap {
  double seconds;
  double centre;  // filter centre, Hz
  double q;
  double attack;  // seconds
  double decay;   // time constant, seconds
  double body;    // low thump mixed in, 0..1
  uint64_t seed;
};

std::vector<double> card_snap(const Snap& s) {
  const int n = static_cast<int>(s.seconds * kRate);
  std::vector<double> out(static_cast<size_t>(n));
  Rng rng(s.seed);
  BandPass bright(s.centre, s.q);
  // The thump sits well below the snap: a centre of 2600 Hz puts it at 468 Hz.
  BandPass low(s.centre * 0.18, 1.2);
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    // A linear rise multiplied by a decay that already runs from t = 0, so the top stays below 1:
    // attack 0.0015 and decay 0.018 reach about 0.92.
    const double env = std::min(1.0, t / s.attack) * std::exp(-t / s.decay);
    const double noise = rng.range(-1, 1);
    // Both filters get the same noise value, so snap and thump are two colours of one burst.
    out[static_cast<size_t>(i)] = env * (bright.step(noise) * 2.2 + s.body * low.step(noise) * 1.5);
  }
  return out;
}

std::vector<double> click() {
  const int n = static_cast<int>(0.05 * kRate);
  std::vector<double> out(static_cast<size_t>(n));
  Rng rng(9);
  BandPass tick(3200, 2.5);
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    // There is no attack ramp: the click starts at full strength and falls to about 37% after 6
    // ms.
    const double env = std::exp(-t / 0.006);
    out[static_cast<size_t>(i)] =
        env * (0.55 * std::sin(kTau * 1850 * t) + tick.step(rng.range(-1, 1)) * 1.4);
  }
  return out;
}

// Four bell-like notes rising (C6, E6, G6, C7), each with a few inharmonic partials.
std::vector<double> chime() {
  constexpr double kNotes[] = {1046.5, 1318.5, 1568.0, 2093.0};
  // Each pair is a frequency ratio to the note and a strength.
  constexpr double kPartials[][2] = {{1.0, 1.0}, {2.76, 0.35}, {5.4, 0.15}, {8.9, 0.06}};
  const double length = 1.6;
  const int n = static_cast<int>(length * kRate);
  std::vector<double> out(static_cast<size_t>(n), 0.0);
  for (int k = 0; k < 4; ++k) {
    // The notes start 0.11 s apart but all ring on to the end of the buffer, so they overlap and
    // are added up.
    const double start = k * 0.11;
    for (int i = static_cast<int>(start * kRate); i < n; ++i) {
      const double t = static_cast<double>(i) / kRate - start;
      // Higher notes fade sooner: the time constant drops from 0.45 s for the first to 0.30 s for
      // the fourth.
      const double env = std::min(1.0, t / 0.004) * std::exp(-t / (0.45 - k * 0.05));
      double v = 0;
      // The extra damping grows with the ratio, so the high partials vanish first and leave a
      // purer tone.
      for (const auto& p : kPartials)
        v += p[1] * std::sin(kTau * kNotes[k] * p[0] * t) * std::exp(-t * p[0] * 0.8);
      out[static_cast<size_t>(i)] += env * v * 0.3;
    }
  }
  return out;
}

// Because the loudest sample is scaled to `peak`, the generators only need the right balance
// within a sound, not an absolute level. The samples are taken by value, as the fade changes them.
bool write_wav(const std::string& path, std::vector<double> samples, double peak) {
  // Normalise to the wanted peak and fade the last few milliseconds so that nothing clicks at the end.
  double max = 1e-9;
  // max starts just above zero so that pure silence does not divide by zero below.
  for (double s : samples) max = std::max(max, std::abs(s));
  const size_t fade = std::min<size_t>(samples.size(), kRate / 200);
  // Counts back from the end: the last sample is multiplied by 0, the one 219 places before it by
  // 219/220.
  for (size_t i = 0; i < fade; ++i) samples[samples.size() - 1 - i] *= static_cast<double>(i) / fade;
  std::vector<int16_t> pcm(samples.size());
  for (size_t i = 0; i < samples.size(); ++i) {
    pcm[i] = static_cast<int16_t>(std::lround(std::clamp(samples[i] / max * peak, -1.0, 1.0) * 32767));
  }
  std::ofstream out(path, std::ios::binary);
  // Writes the bytes lowest first, as WAV requires, whatever the byte order of the host.
  auto u32 = [&out](uint32_t v) {
    const char b[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 24)};
    out.write(b, 4);
  };
  auto u16 = [&out](uint16_t v) {
    const char b[2] = {static_cast<char>(v), static_cast<char>(v >> 8)};
    out.write(b, 2);
  };
  const uint32_t data_bytes = static_cast<uint32_t>(pcm.size() * 2);
  out.write("RIFF", 4);
  // The RIFF size leaves out its own 8-byte header: 4 for "WAVE", 24 for the fmt chunk and 8 for
  // the data header make 36.
  u32(36 + data_bytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(kRate);
  // Bytes per second, then bytes per sample and bits per sample; all three must change together
  // with the sample format.
  u32(kRate * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(data_bytes);
  for (int16_t s : pcm) u16(static_cast<uint16_t>(s));
  if (!out) {
    std::fprintf(stderr, "artgen: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

}  // namespace

bool write_sounds(const std::string& dir) {
  bool ok = write_wav(dir + "/cards_deal0.wav", card_snap({0.09, 2600, 0.9, 0.0015, 0.018, 0.5, 1}), 0.8);
  // The call stands before `&& ok`, so one failed file does not keep the others from being
  // written.
  ok = write_wav(dir + "/cards_deal1.wav", card_snap({0.12, 3600, 0.7, 0.003, 0.028, 0.3, 2}), 0.75) && ok;
  ok = write_wav(dir + "/cards_deal2.wav", card_snap({0.07, 1900, 1.1, 0.001, 0.012, 0.8, 3}), 0.8) && ok;
  ok = write_wav(dir + "/click.wav", click(), 0.6) && ok;
  ok = write_wav(dir + "/winsound.wav", chime(), 0.7) && ok;
  return ok;
}

}  // namespace artgen
