/*
 * Lets the player choose a picture and hands the delegate a texture, or null when there is none.
 * pickImage opens one of several sources: the host's picker, the browser's file input, a chooser
 * program on its own thread, or files dropped on the window. Whatever the source, the bytes are
 * checked, decoded and scaled by decodePicture, and deliver then moves the result to the main
 * thread, where finishImage tells the delegate. open_ and generation_ tie an answer to the picker
 * it was meant for, and the last message sits behind a mutex because other threads set it.
 */
#include "platform/image_picker.h"

#include <SDL.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>
#include <vector>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "engine/engine.h"

extern char** environ;

namespace {

constexpr unsigned char kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// Signature (8 bytes), chunk length (4), chunk type (4), width (4) and height (4): the size fields
// end at byte 24.
constexpr std::size_t kPngSizeEnd = 24;
constexpr std::size_t kJpegSofBytes = 9;
constexpr const char* kChooserProgram = "zenity";
constexpr std::size_t kMaxChooserOutput = 64 * 1024;

// `bytes` may be at most 4, the width of the result; 05 00 read as two bytes gives 1280.
unsigned readBigEndian(const unsigned char* p, int bytes) {
  unsigned v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
  return v;
}

bool pngSize(const unsigned char* d, std::size_t n, long long& w, long long& h) {
  if (n < kPngSizeEnd || std::memcmp(d, kPngSignature, sizeof kPngSignature) != 0) return false;
  // The header chunk must come first in a PNG, so its type is expected right after the signature
  // and the chunk length.
  if (std::memcmp(d + 12, "IHDR", 4) != 0) return false;
  w = readBigEndian(d + 16, 4);
  h = readBigEndian(d + 20, 4);
  return true;
}

// Walks the JPEG markers up to the first start-of-frame, which carries the picture's size.
bool jpegSize(const unsigned char* d, std::size_t n, long long& w, long long& h) {
  if (n < 4 || d[0] != 0xFF || d[1] != 0xD8) return false;
  std::size_t at = 2;
  // Four bytes are needed for each step: two for the marker and two for the length that may
  // follow.
  while (at + 4 <= n) {
    if (d[at] != 0xFF) return false;
    const unsigned char marker = d[at + 1];
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // markers without a length
      at += 2;
      continue;
    }
    if (marker == 0xD9 || marker == 0xDA) return false;  // end of picture, or data before any frame
    const unsigned length = readBigEndian(d + at + 2, 2);
    // The length counts its own two bytes, so a smaller value is malformed.
    if (length < 2) return false;
    // C4, C8 and CC lie within the range but do not start a frame, so they are skipped by length
    // like other segments.
    const bool startOfFrame =
        marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (startOfFrame) {
      if (at + 2 + kJpegSofBytes > n) return false;
      // Height is stored before width. The last byte read here is d[at + 8], which the bound above
      // covers.
      h = readBigEndian(d + at + 5, 2);
      w = readBigEndian(d + at + 7, 2);
      return true;
    }
    // The length leaves out the two marker bytes: a segment at 2 with length 16 puts the next
    // marker at 20.
    at += 2 + length;
  }
  return false;
}

bool onPath(const char* program) {
  const char* path = std::getenv("PATH");
  if (!path) return false;
  std::string dirs(path);
  std::size_t start = 0;
  while (start <= dirs.size()) {
    const std::size_t end = dirs.find(':', start);
    const std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // Empty entries are passed over, so in "/usr/bin::/bin" only the two named directories are
    // tried.
    if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return false;
}

bool hasDisplay() {
  // A variable that is set but empty counts as no display.
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wayland && *wayland);
}

// Reads a whole file, refusing one above `limit` bytes. False with `why` set when it cannot be read.
bool readFile(const std::string& path, std::size_t limit, std::vector<unsigned char>& out, std::string& why) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) {
    why = "there is no file " + path;
    return false;
  }
  // Directories and devices are refused before opening; opening a named pipe could wait for a
  // writer that does not come.
  if (!S_ISREG(st.st_mode)) {
    why = path + " is not a file";
    return false;
  }
  if (static_cast<unsigned long long>(st.st_size) > limit) {
    why = path + " is too large to be a picture the game can use";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    why = "cannot read " + path;
    return false;
  }
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) {
    why = "cannot read " + path;
    return false;
  }
  return true;
}

// Runs the file chooser and answers with the path it printed, or "" when the player cancelled or it
// could not run. The arguments go straight to the program; no shell sees them.
std::string runChooser() {
  int fds[2];
  if (pipe(fds) != 0) return "";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addclose(&actions, fds[1]);
  std::vector<std::string> args = {
      kChooserProgram, "--file-selection", "--title=Choose a picture",
      "--file-filter=Pictures | *.png *.jpg *.jpeg *.PNG *.JPG *.JPEG *.bmp *.gif *.webp"};
  // These pointers reach into the strings of `args`, which must stay unchanged until the spawn is
  // done. The list ends with a null pointer, as the spawn call requires.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, kChooserProgram, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's copy of the write end has to be closed, or the read loop below would never see
  // the end of the output.
  close(fds[1]);
  std::string output;
  if (spawned == 0) {
    char buf[4096];
    for (ssize_t got; (got = read(fds[0], buf, sizeof buf)) > 0;) {
      // Reading goes on after the cap so the chooser cannot block on a full pipe; the surplus is
      // thrown away. The test comes before the append, so the text can exceed the cap by less than
      // one buffer.
      if (output.size() < kMaxChooserOutput) output.append(buf, static_cast<std::size_t>(got));
    }
  }
  close(fds[0]);
  if (spawned != 0) return "";
  int status = 0;
  // Collects the ended child, which would otherwise remain as a zombie, and gets the exit status
  // that tells a choice from a cancel.
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "";
  while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.pop_back();
  return output;
}

// The watch stays installed between pickers, so a file dropped while none is open is ignored. SDL
// disregards the return value of an event watch.
int dropWatch(void* userData, SDL_Event* event) {
  if (event->type != SDL_DROPFILE || !event->drop.file) return 1;
  auto* picker = static_cast<ImagePicker*>(userData);
  if (picker->isOpen() && !picker->answerWithFile(event->drop.file))
    std::fprintf(stderr, "tarrow-solitaire: %s\n", picker->lastMessage().c_str());
  // The engine's event loop frees the dropped file's name after the watchers have seen it.
  return 1;
}

}  // namespace

// The object is never destroyed, so the detached chooser thread and the SDL watch can go on
// holding its address.
ImagePicker* ImagePicker::getInstance() {
  static ImagePicker* picker = new ImagePicker();
  return picker;
}

std::string ImagePicker::lastMessage() const {
  std::lock_guard<std::mutex> lock(messageMutex_);
  return message_;
}

void ImagePicker::setMessage(const std::string& message) {
  std::lock_guard<std::mutex> lock(messageMutex_);
  message_ = message;
}

// False means only that the size could not be read from a PNG or JPEG header; decodePicture still
// tries to decode such data.
bool ImagePicker::headerSize(const unsigned char* data, std::size_t length, long long& width,
                             long long& height) {
  if (!data) return false;
  return pngSize(data, length, width, height) || jpegSize(data, length, width, height);
}

// Returns an image the caller must release, or null with `why` set to a message for the player.
eng::Image* ImagePicker::decodePicture(const unsigned char* data, std::size_t length, std::string& why) {
  if (!data || length == 0) {
    why = "the file is empty";
    return nullptr;
  }
  auto tooLarge = [&why](long long w, long long h) {
    const std::string size = "the picture is " + std::to_string(w) + " x " + std::to_string(h) + " pixels";
    if (w > kMaxSide || h > kMaxSide) {
      why = size + ", more than the " + std::to_string(kMaxSide) + " pixels a side the game accepts";
      return true;
    }
    // Both sides are at least 1 here. Multiplying the shorter side avoids the rounding of an
    // integer division, which would let slightly thinner shapes pass.
    if (std::max(w, h) > kMaxAspect * std::min(w, h)) {
      why =
          size + ", too long and thin a shape for the game (at most " + std::to_string(kMaxAspect) + " to 1)";
      return true;
    }
    if (w * h <= kMaxPixels) return false;
    why = size + ", more than the 50 megapixels the game accepts";
    return true;
  };
  // The size in the header is checked before anything is decoded.
  long long w = 0, h = 0;
  if (headerSize(data, length, w, h)) {
    if (w <= 0 || h <= 0) {
      why = "the file is not a picture the game can read";
      return nullptr;
    }
    if (tooLarge(w, h)) return nullptr;
  }
  auto* image = new eng::Image();
  if (!image->initWithImageData(data, length) || image->getWidth() <= 0 || image->getHeight() <= 0) {
    image->release();
    why = "the file is not a picture the game can read";
    return nullptr;
  }
  // Checked again on the decoded size, since formats without a header check arrive here
  // unmeasured.
  if (tooLarge(image->getWidth(), image->getHeight())) {
    image->release();
    return nullptr;
  }
  eng::Image* kept = scaledToFit(image, kKeptSide);
  // scaledToFit may return the same image, a new one or null; in the last two cases the original
  // is no longer needed.
  if (kept != image) image->release();
  if (!kept)
    why = "the picture could not be scaled down";
  else
    why.clear();
  return kept;
}

// Returns `image` itself when it already fits, otherwise a new image owned by the caller, or null
// if that cannot be made. The argument is not released here.
eng::Image* ImagePicker::scaledToFit(eng::Image* image, int maxSide) {
  const int w = image->getWidth();
  const int h = image->getHeight();
  if (maxSide <= 0 || (w <= maxSide && h <= maxSide)) return image;
  const double factor = static_cast<double>(maxSide) / std::max(w, h);
  // Rounded to the nearest pixel and held between 1 and maxSide: 5000 x 1 with maxSide 1000
  // becomes 1000 x 1, although the height alone would round to 0.
  const int tw = std::max(1, std::min(maxSide, static_cast<int>(w * factor + 0.5)));
  const int th = std::max(1, std::min(maxSide, static_cast<int>(h * factor + 0.5)));
  auto* out = new eng::Image();
  if (!out->initWithSize(tw, th)) {
    out->release();
    return nullptr;
  }
  // Every target pixel is the average of the source pixels it covers.
  const unsigned char* src = image->getData();
  unsigned char* dst = out->getData();
  for (int y = 0; y < th; ++y) {
    // Target row y covers source rows y0 up to but not including y1. With 5 rows scaled to 2 these
    // are rows 0-1 and 2-4, so no row is missed or used twice. The product is taken in 64 bits to
    // avoid overflow.
    const int y0 = static_cast<int>(static_cast<long long>(y) * h / th);
    const int y1 = std::max(y0 + 1, static_cast<int>(static_cast<long long>(y + 1) * h / th));
    for (int x = 0; x < tw; ++x) {
      const int x0 = static_cast<int>(static_cast<long long>(x) * w / tw);
      const int x1 = std::max(x0 + 1, static_cast<int>(static_cast<long long>(x + 1) * w / tw));
      unsigned long long sum[4] = {0, 0, 0, 0};
      for (int sy = y0; sy < y1; ++sy) {
        const unsigned char* row = src + (static_cast<std::size_t>(sy) * w + x0) * 4;
        for (int sx = x0; sx < x1; ++sx, row += 4)
          for (int c = 0; c < 4; ++c) sum[c] += row[c];
      }
      // Not zero, because y1 and x1 are held at least one past their starts.
      const unsigned long long n = static_cast<unsigned long long>(y1 - y0) * (x1 - x0);
      unsigned char* p = dst + (static_cast<std::size_t>(y) * tw + x) * 4;
      // Adding half the divisor rounds to nearest: a sum of 10 over 4 pixels gives 3, not 2.
      for (int c = 0; c < 4; ++c) p[c] = static_cast<unsigned char>((sum[c] + n / 2) / n);
    }
  }
  return out;
}

void ImagePicker::pickImage(ImagePickerDelegate* delegate) {
  // The picker still open is ended first, while delegate_ is still its own delegate, so that one
  // hears a null result.
  if (open_.load()) finishImage(nullptr);
  delegate_ = delegate;
  // Makes answers still on their way for an earlier picker stale; deliver compares this number. It
  // and open_ are set before a source is opened, since an answer may come quickly.
  ++generation_;
  open_ = true;
  setMessage("");
  if (chooser_ == Chooser::kHost) {
    // Without an opener, or when it fails, no answer will follow, so the delegate is told now.
    if (!hostOpener_ || !hostOpener_()) finishImage(nullptr);
    return;
  }
#ifdef __EMSCRIPTEN__
  // In the page the browser's file input chooses; its bytes come back through hostResult
  // (tarrow_picked_file in web/page_hooks.cpp), a cancel as no bytes.
  if (chooser_ == Chooser::kSystem) {
    EM_ASM({
      const input = document.createElement('input');
      input.type = 'file';
      input.accept = 'image/png,image/jpeg';
      const give = (bytes) => {
        if (!bytes) {
          Module._tarrow_picked_file(0, 0);
          return;
        }
        const ptr = Module._malloc(bytes.length);
        HEAPU8.set(bytes, ptr);
        Module._tarrow_picked_file(ptr, bytes.length);
        Module._free(ptr);
      };
      input.addEventListener('cancel', () => give(null));
      input.addEventListener('change', () => {
        const file = input.files && input.files[0];
        if (!file) { give(null); return; }
        file.arrayBuffer().then((b) => give(new Uint8Array(b)), () => give(null));
      });
      input.click();
    });
    return;
  }
#endif
  if (chooser_ == Chooser::kSystem && hasDisplay() && onPath(kChooserProgram)) {
    openSystemChooser();
    return;
  }
  // Reached without a usable chooser program or display, or when a different chooser is set; the
  // picker then stays open until a file is dropped or it is answered otherwise.
  installDropWatch();
  if (chooser_ == Chooser::kSystem)
    std::fprintf(stderr, "tarrow-solitaire: drop a picture file on the window to use it\n");
}

void ImagePicker::installDropWatch() {
  // A second watch would handle every drop twice.
  if (dropWatchInstalled_) return;
  dropWatchInstalled_ = true;
  SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
  SDL_AddEventWatch(dropWatch, this);
}

void ImagePicker::openSystemChooser() {
  // Taken before the thread starts, so a picture chosen after the picker was reopened carries the
  // old number and is dropped.
  const unsigned generation = generation_.load();
  // The chooser blocks until the player answers, so it runs beside the main loop; the picture is
  // read and decoded there as well.
  std::thread([this, generation] {
    const std::string path = runChooser();
    if (path.empty()) {
      deliver(nullptr, generation);
      return;
    }
    std::vector<unsigned char> bytes;
    std::string why;
    eng::Image* image = nullptr;
    if (readFile(path, kMaxFileBytes, bytes, why)) image = decodePicture(bytes.data(), bytes.size(), why);
    if (!image) {
      setMessage(why);
      std::fprintf(stderr, "tarrow-solitaire: the picture was not used: %s\n", why.c_str());
    }
    // Sent even without an image, so a failed read or decode still closes the picker.
    deliver(image, generation);
  }).detach();
}

// Null data means a cancel and leaves the message alone; data that cannot be decoded sets the
// message and delivers null. The bytes are used only during the call. The generation is read
// before decoding, so a picker opened meanwhile does not receive this picture.
void ImagePicker::hostResult(const unsigned char* data, std::size_t length) {
  const unsigned generation = generation_.load();
  if (!data) {
    deliver(nullptr, generation);
    return;
  }
  std::string why;
  eng::Image* image = decodePicture(data, length, why);
  if (!image) {
    setMessage(why);
    std::fprintf(stderr, "tarrow-solitaire: the picture was not used: %s\n", why.c_str());
  }
  deliver(image, generation);
}

// False means nothing was delivered, and after an unreadable file the picker stays open for
// another try. True means the bytes were handed on, even if they turn out not to be a picture;
// hostResult reports that itself.
bool ImagePicker::answerWithFile(const std::string& path) {
  if (!open_.load()) {
    setMessage("no picture is being chosen");
    return false;
  }
  std::vector<unsigned char> bytes;
  std::string why;
  if (!readFile(path, kMaxFileBytes, bytes, why)) {
    setMessage(why);
    return false;
  }
  hostResult(bytes.data(), bytes.size());
  return true;
}

bool ImagePicker::cancel() {
  if (!open_.load()) {
    setMessage("no picture is being chosen");
    return false;
  }
  hostResult(nullptr, 0);
  return true;
}

// Takes over the caller's reference to `image` and releases it on each path of the queued task. It
// may be called from the chooser thread, as only the queued part touches the texture and the
// delegate.
void ImagePicker::deliver(eng::Image* image, unsigned generation) {
  eng::Director::getInstance()->getScheduler()->runOnMainThread([this, image, generation] {
    // An answer for a picker that was closed or opened again meanwhile is dropped.
    if (generation != generation_.load() || !open_.load()) {
      if (image) image->release();
      return;
    }
    eng::Texture2D* texture = nullptr;
    if (image) {
      texture = new eng::Texture2D();
      if (!texture->initWithImage(image)) {
        texture->release();
        texture = nullptr;
      }
      image->release();
    }
    finishImage(texture);
    // Drops this method's reference after the delegate has returned, so a delegate that wants the
    // texture for longer must retain it during the call.
    if (texture) texture->release();
  });
}

void ImagePicker::finishImage(eng::Texture2D* texture) {
  // Cleared before the delegate is called, so the delegate can open a new picker from inside its
  // callback without that one being taken for still open.
  open_ = false;
  if (delegate_) delegate_->didFinishPickingWithResult(texture);
}
