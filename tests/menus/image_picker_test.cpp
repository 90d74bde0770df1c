/*
 * Tests the image picker from raw header bytes up to the delegate's answer. The static functions
 * headerSize and decodePicture are fed bytes directly, while the other tests open the shared
 * picker with a Recorder, answer it with a file and call frame() to run the work queued for the
 * main thread. Because the picker is one instance for the whole process, SetUp and TearDown bring
 * it back to a known, closed state around each test.
 */
#include "platform/image_picker.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace {

// Remembers what the picker answered.
class Recorder : public ImagePickerDelegate {
 public:
  // Stores -1 for a null texture, so "answered with nothing" differs from the initial 0, "not
  // answered yet". The texture pointer is not kept.
  void didFinishPickingWithResult(eng::Texture2D* texture) override {
    ++answers;
    width = texture ? texture->getPixelsWide() : -1;
  }
  int answers = 0;
  int width = 0;
};

// Builds a PNG signature and header chunk with no image data behind it: enough to read a size
// from, but not to decode.
std::vector<unsigned char> pngHeader(unsigned width, unsigned height) {
  std::vector<unsigned char> d = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n',
                                  0,    0,   0,   13,  'I',  'H',  'D',  'R'};
  // PNG stores sizes as four bytes, highest first: 640 is 0x280 and becomes 0, 0, 2, 0x80.
  for (unsigned v : {width, height})
    for (int shift = 24; shift >= 0; shift -= 8) d.push_back(static_cast<unsigned char>(v >> shift));
  d.insert(d.end(), {8, 6, 0, 0, 0, 0, 0, 0, 0});
  return d;
}

std::vector<unsigned char> jpegHeader(unsigned width, unsigned height) {
  // Start of image, an application segment to walk over, then a baseline start of frame.
  std::vector<unsigned char> d = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x06, 'J', 'F', 'I', 'F'};
  d.insert(d.end(), {0xFF, 0xC0, 0x00, 0x11, 0x08});
  // JPEG puts the height before the width, two bytes each with the high byte first, so 3000 by
  // 4000 is written as 0x0B 0xB8 0x0F 0xA0. Sizes above 65535 would be cut off.
  d.push_back(static_cast<unsigned char>(height >> 8));
  d.push_back(static_cast<unsigned char>(height));
  d.push_back(static_cast<unsigned char>(width >> 8));
  d.push_back(static_cast<unsigned char>(width));
  d.insert(d.end(), {3, 1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1});
  return d;
}

class ImagePickerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's files.
    dir_ = ::testing::TempDir() + "picker_" + std::to_string(getpid()) + "/";
    ASSERT_TRUE(eng::FileUtils::getInstance()->createDirectory(dir_));
    picker_ = ImagePicker::getInstance();
    picker_->setChooser(ImagePicker::Chooser::kNone);
  }
  void TearDown() override {
    // The picker outlives the fixture, so one left open by a test would still be open in the next.
    if (picker_->isOpen()) picker_->finishImage(nullptr);
    eng::Director::destroyInstance();
  }
  // Runs the main-thread tasks the picker handed over.
  void frame() { eng::Director::getInstance()->stepFrame(1.0f / 60); }

  // Uses EXPECT because gtest's ASSERT macros need a void function. The path is returned even if
  // the save failed.
  std::string writePng(const std::string& name, int w, int h) {
    eng::Image image;
    EXPECT_TRUE(image.initWithSize(w, h, eng::Color4B(200, 40, 40, 255)));
    const std::string path = dir_ + name;
    EXPECT_TRUE(image.saveToFile(path));
    return path;
  }
  std::string writeBytes(const std::string& name, const std::vector<unsigned char>& bytes) {
    const std::string path = dir_ + name;
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // its path is returned.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
  }

  std::string dir_;
  ImagePicker* picker_ = nullptr;
};

TEST_F(ImagePickerTest, ReadsTheSizeFromPngAndJpegHeaders) {
  struct Case {
    std::vector<unsigned char> bytes;
    bool known;
    long long w, h;
  };
  // The last three cases have no size to find: another format, a JPEG that ends before any frame
  // header, and no bytes at all.
  const Case cases[] = {{pngHeader(640, 480), true, 640, 480},
                        {jpegHeader(4000, 3000), true, 4000, 3000},
                        {{'G', 'I', 'F', '8', '9', 'a'}, false, 0, 0},
                        {{0xFF, 0xD8, 0xFF, 0xD9}, false, 0, 0},
                        {{}, false, 0, 0}};
  for (const Case& c : cases) {
    long long w = 0, h = 0;
    EXPECT_EQ(ImagePicker::headerSize(c.bytes.data(), c.bytes.size(), w, h), c.known);
    if (c.known) {
      EXPECT_EQ(w, c.w);
      EXPECT_EQ(h, c.h);
    }
  }
}

TEST_F(ImagePickerTest, RefusesHugePicturesBeforeDecodingThem) {
  // 8000 * 7000 is 56,000,000 pixels and 10000 * 5001 is 50,010,000, both over the limit. The
  // second is over by a single row.
  for (const auto& bytes : {pngHeader(8000, 7000), jpegHeader(10000, 5001)}) {
    std::string why;
    EXPECT_EQ(ImagePicker::decodePicture(bytes.data(), bytes.size(), why), nullptr);
    // Refusal and failed decoding both return null, so the message is what shows which of them
    // happened.
    EXPECT_NE(why.find("50 megapixels"), std::string::npos) << why;
  }
  // Exactly at the limit the header passes; the bytes then fail to decode as a picture.
  const auto atLimit = pngHeader(10000, 5000);
  std::string why;
  EXPECT_EQ(ImagePicker::decodePicture(atLimit.data(), atLimit.size(), why), nullptr);
  EXPECT_NE(why.find("not a picture"), std::string::npos) << why;
}

TEST_F(ImagePickerTest, DecodesARealPicture) {
  const std::string path = writePng("small.png", 37, 21);
  std::ifstream in(path, std::ios::binary);
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
  std::string why;
  eng::Image* image = ImagePicker::decodePicture(bytes.data(), bytes.size(), why);
  ASSERT_NE(image, nullptr) << why;
  EXPECT_EQ(image->getWidth(), 37);
  EXPECT_EQ(image->getHeight(), 21);
  // The caller holds a reference to the decoded image and has to release it.
  image->release();
}

TEST_F(ImagePickerTest, AnAnswerReachesTheDelegateOnTheMainThreadOnce) {
  Recorder recorder;
  picker_->pickImage(&recorder);
  ASSERT_TRUE(picker_->isOpen());
  ASSERT_TRUE(picker_->answerWithFile(writePng("pic.png", 64, 48)));
  EXPECT_EQ(recorder.answers, 0) << "the texture is made on the main thread, at the next frame";
  frame();
  EXPECT_EQ(recorder.answers, 1);
  EXPECT_EQ(recorder.width, 64);
  EXPECT_FALSE(picker_->isOpen());
  // A second frame shows that the queued answer was used up and is not delivered again.
  frame();
  EXPECT_EQ(recorder.answers, 1);
}

TEST_F(ImagePickerTest, ANonPictureIsRefusedAndAnsweredWithNothing) {
  Recorder recorder;
  picker_->pickImage(&recorder);
  // True here means that the file was taken as the answer, not that it is a picture. The refusal
  // reaches the delegate as a null texture. The content decides, as the name ends in .png.
  ASSERT_TRUE(picker_->answerWithFile(writeBytes("notes.png", {'h', 'e', 'l', 'l', 'o', '\n'})));
  frame();
  EXPECT_EQ(recorder.answers, 1);
  EXPECT_EQ(recorder.width, -1);
  EXPECT_NE(picker_->lastMessage().find("not a picture"), std::string::npos) << picker_->lastMessage();
}

TEST_F(ImagePickerTest, AMissingFileLeavesThePickerOpen) {
  Recorder recorder;
  picker_->pickImage(&recorder);
  // Unlike an unreadable picture, a path without a file is no answer: the delegate hears nothing
  // and another file can still be given. The cancel below then supplies the one null answer.
  EXPECT_FALSE(picker_->answerWithFile(dir_ + "no-such-file.jpg"));
  EXPECT_TRUE(picker_->isOpen());
  EXPECT_NE(picker_->lastMessage().find("no file"), std::string::npos) << picker_->lastMessage();
  EXPECT_TRUE(picker_->cancel());
  frame();
  EXPECT_EQ(recorder.answers, 1);
  EXPECT_EQ(recorder.width, -1);
}

TEST_F(ImagePickerTest, WithNoPickerOpenAnswersAreRejected) {
  EXPECT_FALSE(picker_->cancel());
  // The file is a valid picture, so the closed picker is the reason for the refusal.
  EXPECT_FALSE(picker_->answerWithFile(writePng("late.png", 4, 4)));
}

TEST_F(ImagePickerTest, OpeningAgainAnswersTheFirstDelegateAndDropsItsLateResult) {
  Recorder first, second;
  picker_->pickImage(&first);
  ASSERT_TRUE(picker_->answerWithFile(writePng("a.png", 10, 10)));
  // Reopened before the first answer reached the main thread.
  picker_->pickImage(&second);
  // Reopening answers the first delegate with null at once, without a frame. The picture from
  // a.png is still queued at this point and must be dropped when the frame below runs.
  EXPECT_EQ(first.answers, 1);
  EXPECT_EQ(first.width, -1);
  frame();
  EXPECT_EQ(second.answers, 0) << "the first picker's picture must not reach the second delegate";
  ASSERT_TRUE(picker_->answerWithFile(writePng("b.png", 12, 12)));
  frame();
  EXPECT_EQ(second.answers, 1);
  // The two pictures differ in width, 10 and 12, so this also shows which one arrived.
  EXPECT_EQ(second.width, 12);
}

}  // namespace
