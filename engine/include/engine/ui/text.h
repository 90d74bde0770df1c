// Text widgets. Both draw with bitmap fonts (there are no system fonts): Text uses the font set with
// setFontName (a .fnt file; "gamefont.fnt" by default) scaled to setFontSize; TextBMFont uses its
// .fnt at natural size. With ignoreContentAdaptWithSize(false) the text wraps inside the content
// size and is aligned within it.
#pragma once

#include "engine/label.h"
#include "engine/ui/widget.h"

namespace eng {
namespace ui {

class Text : public Widget {
 public:
  static constexpr const char* kDefaultFont = "gamefont.fnt";

  static Text* create();
  static Text* create(const std::string& text, const std::string& fontFile, float fontSize);
  bool init() override;

  void setString(const std::string& text);
  const std::string& getString() const;
  void setText(const std::string& text) { setString(text); }
  void setFontName(const std::string& fontFile);
  const std::string& getFontName() const { return fontFile_; }
  void setFontSize(float size);
  float getFontSize() const { return fontSize_; }
  void setTextColor(const Color4B& color);
  const Color4B& getTextColor() const;
  void setTextHorizontalAlignment(TextHAlignment alignment);
  void setTextVerticalAlignment(TextVAlignment alignment);
  TextHAlignment getTextHorizontalAlignment() const;
  TextVAlignment getTextVerticalAlignment() const;
  // Fixes the box the text wraps in (also turns content adaptation off).
  void setTextAreaSize(const Size& size);
  Label* getVirtualRenderer() const { return label_; }

  void ignoreContentAdaptWithSize(bool ignore) override;

 protected:
  Text() = default;
  Widget* createCloneInstance() const override;
  void copySpecialProperties(Widget* widget) const override;
  void onContentSizeChanged() override;
  void refresh();

  Label* label_ = nullptr;
  std::string fontFile_ = kDefaultFont;
  float fontSize_ = 0;
  bool adapting_ = false;
};

class TextBMFont : public Widget {
 public:
  static TextBMFont* create();
  static TextBMFont* create(const std::string& text, const std::string& fontFile);
  bool init() override;

  void setFntFile(const std::string& fontFile);
  const std::string& getFntFile() const { return fontFile_; }
  void setString(const std::string& text);
  const std::string& getString() const;
  void setText(const std::string& text) { setString(text); }
  Label* getVirtualRenderer() const { return label_; }

 protected:
  TextBMFont() = default;
  Widget* createCloneInstance() const override;
  void copySpecialProperties(Widget* widget) const override;
  void refresh();

  Label* label_ = nullptr;
  std::string fontFile_;
};

}  // namespace ui
}  // namespace eng
