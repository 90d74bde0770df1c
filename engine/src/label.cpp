/*
 * Turns BMFont text descriptions into lookup tables and uses them to lay out and draw strings. A
 * font is parsed once and shared through a cache. A label splits its UTF-8 text into lines, then
 * turns each line into quads that pair a rectangle in label space with one on a font page. Setters
 * that affect layout mark the content dirty and rebuild these quads at once; drawing only
 * transforms, tints and submits them. Page textures are fetched at the first draw that needs them.
 * Without a usable font the same path produces plain boxes with fixed metrics.
 */
#include "engine/label.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <sstream>

#include "engine/file_utils.h"
#include "engine/renderer.h"
#include "engine/texture.h"
#include "internal.h"

namespace eng {

// --- BMFont -------------------------------------------------------------------------------------

namespace {

// Resolved path, or the requested name when nothing was found, to font; a null entry records a
// failed load. Being local to the function, the map exists from its first use, whatever the order
// of static initialisation.
std::map<std::string, std::shared_ptr<BMFont>>& fontCache() {
  static std::map<std::string, std::shared_ptr<BMFont>> cache;
  return cache;
}

// key=value pairs of one .fnt line; values may be quoted.
std::map<std::string, std::string> fields(const std::string& line) {
  std::map<std::string, std::string> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    std::size_t eq = line.find('=', i);
    std::size_t space = line.find_first_of(" \t", i);
    if (eq == std::string::npos) break;
    // The next '=' belongs to a later token, so this one has no value and is skipped. The blank
    // skip at the loop's top then moves past `space`, which guarantees progress.
    if (space != std::string::npos && space < eq) {
      i = space;
      continue;
    }
    std::string key = line.substr(i, eq - i);
    std::size_t v = eq + 1;
    std::string value;
    if (v < line.size() && line[v] == '"') {
      std::size_t close = line.find('"', v + 1);
      // An unclosed quote takes the rest of the line; `i` then ends up past the end and the loop
      // stops.
      if (close == std::string::npos) close = line.size();
      value = line.substr(v + 1, close - v - 1);
      i = close + 1;
    } else {
      // Stopping at '\r' too keeps the carriage return of a CRLF file out of the last value.
      std::size_t end = line.find_first_of(" \t\r", v);
      if (end == std::string::npos) end = line.size();
      value = line.substr(v, end - v);
      i = end;
    }
    out[key] = value;
  }
  return out;
}

// The fallback covers a missing key only; a value that is not a number comes out as 0 from atoi.
int intField(const std::map<std::string, std::string>& f, const char* key, int fallback = 0) {
  auto it = f.find(key);
  return it == f.end() ? fallback : std::atoi(it->second.c_str());
}

// The lead byte gives the number of continuation bytes, each adding six bits: E2 82 AC starts as
// 0x2, becomes 0x82, then 0x20AC. Broken input yields U+FFFD instead of failing, so layout always
// gets a result.
std::vector<std::uint32_t> decodeUtf8(const std::string& s) {
  std::vector<std::uint32_t> out;
  for (std::size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    std::uint32_t cp = c;
    int extra = 0;
    if (c >= 0xF0) {
      cp = c & 0x07, extra = 3;
    } else if (c >= 0xE0) {
      cp = c & 0x0F, extra = 2;
    } else if (c >= 0xC0) {
      cp = c & 0x1F, extra = 1;
    } else if (c >= 0x80) {
      cp = 0xFFFD;  // stray continuation byte
    }
    ++i;
    for (int k = 0; k < extra; ++k, ++i) {
      // `i` stays on the offending byte, so it is read again as the start of the next character
      // and not swallowed.
      if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
        cp = 0xFFFD;
        break;
      }
      cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
    }
    out.push_back(cp);
  }
  return out;
}

// Stand-in metrics when the font is missing: boxes of this size.
constexpr float kMissingGlyphWidth = 12, kMissingGlyphHeight = 20, kMissingAdvance = 14;

}  // namespace

// Binary search, which relies on parse having sorted the table by code point. The pointer refers
// into the font's own vector and lives no longer than the font.
const BMFont::Glyph* BMFont::glyph(std::uint32_t codePoint) const {
  auto it = std::lower_bound(glyphs.begin(), glyphs.end(), codePoint,
                             [](const auto& g, std::uint32_t cp) { return g.first < cp; });
  return (it != glyphs.end() && it->first == codePoint) ? &it->second : nullptr;
}

int BMFont::kerning(std::uint32_t first, std::uint32_t second) const {
  if (kernings.empty()) return 0;
  // Same packing as in parse: first character in the high 32 bits, second in the low. For 'A'
  // (0x41) and 'V' (0x56) the key is 0x4100000056.
  std::uint64_t key = (static_cast<std::uint64_t>(first) << 32) | second;
  auto it = std::lower_bound(kernings.begin(), kernings.end(), key,
                             [](const auto& k, std::uint64_t v) { return k.first < v; });
  return (it != kernings.end() && it->first == key) ? it->second : 0;
}

// Reads one record per line and ignores kinds it does not know. Records may come in any order,
// since the tables are sorted only at the end. Page file names are taken relative to `directory`.
std::shared_ptr<BMFont> BMFont::parse(const std::string& text, const std::string& directory) {
  auto font = std::make_shared<BMFont>();
  std::istringstream in(text);
  std::string line;
  bool sawCommon = false;
  while (std::getline(in, line)) {
    std::size_t sp = line.find(' ');
    std::string kind = line.substr(0, sp);
    auto f = fields(sp == std::string::npos ? "" : line.substr(sp + 1));
    if (kind == "info") {
      font->face = f["face"];
      // The size can be negative in the file; only its magnitude is used.
      font->size = std::abs(intField(f, "size"));
    } else if (kind == "common") {
      sawCommon = true;
      font->lineHeight = intField(f, "lineHeight");
      font->base = intField(f, "base");
      font->scaleW = intField(f, "scaleW");
      font->scaleH = intField(f, "scaleH");
    } else if (kind == "page") {
      std::size_t id = static_cast<std::size_t>(std::max(0, intField(f, "id")));
      // Page ids index the vector directly, so pages may be listed out of order; a skipped id
      // leaves an empty path.
      if (font->pages.size() <= id) font->pages.resize(id + 1);
      font->pages[id] = directory + f["file"];
    } else if (kind == "char") {
      Glyph g;
      g.x = intField(f, "x");
      g.y = intField(f, "y");
      g.width = intField(f, "width");
      g.height = intField(f, "height");
      g.xOffset = intField(f, "xoffset");
      g.yOffset = intField(f, "yoffset");
      g.xAdvance = intField(f, "xadvance");
      g.page = intField(f, "page");
      // A char without an id is stored as 0xFFFFFFFF, a value decodeUtf8 cannot produce, so no
      // text ever selects it.
      font->glyphs.emplace_back(static_cast<std::uint32_t>(intField(f, "id", -1)), g);
    } else if (kind == "kerning") {
      std::uint64_t key = (static_cast<std::uint64_t>(intField(f, "first")) << 32) |
                          static_cast<std::uint32_t>(intField(f, "second"));
      font->kernings.emplace_back(key, intField(f, "amount"));
    }
  }
  // Later code builds on these checks: a font that exists has a positive line height, at least one
  // glyph and at least one page.
  if (!sawCommon || font->lineHeight <= 0 || font->glyphs.empty() || font->pages.empty()) return nullptr;
  std::sort(font->glyphs.begin(), font->glyphs.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  // Pairs order by key, then by amount, so for a pair listed twice the lookup finds the smaller
  // amount.
  std::sort(font->kernings.begin(), font->kernings.end());
  // Label divides by the nominal size, so it must not stay zero.
  if (font->size == 0) font->size = font->lineHeight;
  return font;
}

// Returns null for a font that is missing or malformed; labels accept that and draw boxes. A
// malformed file stays null under its path until clearCache, even if it is corrected on disk.
std::shared_ptr<BMFont> BMFont::load(const std::string& fontFile) {
  std::string full = FileUtils::getInstance()->fullPathForFilename(fontFile);
  auto& cache = fontCache();
  if (auto it = cache.find(full.empty() ? fontFile : full); it != cache.end()) return it->second;
  std::shared_ptr<BMFont> font;
  if (full.empty()) {
    logMessage("bitmap font not found: " + fontFile);
  } else {
    font = parse(FileUtils::getInstance()->getStringFromFile(full), FileUtils::directoryOf(full));
    if (!font) logMessage("bitmap font is malformed: " + full);
  }
  // Failures are cached too, so a missing font is reported once.
  cache[full.empty() ? fontFile : full] = font;
  return font;
}

// Labels hold their own shared pointers, so those in use keep their font; only later loads parse
// the file again.
void BMFont::clearCache() {
  fontCache().clear();
}

// --- Label ----------------------------------------------------------------------------------------

Label::Label() {
  anchorPoint_ = Vec2::ANCHOR_MIDDLE;
}

Label* Label::create() {
  return finishCreate(new Label());
}

// Gives a label even when the font cannot be loaded. Alignment and wrap width are stored without a
// layout of their own because setString follows and lays out with them.
Label* Label::createWithBMFont(const std::string& fontFile, const std::string& text, TextHAlignment alignment,
                               int maxLineWidth, const Vec2& imageOffset) {
  auto* label = new Label();
  label->setBMFontFilePath(fontFile, imageOffset);
  label->hAlignment_ = alignment;
  label->maxLineWidth_ = static_cast<float>(maxLineWidth);
  label->setString(text);
  label->autorelease();
  return label;
}

bool Label::setBMFontFilePath(const std::string& fontFile, const Vec2& imageOffset, float fontSize) {
  fontFile_ = fontFile;
  imageOffset_ = imageOffset;
  font_ = BMFont::load(fontFile);
  // These textures belong to the previous font. Emptying the list also makes draw fetch the new
  // pages, as a loaded font never has zero of them.
  for (Texture2D* t : pageTextures_)
    if (t) t->release();
  pageTextures_.clear();
  // Must come after `font_` is replaced, because the scale is relative to the new font's nominal
  // size. With no size given, the current scale carries over.
  if (fontSize > 0) setBMFontSize(fontSize);
  contentDirty_ = true;
  updateContent();
  return font_ != nullptr;
}

void Label::setBMFontSize(float size) {
  const float nominal = font_ ? static_cast<float>(font_->size) : kMissingGlyphHeight;
  // A font of nominal size 32 set to 48 gets scale 1.5. A size of zero or less returns to the
  // nominal size.
  fontScale_ = (size > 0 && nominal > 0) ? size / nominal : 1;
  contentDirty_ = true;
  updateContent();
}

float Label::getBMFontSize() const {
  const float nominal = font_ ? static_cast<float>(font_->size) : kMissingGlyphHeight;
  return nominal * fontScale_;
}

void Label::setString(const std::string& text) {
  if (text == text_ && !contentDirty_) return;
  text_ = text;
  contentDirty_ = true;
  updateContent();
}

void Label::setAlignment(TextHAlignment alignment) {
  setAlignment(alignment, vAlignment_);
}

void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
  hAlignment_ = h;
  vAlignment_ = v;
  contentDirty_ = true;
  updateContent();
}

// Zero, which negative values become, turns wrapping off. A width set through setDimensions takes
// precedence over this one.
void Label::setMaxLineWidth(float width) {
  maxLineWidth_ = std::max(0.0f, width);
  contentDirty_ = true;
  updateContent();
}

// Zero on a side means that side fits the text; a width above zero is also the wrapping width.
void Label::setDimensions(float width, float height) {
  dimensions_ = Size(std::max(0.0f, width), std::max(0.0f, height));
  contentDirty_ = true;
  updateContent();
}

void Label::setLineSpacing(float spacing) {
  lineSpacing_ = spacing;
  contentDirty_ = true;
  updateContent();
}

float Label::getLineHeight() const {
  return (font_ ? static_cast<float>(font_->lineHeight) : kMissingGlyphHeight) * fontScale_;
}

int Label::getStringNumLines() {
  updateContent();
  return numLines_;
}

// Needs no new layout: the colour is mixed in at draw time and is not stored in the quads.
void Label::setTextColor(const Color4B& color) {
  if (color != textColor_) markFrameChanged();
  textColor_ = color;
}

const Size& Label::getContentSize() const {
  updateContent();
  return contentSize_;
}

// Rebuilds lines, content size and quads when something changed. It is const because getters such
// as getContentSize call it to return current values.
void Label::updateContent() const {
  if (!contentDirty_) return;
  // Cleared before the work, so a nested call during the layout returns at once instead of
  // recursing.
  contentDirty_ = false;
  markFrameChanged();
  quads_.clear();
  const float s = fontScale_;
  const float lineHeight = getLineHeight();
  const float wrapWidth = dimensions_.width > 0 ? dimensions_.width : maxLineWidth_;

  // Scaled pen step of one character, including kerning against `prev`; a `prev` of 0 means no
  // kerning.
  auto advanceOf = [&](std::uint32_t cp, std::uint32_t prev) -> float {
    if (!font_) return kMissingAdvance * s;
    const BMFont::Glyph* g = font_->glyph(cp);
    float k = prev ? static_cast<float>(font_->kerning(prev, cp)) : 0;
    return (g ? static_cast<float>(g->xAdvance) : 0) * s + k * s;
  };

  // Break into lines of code points.
  std::vector<std::vector<std::uint32_t>> lines;
  std::vector<std::uint32_t> all = decodeUtf8(text_);
  std::vector<std::uint32_t> paragraph;
  // Greedy wrapping, word by word. With a wrap width of 100 and 10 per character, "hello world
  // foo" gives "hello" (adding " world" would reach 110) and then "world foo" (90).
  auto flushParagraph = [&]() {
    if (wrapWidth <= 0) {
      lines.push_back(paragraph);
      paragraph.clear();
      return;
    }
    std::vector<std::uint32_t> line;
    float lineWidth = 0;
    std::size_t i = 0;
    while (i < paragraph.size()) {
      // The next word and the spaces before it.
      std::size_t j = i;
      while (j < paragraph.size() && paragraph[j] == ' ') ++j;
      std::size_t k = j;
      while (k < paragraph.size() && paragraph[k] != ' ') ++k;
      float spaces = 0, word = 0;
      for (std::size_t n = i; n < j; ++n) spaces += advanceOf(' ', 0);
      for (std::size_t n = j; n < k; ++n) word += advanceOf(paragraph[n], n > j ? paragraph[n - 1] : 0);
      if (!line.empty() && lineWidth + spaces + word > wrapWidth) {
        lines.push_back(line);
        line.clear();
        lineWidth = 0;
        i = j;  // spaces at a break vanish
        spaces = 0;
      }
      if (line.empty() && word > wrapWidth) {
        // A word longer than the line is broken between letters.
        for (std::size_t n = j; n < k; ++n) {
          float a = advanceOf(paragraph[n], 0);
          // The check for an empty line lets a single letter wider than the limit still be placed.
          // A 25-letter word at 10 each and width 100 splits into 10, 10 and 5, and the last piece
          // stays open for the next word.
          if (!line.empty() && lineWidth + a > wrapWidth) {
            lines.push_back(line);
            line.clear();
            lineWidth = 0;
          }
          line.push_back(paragraph[n]);
          lineWidth += a;
        }
        i = k;
        continue;
      }
      for (std::size_t n = i; n < k; ++n) line.push_back(paragraph[n]);
      lineWidth += spaces + word;
      i = k;
    }
    // Pushed even when empty, so "a\n\nb" counts three lines and an empty string one.
    lines.push_back(line);
    paragraph.clear();
  };
  for (std::uint32_t cp : all) {
    if (cp == '\n') {
      flushParagraph();
    } else if (cp != '\r') {
      paragraph.push_back(cp);
    }
  }
  // The last paragraph has no newline to end it.
  flushParagraph();
  numLines_ = static_cast<int>(lines.size());

  auto widthOf = [&](const std::vector<std::uint32_t>& line) {
    float w = 0;
    std::size_t end = line.size();
    while (end > 0 && line[end - 1] == ' ') --end;  // trailing spaces do not count
    for (std::size_t n = 0; n < end; ++n) w += advanceOf(line[n], n ? line[n - 1] : 0);
    return w;
  };
  float widest = 0;
  std::vector<float> widths;
  for (const auto& line : lines) {
    widths.push_back(widthOf(line));
    widest = std::max(widest, widths.back());
  }
  // Spacing goes between lines only: three lines of 20 with spacing 4 make 68.
  const float textHeight = lines.empty() ? 0 : lines.size() * lineHeight + (lines.size() - 1) * lineSpacing_;
  const float W = dimensions_.width > 0 ? dimensions_.width : widest;
  const float H = dimensions_.height > 0 ? dimensions_.height : textHeight;
  auto* self = const_cast<Label*>(this);
  if (self->contentSize_ != Size(W, H)) {
    self->contentSize_ = Size(W, H);
    self->setTransformDirty();
  }

  // With H = 100 and 60 of text, the first line's top is at 100 for top alignment, 80 for centre
  // and 60 for bottom. Text taller than the box is not clipped.
  float top = H;  // y (up) of the first line's top
  if (vAlignment_ == TextVAlignment::CENTER) top = (H + textHeight) / 2;
  if (vAlignment_ == TextVAlignment::BOTTOM) top = textHeight;
  for (std::size_t li = 0; li < lines.size(); ++li) {
    const auto& line = lines[li];
    float x = 0;
    if (hAlignment_ == TextHAlignment::CENTER) x = (W - widths[li]) / 2;
    if (hAlignment_ == TextHAlignment::RIGHT) x = W - widths[li];
    const float lineTop = top - li * (lineHeight + lineSpacing_);
    for (std::size_t n = 0; n < line.size(); ++n) {
      const std::uint32_t cp = line[n];
      if (!font_) {
        if (cp != ' ') {
          // Page -1 matches no texture, which makes draw fill the box with a solid colour.
          quads_.push_back(Quad{
              Rect(x, lineTop - kMissingGlyphHeight * s, kMissingGlyphWidth * s, kMissingGlyphHeight * s),
              Rect(), -1});
        }
        x += kMissingAdvance * s;
        continue;
      }
      if (n > 0) x += font_->kerning(line[n - 1], cp) * s;
      const BMFont::Glyph* g = font_->glyph(cp);
      // Characters the font lacks show as '?'; if that is absent as well, they take no space.
      if (!g) g = font_->glyph('?');
      if (!g) continue;
      // Glyphs without an area, typically the space, move the pen but produce no quad.
      if (g->width > 0 && g->height > 0) {
        // Font offsets run down from the line's top while label y runs up. With lineTop 100, scale
        // 1, yOffset 4 and height 20, the glyph spans y 76 to 96.
        Rect dest(x + g->xOffset * s, lineTop - (g->yOffset + g->height) * s, g->width * s, g->height * s);
        // In unscaled page pixels; the image offset serves a font whose glyphs sit away from the
        // origin of the page image.
        Rect src(g->x + imageOffset_.x, g->y + imageOffset_.y, static_cast<float>(g->width),
                 static_cast<float>(g->height));
        quads_.push_back(Quad{dest, src, g->page});
      }
      x += g->xAdvance * s;
    }
  }
}

void Label::draw(Renderer* renderer, const AffineTransform& transform) {
  updateContent();
  if (displayedOpacity_ == 0 || quads_.empty()) return;
  const Color4B color(static_cast<std::uint8_t>(displayedColor_.r * textColor_.r / 255),
                      static_cast<std::uint8_t>(displayedColor_.g * textColor_.g / 255),
                      static_cast<std::uint8_t>(displayedColor_.b * textColor_.b / 255),
                      static_cast<std::uint8_t>(displayedOpacity_ * textColor_.a / 255));
  // A differing count means the pages have not been fetched yet. A page that fails stays null and
  // is not requested again until the font is set again.
  if (font_ && pageTextures_.size() != font_->pages.size()) {
    pageTextures_.assign(font_->pages.size(), nullptr);
    for (std::size_t i = 0; i < font_->pages.size(); ++i) {
      Texture2D* t = TextureCache::getInstance()->addImage(font_->pages[i]);
      // Held until the font is replaced or the label destroyed, each of which releases it once.
      if (t) t->retain();
      pageTextures_[i] = t;
    }
  }
  for (const Quad& q : quads_) {
    // Corners go bottom left, bottom right, top left, top right; the vertices below must keep this
    // order.
    Vec2 c[4] = {transform.apply(Vec2(q.dest.getMinX(), q.dest.getMinY())),
                 transform.apply(Vec2(q.dest.getMaxX(), q.dest.getMinY())),
                 transform.apply(Vec2(q.dest.getMinX(), q.dest.getMaxY())),
                 transform.apply(Vec2(q.dest.getMaxX(), q.dest.getMaxY()))};
    Texture2D* t = (q.page >= 0 && static_cast<std::size_t>(q.page) < pageTextures_.size())
                       ? pageTextures_[static_cast<std::size_t>(q.page)]
                       : nullptr;
    if (!t) {
      // Magenta marks a glyph whose page texture or font is missing, while still fading with the
      // label.
      renderer->drawSolidQuad(c, Color4B(255, 0, 255, color.a), blendFunc_);
      continue;
    }
    const float tw = static_cast<float>(t->getPixelsWide()), th = static_cast<float>(t->getPixelsHigh());
    const float u0 = q.src.getMinX() / tw, u1 = q.src.getMaxX() / tw;
    // Page rows count down from the top, so the smaller v belongs to the upper corners: y 64 and
    // height 32 on a page 256 high give 0.25 and 0.375.
    const float vTop = q.src.getMinY() / th, vBottom = q.src.getMaxY() / th;
    Vertex quad[4] = {{c[0], color, Vec2(u0, vBottom)},
                      {c[1], color, Vec2(u1, vBottom)},
                      {c[2], color, Vec2(u0, vTop)},
                      {c[3], color, Vec2(u1, vTop)}};
    renderer->drawQuad(t, quad, blendFunc_);
  }
}

}  // namespace eng

namespace eng {
// Gives back the references draw took; null entries are pages that failed to load.
Label::~Label() {
  for (Texture2D* t : pageTextures_)
    if (t) t->release();
}
}  // namespace eng
