// The bitmap font file agrees with its page image and covers the characters the labels show; the sounds are
// valid PCM files of a sensible length, and the three deal sounds differ.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <sstream>

#include "resource_files.hpp"

namespace arttest {
namespace {

// "key=value key="quoted value"" pairs of one line of the text font format.
std::map<std::string, std::string> fields(const std::string& line) {
  std::map<std::string, std::string> out;
  // Starting at the first space skips the tag: "char id=65 x=10" gives id and x. A line without a
  // space gives an empty map.
  size_t i = line.find(' ');
  while (i != std::string::npos && i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    const size_t eq = line.find('=', i);
    if (eq == std::string::npos) break;
    const std::string key = line.substr(i, eq - i);
    size_t end;
    if (eq + 1 < line.size() && line[eq + 1] == '"') {
      // A quoted value runs to the closing quote, so spaces inside it are kept.
      end = line.find('"', eq + 2);
      out[key] = line.substr(eq + 2, end - eq - 2);
      // With no closing quote, end is npos and must stay so: adding 1 would wrap to 0 and the loop
      // would start the line again without end.
      end = end == std::string::npos ? end : end + 1;
    } else {
      end = line.find(' ', eq);
      out[key] = line.substr(eq + 1, end == std::string::npos ? std::string::npos : end - eq - 1);
    }
    i = end;
  }
  return out;
}

struct FontFile {
  std::map<std::string, std::string> info, common, page;
  // -1 equals no possible count, so a file without a "chars" line fails the comparison.
  int declared_chars = -1;
  std::map<int, std::map<std::string, int>> chars;
};

FontFile read_font(const std::string& text) {
  FontFile f;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    const std::string tag = line.substr(0, line.find(' '));
    const auto kv = fields(line);
    if (tag == "info") f.info = kv;
    if (tag == "common") f.common = kv;
    if (tag == "page") f.page = kv;
    if (tag == "chars") f.declared_chars = std::stoi(kv.at("count"));
    if (tag == "char") {
      std::map<std::string, int> c;
      // Every value on a "char" line has to be a number; std::stoi throws on anything else and the
      // test fails.
      for (const auto& [k, v] : kv) c[k] = std::stoi(v);
      f.chars[c.at("id")] = c;
    }
  }
  return f;
}

TEST(GameFont, FileAgreesWithItsPageAndCoversTheLabels) {
  const std::string path = find_file("gamefont.fnt");
  ASSERT_FALSE(path.empty());
  const FontFile font = read_font(*read_file(path));
  ASSERT_FALSE(font.common.empty());
  ASSERT_EQ(font.page.at("id"), "0");
  // A glyph id listed twice is stored once, so duplicates show up here as a smaller count.
  ASSERT_EQ(font.declared_chars, static_cast<int>(font.chars.size()));
  EXPECT_EQ(font.info.at("bold"), "1");
  const int line_height = std::stoi(font.common.at("lineHeight"));
  const int base = std::stoi(font.common.at("base"));
  EXPECT_GT(line_height, 0);
  EXPECT_GT(base, 0);
  EXPECT_LE(base, line_height);
  EXPECT_EQ(font.common.at("pages"), "1");

  const std::string page_path = find_file(font.page.at("file"));
  ASSERT_FALSE(page_path.empty()) << font.page.at("file");
  const auto page = decode_png(page_path);
  ASSERT_TRUE(page.has_value());
  // Glyph positions are pixels on the page, so the declared size has to be that of the image.
  EXPECT_EQ(std::stoi(font.common.at("scaleW")), page->width);
  EXPECT_EQ(std::stoi(font.common.at("scaleH")), page->height);

  std::string wanted = " $,:.-+0123456789";
  for (char c = 'A'; c <= 'Z'; ++c) wanted += c;
  for (char c = 'a'; c <= 'z'; ++c) wanted += c;
  for (char c : wanted) {
    const auto it = font.chars.find(static_cast<unsigned char>(c));
    ASSERT_NE(it, font.chars.end()) << "no glyph for '" << c << "'";
    const auto& g = it->second;
    EXPECT_GT(g.at("xadvance"), 0) << c;
    // The space needs only an advance; it has nothing to draw.
    if (c == ' ') continue;
    const int x = g.at("x");
    const int y = g.at("y");
    const int w = g.at("width");
    const int h = g.at("height");
    // These stop the test on failure, since the pixel loop below reads the image at these
    // positions.
    ASSERT_GT(w, 0) << c;
    ASSERT_GT(h, 0) << c;
    ASSERT_LE(x + w, page->width) << c;
    ASSERT_LE(y + h, page->height) << c;
    EXPECT_GE(g.at("yoffset"), 0) << c << " would stick out above the line";
    // Letters such as g may hang below the line by a third of their height: with a line height of
    // 40 and a glyph 30 high, the bottom may reach 50.
    EXPECT_LE(g.at("yoffset") + h, line_height + h / 3) << c;
    // The glyph rectangle holds both the white face and the dark outline.
    int white = 0;
    int dark = 0;
    for (int py = y; py < y + h; ++py) {
      for (int px = x; px < x + w; ++px) {
        // Four bytes per pixel, row after row. The cast makes the multiplication use size_t rather
        // than int.
        const uint8_t* p = &page->rgba[(static_cast<size_t>(py) * page->width + px) * 4];
        // An alpha above 200 leaves out the soft edge pixels, which are neither clearly face nor
        // outline.
        if (p[3] > 200 && p[0] > 240 && p[1] > 240 && p[2] > 240) ++white;
        if (p[3] > 200 && p[0] < 60) ++dark;
      }
    }
    EXPECT_GT(white, 10) << c;
    EXPECT_GT(dark, 10) << c;
  }
  // Digits share one advance so that a running score does not jitter.
  for (char d = '1'; d <= '9'; ++d)
    EXPECT_EQ(font.chars.at(d).at("xadvance"), font.chars.at('0').at("xadvance"));
}

struct Wav {
  int format = 0, channels = 0, rate = 0, bits = 0;
  std::vector<int16_t> samples;
};

// Walks the chunks of a RIFF file, skipping those it does not know, and returns nothing if the
// header is wrong or a chunk runs past the end. Numbers are copied in the machine's byte order, so
// a little-endian machine is assumed.
std::optional<Wav> read_wav(const std::string& bytes) {
  auto u32 = [&](size_t at) {
    uint32_t v = 0;
    // Copied bytewise because the offset need not be aligned for the type.
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
  };
  auto u16 = [&](size_t at) {
    uint16_t v = 0;
    std::memcpy(&v, bytes.data() + at, 2);
    return v;
  };
  if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
    return std::nullopt;
  // The size in the header leaves out its own first 8 bytes.
  if (u32(4) + 8 != bytes.size()) return std::nullopt;
  Wav w;
  // The first chunk follows the 12-byte RIFF header. A "fmt " chunk of 16 bytes puts the next one
  // at 12 + 8 + 16 = 36 and its contents at 44.
  size_t at = 12;
  while (at + 8 <= bytes.size()) {
    const std::string id = bytes.substr(at, 4);
    const uint32_t size = u32(at + 4);
    if (at + 8 + size > bytes.size()) return std::nullopt;
    if (id == "fmt ") {
      w.format = u16(at + 8);
      w.channels = u16(at + 10);
      w.rate = static_cast<int>(u32(at + 12));
      w.bits = u16(at + 22);
    } else if (id == "data") {
      w.samples.resize(size / 2);
      std::memcpy(w.samples.data(), bytes.data() + at + 8, size / 2 * 2);
    }
    // Chunks begin at even offsets, so an odd size is followed by a padding byte: size 5 moves on
    // by 14.
    at += 8 + size + (size & 1);
  }
  return w;
}

TEST(Sounds, AreShortValidPcmAndDistinct) {
  struct Case {
    const char* name;
    double min_seconds, max_seconds;
  };
  const Case cases[] = {{"cards_deal0.wav", 0.03, 0.4},
                        {"cards_deal1.wav", 0.03, 0.4},
                        {"cards_deal2.wav", 0.03, 0.4},
                        {"click.wav", 0.01, 0.3},
                        {"winsound.wav", 0.4, 3.0}};
  std::vector<std::vector<int16_t>> deals;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = find_file(c.name);
    ASSERT_FALSE(path.empty());
    const auto wav = read_wav(*read_file(path));
    ASSERT_TRUE(wav.has_value()) << "not a well-formed WAV file";
    // Format 1 is uncompressed PCM, the only kind whose data can be read directly as samples.
    EXPECT_EQ(wav->format, 1);
    EXPECT_EQ(wav->bits, 16);
    EXPECT_EQ(wav->rate, 44100);
    EXPECT_TRUE(wav->channels == 1 || wav->channels == 2);
    // The samples of all channels are counted together: 44100 of them in stereo at 44100 Hz last
    // half a second.
    const double seconds = static_cast<double>(wav->samples.size()) / wav->channels / wav->rate;
    EXPECT_GE(seconds, c.min_seconds);
    EXPECT_LE(seconds, c.max_seconds);
    int peak = 0;
    for (int16_t s : wav->samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_GT(peak, 8000) << "too quiet";
    // A peak at the limit of 16 bits suggests cut-off waves; -32768 is caught too, as its absolute
    // value is taken as an int.
    EXPECT_LT(peak, 32767) << "clipped";
    // Stopping far from zero would be heard as a jump to silence.
    EXPECT_LT(std::abs(wav->samples.back()), 200) << "ends with a click";
    if (std::strncmp(c.name, "cards_deal", 10) == 0) deals.push_back(wav->samples);
  }
  ASSERT_EQ(deals.size(), 3u);
  // All three pairs are compared, because two unequal neighbours do not rule out that the first
  // and last match.
  EXPECT_NE(deals[0], deals[1]);
  EXPECT_NE(deals[1], deals[2]);
  EXPECT_NE(deals[0], deals[2]);
}

}  // namespace
}  // namespace arttest
