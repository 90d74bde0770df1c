// Decoding the sheets the first table draws, each straight into rows as a texture's pixels: the first
// frame waits for the slowest of them (they decode side by side).
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/image.h"

namespace {

// Times eng::decodeRGBAInto on one PNG per registered case. Each case loads its whole file into
// memory and decodes it once through eng::Image to learn the size, so disk reads and that first
// decode stay outside the timed loop. A file that cannot be opened gives an empty vector, which
// the benchmark reports as a skip.
std::vector<unsigned char> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void BM_DecodeSheet(benchmark::State& state, const char* name) {
  const std::vector<unsigned char> bytes = readFile(std::string(TARROW_RESOURCE_DIR) + "/" + name);
  int w = 0, h = 0;
  eng::Image probe;
  if (bytes.empty() || !probe.initWithImageData(bytes.data(), bytes.size())) {
    state.SkipWithError("sheet missing: build the resources first");
    return;
  }
  w = probe.getWidth();
  h = probe.getHeight();
  // Allocated once and overwritten by each iteration, so allocation is not timed. The cast comes
  // first so that the product is computed in size_t, not int.
  std::vector<unsigned char> rows(static_cast<std::size_t>(w) * h * 4);
  for (auto _ : state) {
    // The last argument is the row stride in bytes: four per pixel, with no padding.
    if (!eng::decodeRGBAInto(bytes.data(), bytes.size(), w, h, rows.data(), w * 4)) {
      state.SkipWithError("decode failed");
      return;
    }
    benchmark::DoNotOptimize(rows.data());
  }
  // kIsRate divides the total by elapsed time: 100 passes over 1000 x 1000 pixels in 2 s give 50.
  state.counters["Mpixel/s"] =
      benchmark::Counter(static_cast<double>(w) * h * static_cast<double>(state.iterations()) / 1e6,
                         benchmark::Counter::kIsRate);
  state.counters["file KB"] = static_cast<double>(bytes.size()) / 1024;
}

BENCHMARK_CAPTURE(BM_DecodeSheet, faces, "atlases/ipcards-cleanhd.png")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodeSheet, interface, "atlases/twuielementsHD.png")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodeSheet, wallpaper, "atlases/wallpapers-1.png")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodeSheet, fireflies, "atlases/fly-hd0.png")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodeSheet, font, "res/gamefont.png")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
