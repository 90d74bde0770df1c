#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>

namespace eng {
class Image;
class Texture2D;
}  // namespace eng

// Told when the image picker closes: with the chosen picture as a texture, or nullptr when the player
// cancelled or the picture was refused.
class ImagePickerDelegate {
 public:
  virtual ~ImagePickerDelegate() = default;
  virtual void didFinishPickingWithResult(eng::Texture2D* texture) = 0;
};

// The one picker of the player's own pictures. On the desktop it opens the system's file chooser when
// there is one (zenity, or the desktop portal through zenity's own bridge) and otherwise waits for a
// picture file dropped on the window; scripts answer it with `answerWithFile`. The picked bytes are
// checked and decoded on the thread that delivers them; the texture is made and the delegate told on
// the main thread.
class ImagePicker {
 public:
  // Pictures above this many pixels are refused: decoding them would take hundreds of megabytes.
  static constexpr long long kMaxPixels = 50'000'000;
  // Pictures wider or taller than this are refused, before decoding when the header tells the size.
  static constexpr long long kMaxSide = 16384;
  // Pictures whose long side is more than this many times their short side are refused: stretched
  // over the table or a preview box, such a shape makes the drawing of one picture take gigabytes.
  static constexpr long long kMaxAspect = 20;
  // Decoded pictures with a longer side are scaled down to it (keeping their shape), so that the
  // texture, the off-screen drawing and the JPEG written from them stay small.
  static constexpr int kKeptSide = 4096;
  // Files above this size are refused before they are read.
  static constexpr std::size_t kMaxFileBytes = 256u * 1024u * 1024u;

  enum class Chooser {
    // The system's file chooser when one is found, else a dropped file.
    kSystem,
    // Only a dropped file or a script's answer (headless runs and tests).
    kNone,
  };

  static ImagePicker* getInstance();

  // Remembers the delegate and opens the picker. An open picker is answered first with nothing, so
  // that every delegate hears exactly once.
  void pickImage(ImagePickerDelegate* delegate);
  // Tells the delegate, when one is set, and closes the picker. `texture` may be nullptr.
  void finishImage(eng::Texture2D* texture);

  // The host's result: the encoded bytes of the chosen picture, or nullptr when the player cancelled.
  // May be called on any thread; the answer reaches the delegate on the main thread.
  void hostResult(const unsigned char* data, std::size_t length);
  // Answers the open picker with the contents of a file (a dropped file, a script). False, with the
  // reason in `lastMessage()`, when no picker is open or the file cannot be read; a file that is not
  // a usable picture closes the picker with nothing.
  bool answerWithFile(const std::string& path);
  // Closes the open picker with nothing (a script's "pick none"). False when none is open.
  bool cancel();

  bool isOpen() const { return open_.load(); }
  void setChooser(Chooser chooser) { chooser_ = chooser; }
  Chooser chooser() const { return chooser_; }
  // Why the last picture was refused or the last answer failed ("" when it was accepted).
  std::string lastMessage() const;

  // Checks encoded picture bytes and decodes them: nullptr, with `why` set, for bytes that are not a
  // readable picture or one above kMaxPixels or kMaxSide. A picture with a side above kKeptSide comes
  // back scaled down to fit. The caller owns the returned image (release it).
  static eng::Image* decodePicture(const unsigned char* data, std::size_t length, std::string& why);
  // The image scaled down (averaging) so that neither side exceeds `maxSide`; the image itself when
  // it already fits. The caller owns the result (release it, and the input when they differ).
  static eng::Image* scaledToFit(eng::Image* image, int maxSide);
  // The pixel size written in a PNG or JPEG header, without decoding; false for other formats.
  static bool headerSize(const unsigned char* data, std::size_t length, long long& width, long long& height);

 private:
  ImagePicker() = default;
  void openSystemChooser();
  void deliver(eng::Image* image, unsigned generation);
  void setMessage(const std::string& message);
  void installDropWatch();

  ImagePickerDelegate* delegate_ = nullptr;
  std::atomic<bool> open_{false};
  // Counts openings, so that a late answer of an earlier picker is dropped.
  std::atomic<unsigned> generation_{0};
  Chooser chooser_ = Chooser::kSystem;
  mutable std::mutex messageMutex_;
  std::string message_;
  bool dropWatchInstalled_ = false;
};
