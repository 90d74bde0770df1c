// Bitmap-font labels. Fonts are text .fnt files (see engine/README.md) with their page images. The
// text is UTF-8; lines break at '\n' and, with a maximum line width, between words (a word longer
// than the line is broken between letters). Anchor (0.5, 0.5); content size = the laid-out text.
// A missing font prints one message naming the file and draws each glyph as a magenta box.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/node.h"

namespace eng {

class Texture2D;

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

// One parsed .fnt file; shared by every label using it.
struct BMFont {
  struct Glyph {
    int x = 0, y = 0, width = 0, height = 0;
    int xOffset = 0, yOffset = 0, xAdvance = 0;
    int page = 0;
  };
  std::string face;
  int size = 0;
  int lineHeight = 0;
  int base = 0;
  int scaleW = 0, scaleH = 0;
  std::vector<std::string> pages;                       // full paths of the page images
  std::vector<std::pair<std::uint32_t, Glyph>> glyphs;  // sorted by code point
  std::vector<std::pair<std::uint64_t, int>> kernings;  // (first << 32 | second) -> amount, sorted

  const Glyph* glyph(std::uint32_t codePoint) const;
  int kerning(std::uint32_t first, std::uint32_t second) const;
  // Parses .fnt text; `directory` is where page files are looked up. nullptr when malformed.
  static std::shared_ptr<BMFont> parse(const std::string& text, const std::string& directory);
  // Cached by resolved path; nullptr (with one message) when missing or malformed.
  static std::shared_ptr<BMFont> load(const std::string& fontFile);
  static void clearCache();
};

class Label : public Node {
 public:
  static Label* create();
  // `maxLineWidth` 0: no wrapping.
  static Label* createWithBMFont(const std::string& fontFile, const std::string& text,
                                 TextHAlignment alignment = TextHAlignment::LEFT, int maxLineWidth = 0,
                                 const Vec2& imageOffset = Vec2::ZERO);

  ~Label() override;
  bool setBMFontFilePath(const std::string& fontFile, const Vec2& imageOffset = Vec2::ZERO,
                         float fontSize = 0);
  const std::string& getBMFontFilePath() const { return fontFile_; }
  // Scales the glyphs so that the font's nominal size becomes `size` points (0: natural size).
  void setBMFontSize(float size);
  float getBMFontSize() const;

  virtual void setString(const std::string& text);
  virtual const std::string& getString() const { return text_; }
  void setAlignment(TextHAlignment alignment);
  void setAlignment(TextHAlignment h, TextVAlignment v);
  void setHorizontalAlignment(TextHAlignment alignment) { setAlignment(alignment, vAlignment_); }
  void setVerticalAlignment(TextVAlignment alignment) { setAlignment(hAlignment_, alignment); }
  TextHAlignment getHorizontalAlignment() const { return hAlignment_; }
  TextVAlignment getVerticalAlignment() const { return vAlignment_; }
  void setMaxLineWidth(float width);
  float getMaxLineWidth() const { return maxLineWidth_; }
  // A fixed box (0 = fit the text in that direction); text is aligned within it. The width also
  // wraps lines.
  void setDimensions(float width, float height);
  Size getDimensions() const { return dimensions_; }
  void setWidth(float width) { setDimensions(width, dimensions_.height); }
  // Extra space between lines, in points (may be negative).
  void setLineSpacing(float spacing);
  float getLineHeight() const;
  int getStringNumLines();
  // Text colour multiplied with the node colour.
  void setTextColor(const Color4B& color);
  const Color4B& getTextColor() const { return textColor_; }
  void setBlendFunc(const BlendFunc& blend) {
    blendFunc_ = blend;
    markFrameChanged();
  }

  const Size& getContentSize() const override;
  void draw(Renderer* renderer, const AffineTransform& transform) override;

  // Lays the text out now (normally done lazily before measuring or drawing).
  void updateContent() const;

 protected:
  Label();

 private:
  struct Quad {
    Rect dest;  // content space
    Rect src;   // page pixels
    int page;
  };
  std::string fontFile_;
  std::shared_ptr<BMFont> font_;
  std::vector<Texture2D*> pageTextures_;
  std::string text_;
  TextHAlignment hAlignment_ = TextHAlignment::LEFT;
  TextVAlignment vAlignment_ = TextVAlignment::TOP;
  float maxLineWidth_ = 0;
  Size dimensions_;
  float lineSpacing_ = 0;
  float fontScale_ = 1;
  Vec2 imageOffset_;
  Color4B textColor_ = Color4B::WHITE;
  BlendFunc blendFunc_;
  mutable bool contentDirty_ = true;
  mutable std::vector<Quad> quads_;
  mutable int numLines_ = 0;
};

}  // namespace eng
