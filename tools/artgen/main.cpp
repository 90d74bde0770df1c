// artgen: draws every picture, sound and font the game loads, deterministically, from code and system fonts.
//
//   artgen OUTDIR                     write the resources into OUTDIR/{atlases,particles,rules,res}
//   artgen --contact-sheet DIR        also (or only) write review sheets of everything into DIR
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "cards.hpp"
#include "contact_sheets.hpp"
#include "fonts.hpp"
#include "generators.hpp"
#include "png_writer.hpp"

namespace artgen {
namespace {

// The machine is shared; a handful of threads is enough to stay well inside the time budget.
constexpr unsigned kMaxThreads = 6;

bool make_dir(const std::string& path) {
  if (mkdir(path.c_str(), 0755) == 0 || errno == EEXIST) return true;
  std::fprintf(stderr, "artgen: cannot create %s: %s\n", path.c_str(), std::strerror(errno));
  return false;
}

}  // namespace

void usage() {
  std::fprintf(stderr,
               "usage: artgen OUTDIR [--contact-sheet DIR]\n"
               "       artgen --contact-sheet DIR\n");
}

namespace {

Sheet sheet_of(std::string name, std::vector<Frame> frames, int max_width = 4096, bool opaque = false) {
  Sheet s;
  s.name = std::move(name);
  s.frames = std::move(frames);
  s.max_width = max_width;
  s.opaque = opaque;
  return s;
}

// The interface pieces the table of a plain game (Klondike, Freecell, Spider, ...) draws without a dialog:
// the default back, the drop highlight, the felts of the common holders, the stock's count badges
// ("b00.png" ... "b99p.png") and everything named "ip_": the place mask and every state of the menu bar.
bool on_plain_table(const std::string& frame) {
  static const std::set<std::string> kTablePieces = {"newcardback.png", "card_highlight.png", "felt_a.png",
                                                     "felt_k.png",      "felt_02.png",        "felt_03.png",
                                                     "b99p.png"};
  const bool badge = frame.size() == 7 && frame[0] == 'b' &&
                     std::isdigit(static_cast<unsigned char>(frame[1])) &&
                     std::isdigit(static_cast<unsigned char>(frame[2]));
  return badge || kTablePieces.count(frame) > 0 || frame.rfind("ip_", 0) == 0;
}

void append(std::vector<Frame>& to, std::vector<Frame> from) {
  for (Frame& f : from) to.push_back(std::move(f));
}

// Runs the tasks on a few threads; each task is independent.
void run_parallel(std::vector<std::function<void()>>& tasks) {
  std::atomic<size_t> next{0};
  const unsigned n = std::max(1u, std::min(kMaxThreads, std::thread::hardware_concurrency()));
  std::vector<std::thread> workers;
  for (unsigned i = 0; i < n; ++i) {
    workers.emplace_back([&] {
      for (size_t t = next++; t < tasks.size(); t = next++) tasks[t]();
    });
  }
  for (std::thread& w : workers) w.join();
}

int run(const std::string& out_dir, const std::string& contact_dir) {
  if (!load_fonts()) return 1;
  const bool writing = !out_dir.empty();
  const std::string atlases = out_dir + "/atlases";
  const std::string res = out_dir + "/res";
  if (writing) {
    for (const std::string& d : {out_dir, atlases, res, out_dir + "/particles", out_dir + "/rules"}) {
      if (!make_dir(d)) return 1;
    }
  }
  if (!contact_dir.empty() && !make_dir(contact_dir)) return 1;

  // Every sheet is built by one task; the wallpaper previews need the wallpapers, so they come last.
  std::map<std::string, Sheet> sheets;
  std::mutex sheets_mutex;
  std::atomic<bool> failed{false};
  const bool timing = std::getenv("ARTGEN_TIMES") != nullptr;
  auto keep = [&](Sheet s) {
    const auto t0 = std::chrono::steady_clock::now();
    if (writing && !write_sheet(s, atlases)) failed = true;
    if (timing) {
      std::fprintf(stderr, "artgen: wrote %s in %.2f s\n", s.name.c_str(),
                   std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    std::lock_guard<std::mutex> lock(sheets_mutex);
    std::string name = s.name;
    sheets.emplace(std::move(name), std::move(s));
  };
  Image font_page;
  std::vector<std::function<void()>> tasks = {
      [&] { keep(sheet_of("ipcardshd", make_face_set(FaceSet::kAntique))); },
      [&] {
        std::vector<Frame> frames = make_face_set(FaceSet::kClassic);
        append(frames, make_face_set(FaceSet::kLargeIndex));
        keep(sheet_of("ipcards-classichd", std::move(frames)));
      },
      [&] { keep(sheet_of("ipcards-cleanhd", make_face_set(FaceSet::kLargePrint))); },
      [&] {
        // The easy-read set is split over two sheets: suits 0 and 1, then suits 2 and 3.
        std::vector<Frame> all = make_face_set(FaceSet::kEasyRead);
        std::vector<Frame> first(std::make_move_iterator(all.begin()),
                                 std::make_move_iterator(all.begin() + 26));
        std::vector<Frame> second(std::make_move_iterator(all.begin() + 26),
                                  std::make_move_iterator(all.end()));
        keep(sheet_of("easyreadHD-0", std::move(first)));
        keep(sheet_of("easyreadHD-1", std::move(second)));
      },
      [&] {
        std::vector<Frame> frames = make_card_chrome();
        append(frames, make_felts());
        append(frames, make_badges());
        append(frames, make_menu_bar_icons());
        // Page 0 holds only what the table of a plain game shows, so a new table decodes a small
        // texture; the other backs and felts are decoded when a game or a setting first shows one.
        for (Frame& f : frames)
          if (!on_plain_table(f.name)) f.page = 2;
        // Tallest first on a page six cards wide: the cards fill the first shelf, the buttons and badges
        // the shelves below, with little space left over.
        std::stable_sort(frames.begin(), frames.end(),
                         [](const Frame& a, const Frame& b) { return a.image.height() > b.image.height(); });
        // The dialogs' pieces are not on the table: a page of their own, decoded when a dialog opens.
        std::vector<Frame> dialogs = make_ui_elements();
        for (Frame& f : dialogs) f.page = 1;
        append(frames, std::move(dialogs));
        Sheet sheet = sheet_of("twuielementsHD", std::move(frames));
        const PageLayout six_cards{6 * (256 + 2 * kFramePadding), true};
        sheet.pages = {{0, six_cards}, {2, six_cards}};
        keep(std::move(sheet));
      },
      [&] {
        std::vector<Frame> frames = make_dialog_art();
        append(frames, make_challenge_art());
        keep(sheet_of("twextras", std::move(frames), 2048));
      },
      [&] { keep(sheet_of("twuigames", make_game_placeholders(), 2048)); },
      [&] {
        // A table shows one still wallpaper at a time: each is a page of its own, decoded alone.
        std::vector<Frame> frames = make_still_wallpapers();
        for (size_t i = 0; i < frames.size(); ++i) frames[i].page = static_cast<int>(i);
        keep(sheet_of("wallpapers", std::move(frames), 4096, true));
      },
      [&] {
        if (writing) {
          if (!write_bitmap_font(res, &font_page)) failed = true;
          if (!write_sounds(res)) failed = true;
        } else if (!write_bitmap_font("", &font_page)) {
          failed = true;
        }
      },
  };
  // Each animated wallpaper is spread over the sheets the game registers one after the other: sheet i
  // holds frames i, i + n, i + 2n, ... of the n sheets, so that a frame mostly sits at the same place of
  // its sheet as the frame before it does in another sheet of the same size, and the game can redraw only
  // what changed when it swaps them.
  for (int i = 0; i < kAnimationSheets; ++i) {
    std::vector<int> numbers;
    for (int n = i; n < kAnimationFrames; n += kAnimationSheets) numbers.push_back(n);
    tasks.emplace_back([&, i, numbers] {
      keep(sheet_of("forest-hd" + std::to_string(i), make_water_frames(numbers), 2048, true));
    });
    tasks.emplace_back([&, i, numbers] {
      keep(sheet_of("fly-hd" + std::to_string(i), make_firefly_frames(numbers), 2048, true));
    });
  }
  run_parallel(tasks);
  if (failed) return 1;

  // The previews are small copies of the finished wallpapers.
  keep(sheet_of(
      "ippreview",
      make_wallpaper_previews(sheets.at("wallpapers").frames, sheets.at("forest-hd0").frames.front().image,
                              sheets.at("fly-hd0").frames.front().image),
      2048));
  if (writing) {
    // The game also loads the frame over the player's picture as a plain image file.
    for (const Frame& f : sheets.at("twuielementsHD").frames) {
      if (f.name == "card6a.png" && !write_png(f.image, atlases + "/card6a.png")) return 1;
    }
  }
  if (!contact_dir.empty() && !write_contact_sheets(sheets, font_page, contact_dir)) return 1;
  return failed ? 1 : 0;
}

}  // namespace
}  // namespace artgen

int main(int argc, char** argv) {
  std::string out_dir;
  std::string contact_dir;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--contact-sheet") {
      if (i + 1 >= argc) {
        artgen::usage();
        return 2;
      }
      contact_dir = argv[++i];
    } else if (!arg.empty() && arg[0] != '-' && out_dir.empty()) {
      out_dir = arg;
    } else {
      artgen::usage();
      return 2;
    }
  }
  if (out_dir.empty() && contact_dir.empty()) {
    artgen::usage();
    return 2;
  }
  const auto start = std::chrono::steady_clock::now();
  const int status = artgen::run(out_dir, contact_dir);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (status == 0) std::fprintf(stderr, "artgen: done in %.1f s\n", seconds);
  return status;
}
