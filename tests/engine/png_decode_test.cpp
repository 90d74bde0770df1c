// Decoding PNGs straight into a texture's pixels must give exactly what SDL_image gives (converted to
// RGBA32), for every kind of PNG; and a texture filled that way on a worker must survive its renderer
// going away mid-decode.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine_fixture.h"

namespace {

// One PNG variant to encode. The name becomes the suffix of the test's name, so it has to be
// unique and made of letters and digits.
struct PngKind {
  const char* name;
  int colorType;
  int bitDepth;
  bool interlaced;
  bool transparency;  // a tRNS chunk (a palette's alphas, or a keyed grey/RGB value)
};

// Samples vary by position so that rows, channels and byte order all show.
int sample(int x, int y, int channel, int maxValue) {
  // Gives values from 0 to maxValue inclusive. sample(1, 0, 0, 255) is 37, and with a maximum of
  // 15 the same position gives 37 % 16 = 5.
  return (x * 37 + y * 91 + channel * 53 + x * y) % (maxValue + 1);
}

// libpng's write callback: the io pointer is the output vector that encodePng passed to
// png_set_write_fn.
void appendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}
// An explicit no-op, because libpng replaces a null flush function with its default, which would
// treat the io pointer as a FILE*.
void flushNothing(png_structp) {}

// Encodes a w x h picture of sample() values as the given kind, in memory. Returns an empty vector
// if libpng reports an error.
std::vector<unsigned char> encodePng(const PngKind& kind, int w, int h) {
  std::vector<unsigned char> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by jumping back to this point, where setjmp then returns non-zero; both
  // structs are freed here.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, appendBytes, flushNothing);
  png_set_IHDR(png, info, w, h, kind.bitDepth, kind.colorType,
               kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // 15 for 4 bits, 255 for 8 and 65535 for 16.
  const int maxValue = (1 << kind.bitDepth) - 1;
  if (kind.colorType == PNG_COLOR_TYPE_PALETTE) {
    png_color palette[16];
    png_byte alphas[16];
    for (int i = 0; i < 16; ++i) {
      // Every entry fits in a byte: entry 3 is (48, 228, 9) and entry 15 is (240, 120, 225).
      palette[i] = png_color{static_cast<png_byte>(i * 16), static_cast<png_byte>(255 - i * 9),
                             static_cast<png_byte>(i * i)};
      // Entry 3 is fully transparent and the others run from 255 down to 90 at entry 15, so
      // opaque, partial and zero alpha all occur.
      alphas[i] = static_cast<png_byte>(i == 3 ? 0 : 255 - i * 11);
    }
    png_set_PLTE(png, info, palette, 16);
    if (kind.transparency) png_set_tRNS(png, info, alphas, 16, nullptr);
  } else if (kind.transparency) {
    png_color_16 key{};
    // The key is the value of pixel (1, 0) in the first channel, 37 at 8 bits, so a grey picture
    // is certain to have a pixel that turns transparent.
    key.red = key.green = key.blue = key.gray = static_cast<png_uint_16>(sample(1, 0, 0, maxValue));
    png_set_tRNS(png, info, nullptr, 0, &key);
  }
  png_write_info(png, info);
  const int channels = png_get_channels(png, info);
  // Palette samples are indices and must stay below the 16 entries defined above, even when the
  // depth of 8 bits would allow up to 255.
  const int paletteMax = kind.colorType == PNG_COLOR_TYPE_PALETTE ? 15 : maxValue;
  // Rounded up to whole bytes: 23 pixels of 4 bits are 92 bits, which take 12 bytes.
  const std::size_t rowBytes = png_get_rowbytes(png, info);
  // The rows start zeroed, which the packing of samples below a byte relies on, as it ORs bits
  // into place.
  std::vector<std::vector<png_byte>> rows(h, std::vector<png_byte>(rowBytes));
  for (int y = 0; y < h; ++y) {
    std::vector<int> values;
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < channels; ++c) values.push_back(sample(x, y, c, paletteMax));
    png_byte* row = rows[y].data();
    if (kind.bitDepth == 16) {
      for (std::size_t i = 0; i < values.size(); ++i) {
        // PNG stores 16-bit samples high byte first: 0x1234 becomes 0x12, 0x34.
        row[2 * i] = static_cast<png_byte>(values[i] >> 8);
        row[2 * i + 1] = static_cast<png_byte>(values[i] & 0xff);
      }
    } else if (kind.bitDepth == 8) {
      for (std::size_t i = 0; i < values.size(); ++i) row[i] = static_cast<png_byte>(values[i]);
    } else {
      const int perByte = 8 / kind.bitDepth;
      for (std::size_t i = 0; i < values.size(); ++i) {
        // The leftmost sample takes the highest bits. At 4 bits, sample 0 is shifted by 8 - 4 * 1
        // = 4 and sample 1 by 8 - 4 * 2 = 0.
        const int shift = 8 - kind.bitDepth * (1 + static_cast<int>(i % perByte));
        row[i / perByte] = static_cast<png_byte>(row[i / perByte] | (values[i] << shift));
      }
    }
  }
  std::vector<png_byte*> pointers;
  for (auto& r : rows) pointers.push_back(r.data());
  // Takes all rows at once and makes the Adam7 passes itself, so interlaced and plain kinds share
  // this path.
  png_write_image(png, pointers.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// What SDL_image makes of the bytes, as tightly packed RGBA32 rows; empty when it cannot read them.
std::vector<unsigned char> sdlImagePixels(const std::vector<unsigned char>& bytes, int& w, int& h) {
  // The final 1 makes SDL_image close the RWops, on failure too. On a failed read w and h keep the
  // caller's values.
  SDL_Surface* loaded = IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
  if (!loaded) return {};
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) return {};
  w = rgba->w;
  h = rgba->h;
  std::vector<unsigned char> out(static_cast<std::size_t>(w) * h * 4);
  // Copied row by row because a surface's pitch may be larger than w * 4, while the result has no
  // gaps.
  for (int y = 0; y < h; ++y)
    std::memcpy(out.data() + static_cast<std::size_t>(y) * w * 4,
                static_cast<unsigned char*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch,
                static_cast<std::size_t>(w) * 4);
  SDL_FreeSurface(rgba);
  return out;
}

// Decodes into rows wider than the picture, checks the padding was left alone, and packs the rows.
std::vector<unsigned char> decodedIntoPaddedRows(const std::vector<unsigned char>& bytes, int w, int h,
                                                 bool& ok) {
  constexpr unsigned char kPad = 0xa5;
  // 12 spare bytes per row: a width of 23 gives 92 bytes of pixels and a pitch of 104. A decoder
  // that ignored the pitch would put its rows in the wrong place.
  const int pitch = w * 4 + 12;
  std::vector<unsigned char> rows(static_cast<std::size_t>(pitch) * h, kPad);
  // The result goes out through `ok`, since gtest's ASSERT macros cannot be used in a function
  // that returns a value.
  ok = eng::decodeRGBAInto(bytes.data(), bytes.size(), w, h, rows.data(), pitch);
  std::vector<unsigned char> packed;
  for (int y = 0; y < h; ++y) {
    const unsigned char* row = rows.data() + static_cast<std::size_t>(y) * pitch;
    packed.insert(packed.end(), row, row + w * 4);
    for (int i = w * 4; i < pitch; ++i) EXPECT_EQ(row[i], kPad) << "row " << y << " written past its end";
  }
  return packed;
}

// A file that cannot be opened gives an empty vector, which the sheet test takes as not generated.
std::vector<unsigned char> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Carries no state of its own; each PngKind in the list below becomes one test.
class PngKinds : public ::testing::TestWithParam<PngKind> {};

TEST_P(PngKinds, DecodeIntoRowsGivesSdlImagesPixels) {
  const PngKind& kind = GetParam();
  // Odd sizes on purpose of coverage: 4-bit rows end in the middle of a byte, and the Adam7 passes
  // do not divide evenly.
  const int w = 23, h = 11;
  const std::vector<unsigned char> bytes = encodePng(kind, w, h);
  ASSERT_FALSE(bytes.empty());
  // Zero until the reference is read, so a picture SDL_image rejects stops at the size checks.
  int rw = 0, rh = 0;
  const std::vector<unsigned char> reference = sdlImagePixels(bytes, rw, rh);
  ASSERT_EQ(rw, w);
  ASSERT_EQ(rh, h);
  bool ok = false;
  const std::vector<unsigned char> decoded = decodedIntoPaddedRows(bytes, w, h, ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(decoded, reference);
  // The whole-image reader gives the same pixels.
  eng::Image image;
  ASSERT_TRUE(image.initWithImageData(bytes.data(), bytes.size()));
  // Comparing the full data length also requires the image to be RGBA without padding between
  // rows.
  EXPECT_EQ(std::vector<unsigned char>(image.getData(), image.getData() + image.getDataLen()), reference);
}

INSTANTIATE_TEST_SUITE_P(
    AllKinds, PngKinds,
    ::testing::Values(PngKind{"rgba8", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false},
                      PngKind{"rgb8", PNG_COLOR_TYPE_RGB, 8, false, false},
                      PngKind{"grey8", PNG_COLOR_TYPE_GRAY, 8, false, false},
                      PngKind{"greyAlpha8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, false},
                      PngKind{"rgba16", PNG_COLOR_TYPE_RGB_ALPHA, 16, false, false},
                      PngKind{"rgb16", PNG_COLOR_TYPE_RGB, 16, false, false},
                      PngKind{"grey16", PNG_COLOR_TYPE_GRAY, 16, false, false},
                      PngKind{"grey4", PNG_COLOR_TYPE_GRAY, 4, false, false},
                      PngKind{"palette4", PNG_COLOR_TYPE_PALETTE, 4, false, false},
                      PngKind{"palette8Alphas", PNG_COLOR_TYPE_PALETTE, 8, false, true},
                      PngKind{"rgb8Keyed", PNG_COLOR_TYPE_RGB, 8, false, true},
                      PngKind{"grey8Keyed", PNG_COLOR_TYPE_GRAY, 8, false, true},
                      PngKind{"rgba8Interlaced", PNG_COLOR_TYPE_RGB_ALPHA, 8, true, false},
                      PngKind{"rgb8Interlaced", PNG_COLOR_TYPE_RGB, 8, true, false}),
    [](const ::testing::TestParamInfo<PngKind>& param) { return std::string(param.param.name); });

// Starts from a good file and changes one thing at a time, so each refusal has a single cause. The
// first call proves that the file, size and pitch are accepted as they are.
TEST(PngDecode, BrokenBytesOrAnotherSizeAreRefused) {
  const std::vector<unsigned char> good =
      encodePng({"rgba8", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false}, 9, 7);
  std::vector<unsigned char> rows(9 * 7 * 4);
  ASSERT_TRUE(eng::decodeRGBAInto(good.data(), good.size(), 9, 7, rows.data(), 9 * 4));
  // The size must match the file exactly: 8 x 7 is refused although the buffer would hold it.
  EXPECT_FALSE(eng::decodeRGBAInto(good.data(), good.size(), 8, 7, rows.data(), 9 * 4));
  EXPECT_FALSE(eng::decodeRGBAInto(good.data(), good.size(), 9, 6, rows.data(), 9 * 4));
  // The signature and the IHDR chunk take 8 + 25 = 33 bytes, so 30 cuts inside the header, 40 just
  // behind it, and half the size further into the file.
  for (std::size_t cut : {good.size() / 2, std::size_t{40}, std::size_t{30}}) {
    EXPECT_FALSE(eng::decodeRGBAInto(good.data(), cut, 9, 7, rows.data(), 9 * 4)) << "cut at " << cut;
  }
  std::vector<unsigned char> corrupt = good;
  // Byte 60 lies beyond the header and the start of the image data, so the size still reads
  // correctly and the damage is met only while decoding. The last 20 bytes stay as they were.
  for (std::size_t i = 60; i < corrupt.size() - 20; i += 7) corrupt[i] ^= 0x5a;
  EXPECT_FALSE(eng::decodeRGBAInto(corrupt.data(), corrupt.size(), 9, 7, rows.data(), 9 * 4));
  const unsigned char junk[] = "not a picture at all, just words";
  EXPECT_FALSE(eng::decodeRGBAInto(junk, sizeof junk, 9, 7, rows.data(), 9 * 4));
  // A row of 9 pixels needs 36 bytes; a pitch of 35 is one too few.
  EXPECT_FALSE(eng::decodeRGBAInto(good.data(), good.size(), 9, 7, rows.data(), 9 * 4 - 1));
}

#ifdef TARROW_RESOURCE_DIR
// The sheets the first table draws, as the art generator writes them.
TEST(PngDecode, TheGeneratedSheetsDecodeAsSdlImageDecodesThem) {
  for (const char* name : {"atlases/ipcards-cleanhd.png", "atlases/twuielementsHD.png", "atlases/fly-hd0.png",
                           "atlases/wallpapers-1.png", "res/gamefont.png"}) {
    // Names the sheet in any failure reported from this pass of the loop.
    SCOPED_TRACE(name);
    const std::vector<unsigned char> bytes = readFile(std::string(TARROW_RESOURCE_DIR) + "/" + name);
    // GTEST_SKIP returns from the whole test, so the first absent sheet also ends the check of
    // those after it.
    if (bytes.empty()) GTEST_SKIP() << "resources not generated";
    int w = 0, h = 0;
    const std::vector<unsigned char> reference = sdlImagePixels(bytes, w, h);
    ASSERT_FALSE(reference.empty());
    std::vector<unsigned char> decoded(reference.size());
    ASSERT_TRUE(eng::decodeRGBAInto(bytes.data(), bytes.size(), w, h, decoded.data(), w * 4));
    EXPECT_TRUE(decoded == reference);
  }
}
#endif

// Runs textures through the cache and the renderer, using PNGs that each test writes to its own
// temporary directory. That directory is the only search path, so tests write to dir + name and
// load by the bare name.
class FilledTextures : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    dir = tempDir();
    eng::FileUtils::getInstance()->setSearchPaths({dir});
    director->setClearColor(eng::Color4B(0, 0, 0, 255));
  }
  // Clears the search paths first, so that the temporary directory is not searched after this
  // test.
  void TearDown() override {
    eng::FileUtils::getInstance()->setSearchPaths({});
    EngineTest::TearDown();
  }
  // A PNG of `w` x `h` whose pixel (x, y) is (x, y, x + y, 255) modulo 256.
  void writeGradient(const std::string& name, int w, int h) {
    // Channels wrap at 256: in a picture 300 wide, pixel (260, 0) has red 4. The values still tell
    // neighbouring pixels apart, so a shifted or swapped read shows.
    eng::Image img;
    ASSERT_TRUE(img.initWithSize(w, h));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        img.setPixel(x, y,
                     eng::Color4B(static_cast<unsigned char>(x), static_cast<unsigned char>(y),
                                  static_cast<unsigned char>(x + y), 255));
    ASSERT_TRUE(img.saveToFile(dir + name));
  }
  // A sprite showing the texture's pixels (40, 30) onwards at the window's corner.
  eng::Sprite* showCorner(eng::Texture2D* t) {
    // The offset (40, 30) makes the window's corner pixel (40, 30, 70, 255), with three different
    // colour values that would reveal swapped channels or axes.
    auto* sprite = eng::Sprite::createWithTexture(t, eng::Rect(40, 30, kWidth, kHeight));
    sprite->setAnchorPoint(eng::Vec2::ZERO);
    scene->addChild(sprite);
    return sprite;
  }
  // The frame with `shown` drawn, and the same frame drawn from a texture made of the file's pixels
  // decoded into an image: the same pixels.
  void expectDrawnAsTheDecodedImage(eng::Sprite* shown, const std::string& name) {
    step(1, 0);
    eng::Image* frame = director->captureFrame();
    ASSERT_NE(frame, nullptr);
    eng::Image decoded;
    ASSERT_TRUE(decoded.initWithImageFile(dir + name));
    eng::Texture2D* copy = eng::TextureCache::getInstance()->addImage(&decoded, "copy of " + name);
    // Hidden so that the second frame holds the reference sprite alone; it is shown again at the
    // end, so the helper can be called repeatedly on one sprite.
    shown->setVisible(false);
    eng::Sprite* reference = showCorner(copy);
    step(1, 0);
    eng::Image* expected = director->captureFrame();
    ASSERT_NE(expected, nullptr);
    // Checks one pixel against a known value, since two equally blank frames would pass the
    // comparison below.
    EXPECT_EQ(frame->getPixel(0, 0), eng::Color4B(40, 30, 70, 255));
    EXPECT_TRUE(std::equal(frame->getData(), frame->getData() + frame->getDataLen(), expected->getData(),
                           expected->getData() + expected->getDataLen()));
    reference->removeFromParent();
    shown->setVisible(true);
    // Both captured frames are released here, after the last use of their data.
    frame->release();
    expected->release();
  }
  std::string dir;
};

// On the software renderer the worker decodes into the texture itself: no decoded copy is held before,
// during or after the upload.
TEST_F(FilledTextures, AFileTextureDecodesIntoTheUploadedTexture) {
  writeGradient("sheet.png", 300, 200);
  eng::Texture2D* t = eng::TextureCache::getInstance()->addImage("sheet.png");
  ASSERT_NE(t, nullptr);
  // The expectations below hold for the software renderer, so any other one stops the test here.
  ASSERT_TRUE(director->getRenderer()->isSoftware());
  t->prefetchPixels();
  // Asked right after the prefetch, whether or not the worker has finished, and again once a frame
  // has been drawn.
  EXPECT_FALSE(t->hasDecodedPixels());
  eng::Sprite* shown = showCorner(t);
  step(1, 0);
  EXPECT_FALSE(t->hasDecodedPixels());
  expectDrawnAsTheDecodedImage(shown, "sheet.png");
}

// The headless target is made anew when its size changes, and its renderer takes its textures with it,
// while a worker may still be writing into one of them.
TEST_F(FilledTextures, TheRendererMayGoWhileATextureIsBeingFilled) {
  // 1500 x 1200 pixels are 7.2 million bytes of RGBA, enough work for the resizes below to arrive
  // while the worker is decoding.
  writeGradient("big.png", 1500, 1200);
  eng::Texture2D* t = eng::TextureCache::getInstance()->addImage("big.png");
  ASSERT_NE(t, nullptr);
  t->prefetchPixels();
  // Two changes of size, each replacing the renderer; the second restores the size that the
  // captured frames are compared at.
  director->getView()->setFrameSize(kWidth * 2, kHeight * 2);
  director->getView()->setFrameSize(kWidth, kHeight);
  eng::Sprite* shown = showCorner(t);
  expectDrawnAsTheDecodedImage(shown, "big.png");
  // And while the texture waits to be drawn.
  t->releaseSDLTexture();
  // The same race again, this time for a texture that a sprite in the scene already shows.
  t->prefetchPixels();
  director->getView()->setFrameSize(kWidth * 2, kHeight * 2);
  director->getView()->setFrameSize(kWidth, kHeight);
  expectDrawnAsTheDecodedImage(shown, "big.png");
}

// A sheet decoded in the background holds its pixels until it is uploaded, and only the texture after.
TEST_F(FilledTextures, ASheetLoadedInTheBackgroundKeepsNoCopyOnceUploaded) {
  writeGradient("later.png", 200, 150);
  int calls = 0;
  eng::Texture2D* got = loadInBackground("later.png", calls);
  // The callback must have run exactly once.
  ASSERT_EQ(calls, 1);
  ASSERT_NE(got, nullptr);
  EXPECT_TRUE(got->hasDecodedPixels());
  eng::Sprite* shown = showCorner(got);
  step(1, 0);
  EXPECT_FALSE(got->hasDecodedPixels());
  expectDrawnAsTheDecodedImage(shown, "later.png");
  // CPU readers decode the file again.
  const std::vector<unsigned char>* pixels = got->getPixels();
  ASSERT_NE(pixels, nullptr);
  // Pixel (40, 30) of a 200-wide picture starts at byte (30 * 200 + 40) * 4 = 24160; two further
  // on is blue, 40 + 30 = 70.
  EXPECT_EQ((*pixels)[(30 * 200 + 40) * 4 + 2], 70);
}

// The file is whole when the texture is created and is cut in half before its pixels are asked
// for, so the failure can only surface during decoding.
TEST_F(FilledTextures, AFileThatBreaksAfterItWasMeasuredIsReportedAndNotDrawn) {
  writeGradient("later.png", 100, 80);
  eng::Texture2D* t = eng::TextureCache::getInstance()->addImage("later.png");
  ASSERT_NE(t, nullptr);
  std::vector<unsigned char> bytes = readFile(dir + "later.png");
  bytes.resize(bytes.size() / 2);
  {
    // The inner scope closes the stream, so the shortened file is on disk before the prefetch
    // reads it.
    std::ofstream out(dir + "later.png", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // Capturing starts before the prefetch, so a report made at any point of the decoding is caught.
  testing::internal::CaptureStderr();
  t->prefetchPixels();
  EXPECT_EQ(t->getSDLTexture(director->getRenderer()), nullptr);
  // Asked a second time to show that a failed texture stays null and does not add another report.
  EXPECT_EQ(t->getSDLTexture(director->getRenderer()), nullptr);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("later.png"), std::string::npos);
  // Reported once.
  EXPECT_EQ(err.find("later.png"), err.rfind("later.png"));
}

}  // namespace
