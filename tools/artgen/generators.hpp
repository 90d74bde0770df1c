// Every generator of the resource set, one per kind of art. Each returns frames (or writes files) and is
// independent of the others, so they run on separate threads.
#pragma once

#include <string>
#include <vector>

#include "sheet.hpp"

namespace artgen {

// Menu bar: "ip_back.png", "ip_menu.png", "ip_hint_green.png", ...
std::vector<Frame> make_menu_bar_icons();
// Generic layout art: buttons, check boxes, slider, panels, rows (names in README.md).
std::vector<Frame> make_ui_elements();
// Dialog headers and banners: "banner_15.png", "ip_reset_stats.png", "ip_top_easy.png", "game_hi.png", ...
std::vector<Frame> make_dialog_art();
// The daily challenge screens' own pictures: "challenge_complete.png".
std::vector<Frame> make_challenge_art();

// Still wallpapers, 1920 x 1080, named as the game asks ("nighthawks.jpg", ...).
std::vector<Frame> make_still_wallpapers();
constexpr int kAnimationFrames = 25;
constexpr int kAnimationSheets = 5;
// Animated wallpaper frames "water%d.png" / "fly%d.png" for the given numbers of the loop
// 0 .. kAnimationFrames - 1, so that the sheets can be drawn in parallel. Firefly frames tell where they
// differ from the frame before them (Frame::changed_from).
std::vector<Frame> make_water_frames(const std::vector<int>& numbers);
std::vector<Frame> make_firefly_frames(const std::vector<int>& numbers);
// The wallpaper list previews "wp_<name>", made from the first frame or the still.
std::vector<Frame> make_wallpaper_previews(const std::vector<Frame>& stills, const Image& water0,
                                           const Image& fly0);
// Neutral "game_%d.png" pictures for every picture number the game picker uses.
std::vector<Frame> make_game_placeholders();
std::vector<int> game_picture_numbers();

// The bitmap font "gamefont.fnt" and its page "gamefont.png" in `dir`; also returns the page for review.
[[nodiscard]] bool write_bitmap_font(const std::string& dir, Image* page_out);

// The sounds into `dir`.
[[nodiscard]] bool write_sounds(const std::string& dir);

}  // namespace artgen
