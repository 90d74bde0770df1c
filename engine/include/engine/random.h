// The shared 32-bit Mersenne twister and uniform distributions over it.
#pragma once

#include <random>

namespace eng {

// One engine for the whole program (main thread), seeded from std::random_device at first use.
std::mt19937& randomEngine();
// Inclusive uniform integer in [min, max].
int random_int(int min, int max);
// Uniform real in [min, max).
float random_real(float min, float max);

class RandomHelper {
 public:
  static std::mt19937& getEngine() { return randomEngine(); }
  template <class T>
  static T random_int(T min, T max) {
    std::uniform_int_distribution<T> d(min, max);
    return d(randomEngine());
  }
  template <class T>
  static T random_real(T min, T max) {
    std::uniform_real_distribution<T> d(min, max);
    return d(randomEngine());
  }
};

}  // namespace eng
