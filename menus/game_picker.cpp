#include "menus/game_picker.h"

#include <array>
#include <cstring>
#include <utility>

namespace game_picker {

namespace {

constexpr int kCatalogueSize = 54;

// The preview picture of each catalogue game; unsupported entries and games without a picture of
// their own share one.
constexpr std::array<int, kCatalogueSize> kPictureNumbers = {
    0,  1, 2,  3, 4,  5,  6,  7,  40, 8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 39, 19, 20, 21, 38, 22, 23,
    24, 0, 26, 0, 28, 29, 30, 31, 32, 34, 35, 36, 37, 41, 63, 64, 65, 66, 54, 55, 56, 57, 58, 43, 68, 33, 10};

const char* safeName(const NameOf& nameOf, int game) {
  const char* name = nameOf(game);
  return name ? name : "";
}

// The text for a count: none, one, or the number.
std::string counted(int n, const char* none, const char* once, const char* verb) {
  if (n == 0) return none;
  if (n == 1) return once;
  return std::string(verb) + " " + std::to_string(n) + " times";
}

}  // namespace

int pictureNumberForGame(int game) {
  if (game < 0 || game >= kCatalogueSize) return 0;
  return kPictureNumbers[static_cast<std::size_t>(game)];
}

std::vector<int> offeredGames(const NameOf& nameOf) {
  std::vector<int> games;
  for (int g = 0; g < kCatalogueSize; ++g) {
    const char* name = safeName(nameOf, g);
    // An empty name is no game either.
    if (name[0] != '\0' && name[0] != 'x') games.push_back(g);
  }
  return games;
}

bool sortGames(std::vector<int>& order, const NameOf& nameOf, const IsFavourite& isFavourite) {
  bool anySwap = false;
  for (bool swapped = true; swapped;) {
    swapped = false;
    for (std::size_t i = 0; i + 1 < order.size(); ++i) {
      const int a = order[i];
      const int b = order[i + 1];
      const bool favA = isFavourite(a);
      const bool favB = isFavourite(b);
      const bool swap =
          (favB && !favA) || (favA == favB && std::strcmp(safeName(nameOf, a), safeName(nameOf, b)) > 0);
      if (swap) {
        std::swap(order[i], order[i + 1]);
        swapped = true;
        anySwap = true;
      }
    }
  }
  return anySwap;
}

std::string playedText(int finished) {
  return counted(finished, "Haven't Played Yet", "Played Once", "Played");
}

std::string highScoreText(int highScore) {
  if (highScore == 0) return "";
  return "High Score - " + std::to_string(highScore);
}

std::string winsText(int wins) {
  return counted(wins, "Never won", "Won once", "Won");
}

std::string lossesText(int losses) {
  return counted(losses, "Never lost", "Lost once", "Lost");
}

float scrollPercentForRow(int row, int rows) {
  if (rows <= 0) return 0;
  const float step = 100.0f / static_cast<float>(rows);
  float percent = static_cast<float>(row + 1) * step;
  // Rows in the upper half are brought to the top edge, the others to the bottom edge.
  if (row < rows / 2) percent -= step;
  return percent;
}

std::string joinedNames(const std::vector<int>& order, const NameOf& nameOf) {
  std::string out;
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (i) out += '|';
    out += safeName(nameOf, order[i]);
  }
  return out;
}

}  // namespace game_picker
