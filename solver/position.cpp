/*
 * Converts between the game's state string and the solver's Position. The text is a dash and a
 * redeal digit, then one nine-character record per card. readState checks the text against the
 * Table before handing a position out, and writeState produces the same form, so that positions
 * can be compared with the game as text.
 */
#include "solver/position.h"

#include <cstdio>

namespace solver {

namespace {

constexpr int kHeaderLength = 2;
// For example, "-03-017-1" puts the card with serial 17 face up on holder 3.
constexpr int kRecordLength = 9;
// Stands for unlimited redeals in the text; a Position holds -1 for it, and writeState turns a
// negative count back into this digit.
constexpr int kUnlimitedDigit = 9;

// Accepts plain digits only, so signs and spaces fail: "017" gives 0, 1, then 17. The caller must
// make sure that `width` characters exist.
bool digitsAt(const std::string& text, std::size_t at, std::size_t width, int& value) {
  value = 0;
  for (std::size_t k = 0; k < width; ++k) {
    const char c = text[at + k];
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

}  // namespace

int Table::cardCount() const {
  int n = 0;
  for (int c : copies) n += c;
  return n;
}

std::vector<int> Table::withRole(int role) const {
  std::vector<int> out;
  for (std::size_t i = 0; i < holders.size(); ++i)
    if (holders[i].role == role) out.push_back(static_cast<int>(i));
  return out;
}

bool Pile::operator==(const Pile& o) const {
  // Only the first `size` entries count; whatever lies beyond them is ignored.
  if (size != o.size) return false;
  for (int i = 0; i < size; ++i)
    if (at(i) != o.at(i)) return false;
  return true;
}

bool readState(const std::string& text, const Table& table, Position& out, std::string& error) {
  // The length is tested first, which also keeps the unsigned subtraction below from wrapping.
  if (text.size() < static_cast<std::size_t>(kHeaderLength) || text[0] != '-' || text[1] < '0' ||
      text[1] > '9') {
    error = "a state string starts with '-' and a digit";
    return false;
  }
  // Whole records let the loop read up to `at + 8` without further length checks. A 52-card deal
  // is 2 + 52 * 9 = 470 characters long.
  if ((text.size() - kHeaderLength) % kRecordLength != 0) {
    error = "the state string's length is not a header and whole 9-character records";
    return false;
  }
  const int records = static_cast<int>((text.size() - kHeaderLength) / kRecordLength);
  // With the total equal here and no serial allowed above its copies below, each card must appear
  // exactly as often as the deal holds it.
  if (records != table.cardCount()) {
    error = "the state string holds " + std::to_string(records) + " cards, the game deals " +
            std::to_string(table.cardCount());
    return false;
  }
  Position p;
  p.piles.resize(table.holders.size());
  const int digit = text[1] - '0';
  p.redealsLeft = digit == kUnlimitedDigit ? -1 : digit;
  std::array<int, 53> seen{};
  for (int r = 0; r < records; ++r) {
    const std::size_t at = kHeaderLength + static_cast<std::size_t>(r) * kRecordLength;
    int holder = 0, serial = 0, face = 0;
    if (text[at] != '-' || text[at + 3] != '-' || text[at + 7] != '-' || !digitsAt(text, at + 1, 2, holder) ||
        !digitsAt(text, at + 4, 3, serial) || !digitsAt(text, at + 8, 1, face) || face > 1) {
      error = "record " + std::to_string(r + 1) + " is not of the form -HH-SSS-F";
      return false;
    }
    if (holder >= static_cast<int>(table.holders.size()) ||
        table.holders[static_cast<std::size_t>(holder)].role == roles::kExcluded ||
        table.holders[static_cast<std::size_t>(holder)].kind == HolderKind::kOther) {
      error = "record " + std::to_string(r + 1) + " names holder " + std::to_string(holder) +
              ", which this game does not have";
      return false;
    }
    // The range test must come before the count, because the serial indexes both arrays.
    if (serial < 1 || serial > 52 ||
        ++seen[static_cast<std::size_t>(serial)] > table.copies[static_cast<std::size_t>(serial)]) {
      error = "record " + std::to_string(r + 1) + " names card " + std::to_string(serial) +
              (serial < 1 || serial > 52 ? ", which is no card" : " once more than the deal holds it");
      return false;
    }
    Pile& pile = p.pile(holder);
    if (pile.size >= Pile::kCapacity) {
      error = "holder " + std::to_string(holder) + " holds too many cards";
      return false;
    }
    // Records are pushed in text order, so a holder's first record becomes the bottom of its pile.
    pile.push(makeCard(serial, face == 1));
  }
  // `out` is written only here, so a failed read leaves the caller's position unchanged.
  out = std::move(p);
  return true;
}

std::string writeState(const Table& table, const Position& position) {
  std::string out = "-";
  const int left = position.redealsLeft;
  out += static_cast<char>('0' + (left < 0 ? kUnlimitedDigit : (left <= 9 ? left : 0)));
  for (std::size_t h = 0; h < position.piles.size(); ++h) {
    // readState rejects records that name an excluded holder, so none are written.
    if (h < table.holders.size() && table.holders[h].role == roles::kExcluded) continue;
    const Pile& pile = position.piles[h];
    for (int i = 0; i < pile.size; ++i) {
      char record[16];
      // Zero padding keeps the record at the fixed width that readState relies on.
      std::snprintf(record, sizeof record, "-%02d-%03d-%d", static_cast<int>(h), serialOf(pile.at(i)),
                    isFaceUp(pile.at(i)) ? 1 : 0);
      out += record;
    }
  }
  return out;
}

}  // namespace solver
