// Seeded random numbers and smooth noise. Our own small generators, so the output is the same on every
// standard library.
#pragma once

#include <cmath>
#include <cstdint>

namespace artgen {

// SplitMix64: tiny, fast, good enough for scattering art.
class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed) {}
  uint64_t next() {
    uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  // Uniform in [0, 1).
  double uniform() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
  double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }

 private:
  uint64_t state_;
};

// A hash of integer lattice coordinates to [0, 1).
inline double lattice(int x, int y, uint32_t seed) {
  uint32_t h =
      static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return static_cast<double>(h) / 4294967296.0;
}

// Value noise with smooth interpolation; `period` > 0 makes it tile with that lattice period.
inline double value_noise(double x, double y, uint32_t seed, int period = 0) {
  const int xi = static_cast<int>(std::floor(x));
  const int yi = static_cast<int>(std::floor(y));
  const double fx = x - xi;
  const double fy = y - yi;
  auto wrap = [period](int v) { return period > 0 ? ((v % period) + period) % period : v; };
  const double a = lattice(wrap(xi), wrap(yi), seed);
  const double b = lattice(wrap(xi + 1), wrap(yi), seed);
  const double c = lattice(wrap(xi), wrap(yi + 1), seed);
  const double d = lattice(wrap(xi + 1), wrap(yi + 1), seed);
  const double sx = fx * fx * (3 - 2 * fx);
  const double sy = fy * fy * (3 - 2 * fy);
  return (a + (b - a) * sx) * (1 - sy) + (c + (d - c) * sx) * sy;
}

// Fractal sum of value noise, in [0, 1).
inline double fbm(double x, double y, uint32_t seed, int octaves = 5) {
  double sum = 0;
  double amplitude = 0.5;
  double norm = 0;
  for (int i = 0; i < octaves; ++i) {
    sum += amplitude * value_noise(x, y, seed + static_cast<uint32_t>(i) * 101u);
    norm += amplitude;
    x *= 2.03;
    y *= 2.03;
    amplitude *= 0.5;
  }
  return sum / norm;
}

}  // namespace artgen
