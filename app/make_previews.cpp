// tarrow-previews: renders the game picker's preview pictures from each game's real table right after a
// fixed deal, headless, into the sheet "gamepreviews.plist" / "gamepreviews.png" that the menu loads.
//
//   tarrow-previews --make-previews DIR [--resources ROOT]
//
// The decks are shuffled by a generator with a fixed seed in this program only, so every build draws
// the same deals; the game itself keeps its own random shuffles.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "game/tw_games.h"
#include "menus/game_picker.h"
#include "platform/app_delegate.h"
#include "table/tarrow_solitaire.h"

namespace {

constexpr int kViewWidth = 1200;
constexpr int kViewHeight = 900;
constexpr int kPictureWidth = 300;
constexpr int kPictureHeight = 225;
constexpr int kPadding = 2;
constexpr int kColumns = 8;
constexpr int kSettleFrames = 4;
constexpr int kFeltWallpaper = 7;
constexpr std::uint32_t kDealSeed = 20261222;

std::mt19937& dealGenerator() {
  static std::mt19937 generator(kDealSeed);
  return generator;
}

// A box filter from the screen capture down to the picture size (the capture is an exact multiple).
eng::Image* shrink(const eng::Image& from) {
  auto* to = new eng::Image();
  if (!to->initWithSize(kPictureWidth, kPictureHeight)) {
    to->release();
    return nullptr;
  }
  const int fx = std::max(1, from.getWidth() / kPictureWidth);
  const int fy = std::max(1, from.getHeight() / kPictureHeight);
  if (from.getWidth() < fx * kPictureWidth || from.getHeight() < fy * kPictureHeight) {
    to->release();
    return nullptr;
  }
  const unsigned char* src = from.getData();
  unsigned char* dst = to->getData();
  const auto stride = static_cast<std::size_t>(from.getWidth()) * 4;
  const auto n = static_cast<unsigned>(fx * fy);
  for (int y = 0; y < kPictureHeight; ++y) {
    for (int x = 0; x < kPictureWidth; ++x) {
      unsigned sum[3] = {0, 0, 0};
      for (int dy = 0; dy < fy; ++dy) {
        const unsigned char* p =
            src + static_cast<std::size_t>(y * fy + dy) * stride + static_cast<std::size_t>(x * fx) * 4;
        for (int dx = 0; dx < fx; ++dx, p += 4) {
          sum[0] += p[0];
          sum[1] += p[1];
          sum[2] += p[2];
        }
      }
      unsigned char* q =
          dst + (static_cast<std::size_t>(y) * kPictureWidth + static_cast<std::size_t>(x)) * 4;
      for (int c = 0; c < 3; ++c) q[c] = static_cast<unsigned char>(sum[c] / n);
      q[3] = 255;
    }
  }
  return to;
}

// For each picture number, the first game in catalogue order that shows it. Hidden entries that the
// catalogue can still build count too, so that every number the picker may ask for has its picture.
std::map<int, int> gamesByPicture() {
  std::map<int, int> chosen;
  for (int g = 0; g < kNumberOfGames; ++g)
    if (!unsupportedGame(g)) chosen.emplace(game_picker::pictureNumberForGame(g), g);
  return chosen;
}

bool writeSheet(const std::string& dir, const std::vector<std::pair<int, eng::Image*>>& pictures) {
  const int cellW = kPictureWidth + 2 * kPadding;
  const int cellH = kPictureHeight + 2 * kPadding;
  const int rows = static_cast<int>((pictures.size() + kColumns - 1) / kColumns);
  eng::Image sheet;
  if (!sheet.initWithSize(cellW * kColumns, cellH * std::max(1, rows))) return false;
  std::string frames;
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    const int x0 = static_cast<int>(i % kColumns) * cellW + kPadding;
    const int y0 = static_cast<int>(i / kColumns) * cellH + kPadding;
    const eng::Image& p = *pictures[i].second;
    // The padding repeats the edge pixels, so that sampling at the border does not bleed.
    for (int y = -kPadding; y < kPictureHeight + kPadding; ++y) {
      for (int x = -kPadding; x < kPictureWidth + kPadding; ++x) {
        const int sx = std::clamp(x, 0, kPictureWidth - 1);
        const int sy = std::clamp(y, 0, kPictureHeight - 1);
        sheet.setPixel(x0 + x, y0 + y, p.getPixel(sx, sy));
      }
    }
    char entry[512];
    std::snprintf(entry, sizeof entry,
                  "    <key>preview_%d.png</key>\n    <dict>\n"
                  "      <key>frame</key><string>{{%d,%d},{%d,%d}}</string>\n"
                  "      <key>offset</key><string>{0,0}</string>\n"
                  "      <key>rotated</key><false/>\n"
                  "      <key>sourceColorRect</key><string>{{0,0},{%d,%d}}</string>\n"
                  "      <key>sourceSize</key><string>{%d,%d}</string>\n    </dict>\n",
                  pictures[i].first, x0, y0, kPictureWidth, kPictureHeight, kPictureWidth, kPictureHeight,
                  kPictureWidth, kPictureHeight);
    frames += entry;
  }
  if (!sheet.saveToFile(dir + "/gamepreviews.png")) return false;
  FILE* plist = std::fopen((dir + "/gamepreviews.plist").c_str(), "w");
  if (!plist) return false;
  std::fprintf(
      plist,
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n  <key>frames</key>\n"
      "  <dict>\n%s  </dict>\n  <key>metadata</key>\n  <dict>\n"
      "    <key>format</key><integer>2</integer>\n"
      "    <key>textureFileName</key><string>gamepreviews.png</string>\n"
      "    <key>size</key><string>{%d,%d}</string>\n  </dict>\n</dict>\n</plist>\n",
      frames.c_str(), sheet.getWidth(), sheet.getHeight());
  return std::fclose(plist) == 0;
}

int usage() {
  std::fputs("usage: tarrow-previews --make-previews DIR [--resources ROOT]\n", stderr);
  return 2;
}

}  // namespace

// The decks of this program shuffle with the fixed-seed generator (see the top of the file).
extern "C" std::uint32_t arc4random() noexcept {
  return static_cast<std::uint32_t>(dealGenerator()());
}

int main(int argc, char** argv) {
  std::string outDir, resources;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if ((arg == "--make-previews" || arg == "--resources") && i + 1 < argc) {
      (arg == "--resources" ? resources : outDir) = argv[++i];
    } else {
      return usage();
    }
  }
  if (outDir.empty()) return usage();
  std::error_code made;
  std::filesystem::create_directories(outDir, made);
  if (resources.empty()) resources = outDir + "/..";

  auto* files = eng::FileUtils::getInstance();
  char dataTemplate[] = "/tmp/tarrow-previews-XXXXXX";
  if (!mkdtemp(dataTemplate)) {
    std::fprintf(stderr, "tarrow-previews: cannot make a data directory\n");
    return 1;
  }
  // A fresh data directory: no saved game, no chosen wallpaper, the default preferences.
  files->setWritablePath(std::string(dataTemplate) + "/");
  files->setDefaultResourceRootPath(resources);
  auto* director = eng::Director::getInstance();
  director->setOpenGLView(eng::View::createHeadless(eng::Size(kViewWidth, kViewHeight)));
  int status = 0;
  {
    AppDelegate app(eng::Size(kViewWidth, kViewHeight));
    app.initGLContextAttrs();
    if (!app.launch() || !TarrowSolitaire::instance()) {
      std::fprintf(stderr, "tarrow-previews: the table could not start\n");
      return 1;
    }
    director->stepFrame(0);
    TarrowSolitaire* table = TarrowSolitaire::instance();
    table->changeWallpaper(kFeltWallpaper, true);
    std::vector<std::pair<int, eng::Image*>> pictures;
    for (const auto& [picture, game] : gamesByPicture()) {
      dealGenerator().seed(kDealSeed + static_cast<std::uint32_t>(game));
      table->reallyStartGame(static_cast<TWGames>(game));
      table->hideMenuBar();
      for (int f = 0; f < kSettleFrames; ++f) director->stepFrame(1.0f / 60);
      director->drawScene();
      eng::Image* frame = director->captureFrame();
      eng::Image* small = frame ? shrink(*frame) : nullptr;
      if (frame) frame->release();
      if (!small) {
        std::fprintf(stderr, "tarrow-previews: could not capture %s\n",
                     TarrowSolitaire::getHumanNameForGame(game));
        status = 1;
        break;
      }
      pictures.emplace_back(picture, small);
    }
    if (status == 0 && !writeSheet(outDir, pictures)) {
      std::fprintf(stderr, "tarrow-previews: could not write the sheet into %s\n", outDir.c_str());
      status = 1;
    }
    for (auto& [n, image] : pictures) image->release();
    if (TarrowSolitaire* t = TarrowSolitaire::instance()) t->shutDown();
  }
  eng::Director::destroyInstance();
  std::error_code ignored;
  std::filesystem::remove_all(dataTemplate, ignored);
  return status;
}
