/*
 * Checks how the engine turns files into sprite frames, textures, images and labels, using small
 * assets the tests write themselves. The fixture makes a temporary directory the engine's search
 * path, so a test writes a file there and then loads it by bare name through the engine's
 * singletons. Several tests count cached textures or check for decoded pixels, because loading is
 * meant to be lazy. Failure cases capture stderr and check both the report and the fallback
 * result. Search paths and fonts outlive a test unless cleared, so the teardown resets them.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine_fixture.h"

using eng::Vec2;

namespace {

class Assets : public EngineTest {
 protected:
  // The base class must run first: it creates the director, the headless view and the running
  // scene that these tests draw and step with.
  void SetUp() override {
    EngineTest::SetUp();
    dir = tempDir();
    eng::FileUtils::getInstance()->setSearchPaths({dir});
  }
  // The base teardown destroys only the director and the sprite frame cache, so the search paths
  // and parsed fonts are reset here; otherwise a later test could see this one's directory or
  // font.
  void TearDown() override {
    eng::FileUtils::getInstance()->setSearchPaths({});
    eng::BMFont::clearCache();
    EngineTest::TearDown();
  }
  void write(const std::string& name, const std::string& text) {
    // Binary mode writes the bytes exactly as given, which matters for the fake PNG header as well
    // as for text.
    std::ofstream out(dir + name, std::ios::binary);
    out << text;
  }
  // A failed ASSERT here returns from this helper only; the calling test carries on and fails
  // later at its own checks.
  void writeImage(const std::string& name, int w, int h, const eng::Color4B& c) {
    eng::Image img;
    ASSERT_TRUE(img.initWithSize(w, h, c));
    ASSERT_TRUE(img.saveToFile(dir + name));
  }
  // Ends in a slash, so a file name can be appended directly.
  std::string dir;
};

// The two frames differ on purpose. "turned.png" is rotated, has a non-zero offset and a source
// size (32x10) larger than its frame (30x8), and puts white space between keys and values, which
// the parser must skip.
const char* kSheet = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
  <key>frames</key>
  <dict>
    <key>a.png</key>
    <dict>
      <key>frame</key><string>{{2,2},{10,20}}</string>
      <key>offset</key><string>{0,0}</string>
      <key>rotated</key><false/>
      <key>sourceColorRect</key><string>{{0,0},{10,20}}</string>
      <key>sourceSize</key><string>{10,20}</string>
    </dict>
    <key>turned.png</key>
    <dict>
      <key>frame</key>
          <string>{{14,2},{30,8}}</string>
      <key>offset</key><string>{1,-1}</string>
      <key>rotated</key>
          <true/>
      <key>sourceColorRect</key><string>{{0,0},{30,8}}</string>
      <key>sourceSize</key><string>{32,10}</string>
    </dict>
  </dict>
  <key>metadata</key>
  <dict>
    <key>format</key><integer>2</integer>
    <key>textureFileName</key><string>sheet.pvr.ccz</string>
    <key>size</key><string>{64,64}</string>
  </dict>
</dict>
</plist>
)";

TEST_F(Assets, SheetsReadFramesAtOnceAndTheirTextureOnlyWhenNeeded) {
  // Only sheet.png is written, although the plist names sheet.pvr.ccz, so the texture can load
  // only if the extension is substituted.
  write("sheet.plist", kSheet);
  writeImage("sheet.png", 64, 64, eng::Color4B(10, 20, 30, 255));
  auto* frames = eng::SpriteFrameCache::getInstance();
  ASSERT_TRUE(frames->addSpriteFramesWithFile("sheet.plist"));
  EXPECT_TRUE(frames->isSpriteFramesWithFileLoaded("sheet.plist"));
  eng::SpriteFrame* a = frames->getSpriteFrameByName("a.png");
  eng::SpriteFrame* turned = frames->getSpriteFrameByName("turned.png");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(turned, nullptr);
  EXPECT_EQ(frames->getSpriteFrameByName("absent.png"), nullptr);
  EXPECT_EQ(a->getRect(), eng::Rect(2, 2, 10, 20));
  EXPECT_TRUE(turned->isRotated());
  EXPECT_EQ(turned->getOffset(), Vec2(1, -1));
  EXPECT_EQ(turned->getOriginalSize(), eng::Size(32, 10));
  // Nothing decoded yet.
  EXPECT_EQ(eng::TextureCache::getInstance()->getTextureCount(), 0u);
  EXPECT_FALSE(a->hasTextureLoaded());
  // Creating a sprite must not force a decode either: its size comes from the plist's sourceSize,
  // not from the texture or the trimmed 30x8 frame.
  auto* sprite = eng::Sprite::createWithSpriteFrameName("turned.png");
  EXPECT_EQ(sprite->getContentSize(), eng::Size(32, 10));
  EXPECT_EQ(eng::TextureCache::getInstance()->getTextureCount(), 0u);
  // The .pvr.ccz name resolves to the .png of the same stem when it is first needed.
  eng::Texture2D* t = a->getTexture();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->getPixelsWide(), 64);
  EXPECT_EQ(eng::TextureCache::getInstance()->getTextureCount(), 1u);
  frames->removeSpriteFramesFromFile("sheet.plist");
  EXPECT_EQ(frames->getSpriteFrameByName("a.png"), nullptr);
}

// A file texture is measured from the file's header, decoded when it is first drawn, and afterwards held
// once: the uploaded copy alone, with CPU readers decoding the file again.
TEST_F(Assets, AFileTextureDecodesOnFirstUseAndKeepsOneCopy) {
  // The partly transparent alpha makes premultiplied data visible: red 10 at alpha 200 would come
  // back as about 8 instead of 10.
  const eng::Color4B colour(10, 20, 30, 200);
  writeImage("lazy.png", 6, 3, colour);
  eng::Texture2D* t = eng::TextureCache::getInstance()->addImage("lazy.png");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->getPixelsWide(), 6);
  EXPECT_EQ(t->getPixelsHigh(), 3);
  EXPECT_FALSE(t->hasDecodedPixels());
  ASSERT_NE(t->getSDLTexture(director->getRenderer()), nullptr);
  // Still false after the upload, so the CPU copy was dropped once the renderer had its own.
  EXPECT_FALSE(t->hasDecodedPixels());
  const std::vector<unsigned char>* pixels = t->getPixels();
  ASSERT_NE(pixels, nullptr);
  // Four bytes per pixel in the order r, g, b, a: 6 * 3 * 4 = 72.
  ASSERT_EQ(pixels->size(), 6u * 3 * 4);
  EXPECT_EQ((*pixels)[0], colour.r);
  EXPECT_EQ((*pixels)[1], colour.g);
  EXPECT_EQ((*pixels)[2], colour.b);
  EXPECT_EQ((*pixels)[3], colour.a);
  eng::Image* back = t->newImage(director->getRenderer());
  ASSERT_NE(back, nullptr);
  // (5, 2) is the last pixel of the 6x3 image, so a wrong row length or a short read would show
  // here.
  EXPECT_EQ(back->getPixel(5, 2), colour);
  back->release();
}

TEST_F(Assets, AFileThatIsNotAnImageGivesNoTexture) {
  // Starts with the first four bytes of the PNG signature but lacks the rest, so checking only
  // those would accept it.
  write("fake.png", "\x89PNG but nothing after it");
  write("text.png", "plain words");
  int w = 0, h = 0;
  EXPECT_FALSE(eng::Image::readPngSize(dir + "fake.png", w, h));
  EXPECT_FALSE(eng::Image::readPngSize(dir + "text.png", w, h));
  EXPECT_EQ(eng::TextureCache::getInstance()->addImage("fake.png"), nullptr);
  EXPECT_EQ(eng::TextureCache::getInstance()->addImage("text.png"), nullptr);
  EXPECT_EQ(eng::TextureCache::getInstance()->getTextureCount(), 0u);
}

TEST_F(Assets, AMissingOrBrokenSheetIsReportedAndAddsNothing) {
  // The text stops inside the first frame, after its name has been read; the zero frame count
  // below shows that a partly read sheet leaves nothing behind.
  write("broken.plist", "<plist><dict><key>frames</key><dict><key>x.png</key><dict><key>frame</key>");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("nothere.plist"));
  EXPECT_FALSE(eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("broken.plist"));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("nothere.plist"), std::string::npos);
  EXPECT_NE(err.find("broken.plist"), std::string::npos);
  EXPECT_EQ(eng::SpriteFrameCache::getInstance()->getSpriteFrameCount(), 0u);
  // GetCapturedStderr ended the first capture, so the sprite's message needs a new one.
  testing::internal::CaptureStderr();
  auto* s = eng::Sprite::createWithSpriteFrameName("x.png");
  err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(s->isPlaceholder());
  EXPECT_NE(err.find("x.png"), std::string::npos);
}

TEST_F(Assets, ImagesDecodeFromBytesAndTexturesLoadAsynchronously) {
  writeImage("pic.png", 5, 3, eng::Color4B(1, 2, 3, 255));
  std::vector<unsigned char> bytes = eng::FileUtils::getInstance()->getDataFromFile("pic.png");
  eng::Image img;
  ASSERT_TRUE(img.initWithImageData(bytes.data(), bytes.size()));
  EXPECT_EQ(img.getWidth(), 5);
  EXPECT_EQ(img.getPixel(4, 2), eng::Color4B(1, 2, 3, 255));
  eng::Image bad;
  const unsigned char junk[] = {1, 2, 3, 4, 5};
  EXPECT_FALSE(bad.initWithImageData(junk, sizeof junk));

  int calls = 0;
  eng::Texture2D* got = loadInBackground("pic.jpg", calls);  // .jpg -> pic.png
  ASSERT_EQ(calls, 1);
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got->getPixelsWide(), 5);
  // The cache key is the name the request resolved to, not the .jpg name that was asked for.
  EXPECT_EQ(eng::TextureCache::getInstance()->getTextureForKey("pic.png"), got);
}

// A font of boxes: every glyph 8 wide, advance 10, line height 16.
std::string boxFont() {
  std::string fnt =
      "info face=\"Box\" size=16 bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 "
      "padding=0,0,0,0 "
      "spacing=1,1 outline=0\ncommon lineHeight=16 base=12 scaleW=64 scaleH=64 pages=1 packed=0\n"
      "page id=0 file=\"box.png\"\nchars count=96\n";
  // Every glyph uses the same rectangle of box.png, since the tests measure layout and not
  // pictures.
  for (int c = 32; c < 127; ++c) {
    fnt += "char id=" + std::to_string(c) +
           " x=0 y=0 width=8 height=12 xoffset=1 yoffset=2 xadvance=10 page=0 chnl=15\n";
  }
  // 65 and 86 are 'A' and 'V'.
  fnt += "kernings count=1\nkerning first=65 second=86 amount=-3\n";
  return fnt;
}

TEST_F(Assets, LabelsWrapAtTheMaximumLineWidthAndAlign) {
  write("box.fnt", boxFont());
  writeImage("box.png", 64, 64, eng::Color4B(255, 255, 255, 255));
  auto* label = eng::Label::createWithBMFont("box.fnt", "aaa bbb ccc", eng::TextHAlignment::LEFT);
  EXPECT_EQ(label->getStringNumLines(), 1);
  // 11 characters * 10 advance = 110, on one line of height 16.
  EXPECT_EQ(label->getContentSize(), eng::Size(110, 16));
  label->setMaxLineWidth(75);
  EXPECT_EQ(label->getStringNumLines(), 2);  // "aaa bbb" is 70 wide; "ccc" wraps
  // The space at the break is not counted: "aaa bbb" is 7 * 10 = 70, and two lines give 2 * 16 =
  // 32.
  EXPECT_EQ(label->getContentSize(), eng::Size(70, 32));
  label->setString("one\ntwo three");
  // Zero turns wrapping off, so only the newline in the text splits it.
  label->setMaxLineWidth(0);
  EXPECT_EQ(label->getStringNumLines(), 2);
  // A word longer than the line breaks between letters.
  label->setString("abcdefghij");
  label->setMaxLineWidth(35);
  // Three letters (30) fit into 35 and a fourth would need 40, so ten letters split 3 + 3 + 3 + 1.
  EXPECT_EQ(label->getStringNumLines(), 4);
  // Kerning pulls "AV" together.
  label->setMaxLineWidth(0);
  label->setString("AV");
  // 10 - 3 + 10 = 17.
  EXPECT_EQ(label->getContentSize().width, 17);
  // Twice the font's own size of 16 doubles both measures: 17 to 34 and 16 to 32.
  label->setBMFontSize(32);
  EXPECT_EQ(label->getContentSize(), eng::Size(34, 32));
}

TEST_F(Assets, AMissingFontIsReportedOnceAndDrawsBoxes) {
  testing::internal::CaptureStderr();
  auto* a = eng::Label::createWithBMFont("nofont.fnt", "hi");
  auto* b = eng::Label::createWithBMFont("nofont.fnt", "there");
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("nofont.fnt"), std::string::npos);
  // First and last occurrence coincide, so two labels produced a single report; the check above
  // rules out both being npos.
  EXPECT_EQ(err.find("nofont.fnt"), err.rfind("nofont.fnt"));
  EXPECT_GT(a->getContentSize().width, 0);
  EXPECT_GT(b->getContentSize().width, a->getContentSize().width);
}

TEST_F(Assets, SearchPathsFindFilesAndTheWritableDirectoryTakesWrites) {
  auto* files = eng::FileUtils::getInstance();
  write("rules.txt", "text");
  EXPECT_TRUE(files->isFileExist("rules.txt"));
  EXPECT_EQ(files->getStringFromFile("rules.txt"), "text");
  EXPECT_EQ(files->fullPathForFilename("rules.txt"), dir + "rules.txt");
  EXPECT_EQ(files->fullPathForFilename("missing.txt"), "");
  // A second directory outside the search paths, so the file written there is read back and
  // checked by its full path, while writing and removing take the bare name.
  const std::string writable = tempDir();
  files->setWritablePath(writable);
  EXPECT_TRUE(files->writeStringToFile("saved", "note.txt"));
  EXPECT_EQ(files->getStringFromFile(writable + "note.txt"), "saved");
  EXPECT_TRUE(files->removeFile("note.txt"));
  EXPECT_FALSE(files->isFileExist(writable + "note.txt"));
}

}  // namespace
