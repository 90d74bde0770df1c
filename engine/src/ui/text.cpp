/*
 * Implements two widgets that show text through a label held as a protected child, keeping the
 * widget's size and the label's layout in step. In Text, setters that affect layout change the
 * label and then call refresh, which either sizes the widget to the text or wraps the text inside
 * the widget, depending on ignoreContentAdaptWithSize_. TextBMFont takes its size from the label
 * instead. In both, init has to create the label before the setters run, since they use it
 * directly.
 */
#include "engine/ui/text.h"

#include "internal.h"

namespace eng::ui {

// --- Text -----------------------------------------------------------------------------------------

Text* Text::create() {
  return finishCreate(new Text());
}

Text* Text::create(const std::string& text, const std::string& fontFile, float fontSize) {
  Text* t = create();
  t->setFontName(fontFile);
  t->setFontSize(fontSize);
  t->setString(text);
  return t;
}

bool Text::init() {
  if (!Widget::init()) return false;
  label_ = Label::createWithBMFont(fontFile_, "");
  addProtectedChild(label_, -1);
  refresh();
  return true;
}

void Text::setString(const std::string& text) {
  label_->setString(text);
  refresh();
}

const std::string& Text::getString() const {
  return label_->getString();
}

void Text::setFontName(const std::string& fontFile) {
  fontFile_ = fontFile.empty() ? kDefaultFont : fontFile;
  label_->setBMFontFilePath(fontFile_);
  // A positive fontSize_ is applied again after the font changes; zero or less leaves the label's
  // size alone.
  if (fontSize_ > 0) label_->setBMFontSize(fontSize_);
  refresh();
}

void Text::setFontSize(float size) {
  fontSize_ = size;
  label_->setBMFontSize(size);
  refresh();
}

// Colour does not affect the layout, so no refresh is needed.
void Text::setTextColor(const Color4B& color) {
  label_->setTextColor(color);
}
const Color4B& Text::getTextColor() const {
  return label_->getTextColor();
}

void Text::setTextHorizontalAlignment(TextHAlignment alignment) {
  label_->setHorizontalAlignment(alignment);
  refresh();
}

void Text::setTextVerticalAlignment(TextVAlignment alignment) {
  label_->setVerticalAlignment(alignment);
  refresh();
}

TextHAlignment Text::getTextHorizontalAlignment() const {
  return label_->getHorizontalAlignment();
}
TextVAlignment Text::getTextVerticalAlignment() const {
  return label_->getVerticalAlignment();
}

void Text::setTextAreaSize(const Size& size) {
  // The flag is written directly because ignoreContentAdaptWithSize would refresh with the old
  // size. The last refresh applies the wrapping whether or not setContentSize reports a change.
  ignoreContentAdaptWithSize_ = false;
  setContentSize(size);
  refresh();
}

void Text::ignoreContentAdaptWithSize(bool ignore) {
  Widget::ignoreContentAdaptWithSize(ignore);
  refresh();
}

void Text::onContentSizeChanged() {
  // refresh sets the content size itself, so without this check the two methods could keep calling
  // each other.
  if (!adapting_) refresh();
}

void Text::refresh() {
  if (!label_) return;
  adapting_ = true;
  if (ignoreContentAdaptWithSize_) {
    // The widget is as large as its text.
    label_->setDimensions(0, 0);
    // The dimensions were cleared first so that the label is measured without the old wrap area.
    setContentSize(label_->getContentSize());
  } else {
    // The text wraps and aligns inside the widget's size.
    label_->setDimensions(contentSize_.width, contentSize_.height);
  }
  // Both modes centre the label: a widget of 200 by 50 puts it at (100, 25).
  label_->setPosition(contentSize_.width / 2, contentSize_.height / 2);
  adapting_ = false;
}

Widget* Text::createCloneInstance() const {
  return Text::create();
}

void Text::copySpecialProperties(Widget* widget) const {
  auto* t = dynamic_cast<Text*>(widget);
  if (!t) return;
  t->setFontName(fontFile_);
  if (fontSize_ > 0) t->setFontSize(fontSize_);
  t->setTextColor(getTextColor());
  t->label_->setAlignment(label_->getHorizontalAlignment(), label_->getVerticalAlignment());
  // The mode is set before the size, so a refresh caused by the new size already fits or wraps as
  // the source does. setString comes last, and its refresh also takes in the alignment set
  // straight on the label.
  t->ignoreContentAdaptWithSize_ = ignoreContentAdaptWithSize_;
  t->setContentSize(contentSize_);
  t->setString(getString());
}

// --- TextBMFont -----------------------------------------------------------------------------------

TextBMFont* TextBMFont::create() {
  return finishCreate(new TextBMFont());
}

TextBMFont* TextBMFont::create(const std::string& text, const std::string& fontFile) {
  TextBMFont* t = create();
  t->setFntFile(fontFile);
  t->setString(text);
  return t;
}

bool TextBMFont::init() {
  if (!Widget::init()) return false;
  label_ = Label::create();
  label_->setAlignment(TextHAlignment::CENTER);
  addProtectedChild(label_, -1);
  return true;
}

void TextBMFont::setFntFile(const std::string& fontFile) {
  // Unlike Text::setFontName, an empty name is passed on as it is, with no default font put in its
  // place.
  fontFile_ = fontFile;
  label_->setBMFontFilePath(fontFile);
  refresh();
}

void TextBMFont::setString(const std::string& text) {
  label_->setString(text);
  refresh();
}

const std::string& TextBMFont::getString() const {
  return label_->getString();
}

void TextBMFont::refresh() {
  // The size has to be updated first, since the label's position is worked out from it.
  setContentSize(label_->getContentSize());
  label_->setPosition(contentSize_.width / 2, contentSize_.height / 2);
}

Widget* TextBMFont::createCloneInstance() const {
  return TextBMFont::create();
}

void TextBMFont::copySpecialProperties(Widget* widget) const {
  auto* t = dynamic_cast<TextBMFont*>(widget);
  if (!t) return;
  t->setFntFile(fontFile_);
  t->setString(getString());
}

}  // namespace eng::ui
