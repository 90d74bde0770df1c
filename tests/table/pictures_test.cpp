// The player's own pictures: huge or oddly shaped pictures are refused before they are decoded (no
// crash, no hang, no file written), big ones are scaled down, and a picture that cannot be written
// whole (a full disk) leaves the picture saved before it untouched.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "menus/menu_controller.h"
#include "platform/image_picker.h"
#include "table/tarrow_solitaire.h"
#include "table_fixture.h"

namespace {

std::vector<unsigned char> bytesOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class PicturesFixture : public TableFixture {
 protected:
  // A PNG of that size in the data directory; noisy pixels make a JPEG of it large.
  std::string writePng(const std::string& name, int w, int h, bool noisy = false) {
    eng::Image image;
    EXPECT_TRUE(image.initWithSize(w, h, eng::Color4B(40, 120, 200, 255)));
    if (noisy) {
      std::mt19937 rng(7);
      unsigned char* p = image.getData();
      for (std::size_t i = 0; i < image.getDataLen(); ++i)
        p[i] = (i % 4 == 3) ? 255 : static_cast<unsigned char>(rng());
    }
    const std::string path = dataDir_ + "/" + name;
    EXPECT_TRUE(image.saveToFile(path)) << path;
    return path;
  }

  // Opens the wallpaper picker as the customize dialog does, answers it with the file and runs the
  // frames until the picture is shown and written (or refused).
  std::string pickWallpaper(const std::string& path) {
    ImagePicker* picker = ImagePicker::getInstance();
    picker->setChooser(ImagePicker::Chooser::kNone);
    table()->getMenuController()->customWallpaper();
    EXPECT_TRUE(picker->isOpen());
    EXPECT_TRUE(picker->answerWithFile(path)) << picker->lastMessage();
    for (int i = 0; i < 20000 && (picker->isOpen() || TarrowSolitaire::pictureSavePending()); ++i) {
      step(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(picker->isOpen());
    EXPECT_FALSE(TarrowSolitaire::pictureSavePending());
    step(2);
    return picker->lastMessage();
  }

  std::string wallpaperFile() const { return dataDir_ + "/" + TarrowSolitaire::kWallpaperFile; }

  // No temporary file or directory is left beside the pictures.
  void expectNoLeftovers() {
    for (const auto& entry : std::filesystem::directory_iterator(dataDir_)) {
      const std::string name = entry.path().filename().string();
      EXPECT_EQ(name.find(".picture-"), std::string::npos) << name;
      EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
    }
  }
};

struct Refused {
  const char* name;
  int w, h;
  const char* why;
};

class RefusedPictures : public PicturesFixture, public testing::WithParamInterface<Refused> {};

TEST_P(RefusedPictures, AreRefusedBeforeDecodingAndWriteNothing) {
  const Refused& c = GetParam();
  launch();
  const std::string png = writePng(c.name + std::string(".png"), c.w, c.h);
  const std::vector<unsigned char> bytes = bytesOf(png);
  std::string why;
  eng::Image* image = ImagePicker::decodePicture(bytes.data(), bytes.size(), why);
  EXPECT_EQ(image, nullptr);
  if (image) image->release();
  EXPECT_NE(why.find(c.why), std::string::npos) << why;

  const std::string said = pickWallpaper(png);
  EXPECT_NE(said.find(c.why), std::string::npos) << said;
  EXPECT_FALSE(std::filesystem::exists(wallpaperFile()));
  EXPECT_FALSE(TarrowSolitaire::pref_getPreference(prefCustomWallpaper));
  expectNoLeftovers();
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, RefusedPictures,
    testing::Values(Refused{"Tall", 1, 66000, "pixels a side"}, Refused{"Wide", 20000, 2, "pixels a side"},
                    Refused{"JustPastTheSide", 16385, 1000, "pixels a side"},
                    Refused{"LongAndThin", 16000, 2, "20 to 1"}, Refused{"ThinAndTall", 60, 1201, "20 to 1"}),
    [](const testing::TestParamInfo<Refused>& param) { return std::string(param.param.name); });

TEST_F(PicturesFixture, ABigPictureIsScaledDownAndWrittenWhole) {
  launch();
  const std::string said = pickWallpaper(writePng("big.png", 6000, 1500));
  EXPECT_EQ(said, "");
  const std::vector<unsigned char> jpeg = bytesOf(wallpaperFile());
  long long w = 0, h = 0;
  ASSERT_TRUE(ImagePicker::headerSize(jpeg.data(), jpeg.size(), w, h));
  EXPECT_EQ(w, ImagePicker::kKeptSide);
  EXPECT_EQ(h, ImagePicker::kKeptSide / 4);
  ASSERT_GE(jpeg.size(), 4u);
  EXPECT_EQ(jpeg[jpeg.size() - 2], 0xFF);
  EXPECT_EQ(jpeg[jpeg.size() - 1], 0xD9);
  EXPECT_TRUE(TarrowSolitaire::pref_getPreference(prefCustomWallpaper));
  expectNoLeftovers();
}

TEST(PictureScaling, AveragesIntoTheKeptSide) {
  eng::Image image;
  ASSERT_TRUE(image.initWithSize(8, 2, eng::Color4B(0, 0, 0, 255)));
  // Left half white, right half black: scaled to 4 x 1, the two halves stay apart.
  for (int x = 0; x < 4; ++x)
    for (int y = 0; y < 2; ++y) image.setPixel(x, y, eng::Color4B(255, 255, 255, 255));
  eng::Image* scaled = ImagePicker::scaledToFit(&image, 4);
  ASSERT_NE(scaled, nullptr);
  ASSERT_NE(scaled, &image);
  EXPECT_EQ(scaled->getWidth(), 4);
  EXPECT_EQ(scaled->getHeight(), 1);
  EXPECT_EQ(scaled->getPixel(1, 0).r, 255);
  EXPECT_EQ(scaled->getPixel(2, 0).r, 0);
  scaled->release();
  EXPECT_EQ(ImagePicker::scaledToFit(&image, 8), &image);
}

// A full disk while the new picture is written: the old picture stays as it was, the new one is shown
// for this run only, and nothing half-written is left.
TEST_F(PicturesFixture, AFullDiskLeavesTheOldPictureIntact) {
  launch();
  ASSERT_EQ(pickWallpaper(writePng("old.png", 64, 48)), "");
  const std::vector<unsigned char> old = bytesOf(wallpaperFile());
  ASSERT_GT(old.size(), 100u);
  const std::string noisy = writePng("noisy.png", 900, 900, true);

  // Files may not grow past a few kilobytes while the new picture is written (the store keeps its old
  // file too, as its writes fail the same way).
  struct sigaction ignore {};
  struct sigaction saved {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &saved);
  rlimit limit{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
  const rlimit full{4096, limit.rlim_max};
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
  testing::internal::CaptureStderr();
  pickWallpaper(noisy);
  const std::string said = testing::internal::GetCapturedStderr();
  setrlimit(RLIMIT_FSIZE, &limit);
  sigaction(SIGXFSZ, &saved, nullptr);

  EXPECT_NE(said.find("could not save tws_wallpaper.jpg"), std::string::npos) << said;
  EXPECT_EQ(bytesOf(wallpaperFile()), old);
  expectNoLeftovers();
}

}  // namespace
