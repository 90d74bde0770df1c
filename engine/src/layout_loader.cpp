/*
 * Turns JSON layout text into a tree of nodes. createNode resolves and reads a file,
 * createNodeFromString parses the text and picks the object to start from, and build recurses
 * through the "children" arrays. For each object, makeNode creates the node and applies the keys
 * of its type, then build applies the keys common to all types. The small readers at the top treat
 * a missing or wrongly typed value as absent, so one bad key costs only that setting. A missing
 * file or malformed text is logged and gives a plain node.
 */
#include "engine/layout_loader.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include "engine/file_utils.h"
#include "engine/layer.h"
#include "engine/sprite.h"
#include "engine/ui.h"
#include "internal.h"

namespace eng {

namespace {

using Json = rapidjson::Value;

// A value of another type counts as missing: "text": 12 yields the fallback, not "12".
std::string str(const Json& o, const char* key, const std::string& fallback = "") {
  auto it = o.FindMember(key);
  return (it != o.MemberEnd() && it->value.IsString()) ? it->value.GetString() : fallback;
}

// Integers and reals are both accepted, since IsNumber covers every JSON number and GetFloat
// converts it.
float num(const Json& o, const char* key, float fallback) {
  auto it = o.FindMember(key);
  return (it != o.MemberEnd() && it->value.IsNumber()) ? it->value.GetFloat() : fallback;
}

bool flag(const Json& o, const char* key, bool fallback) {
  auto it = o.FindMember(key);
  return (it != o.MemberEnd() && it->value.IsBool()) ? it->value.GetBool() : fallback;
}

// Tests presence only, whatever the value's type. Callers use it to leave a setting alone when the
// key is absent.
bool has(const Json& o, const char* key) {
  return o.HasMember(key);
}

// A number array of exactly n entries.
bool numbers(const Json& o, const char* key, float* out, unsigned n) {
  auto it = o.FindMember(key);
  if (it == o.MemberEnd() || !it->value.IsArray() || it->value.Size() != n) return false;
  for (unsigned i = 0; i < n; ++i) {
    // Entries before a bad one have already been written to out, so callers may read it only after
    // a true result.
    if (!it->value[i].IsNumber()) return false;
    out[i] = it->value[i].GetFloat();
  }
  return true;
}

// The clamp comes first because casting a float outside 0..255 to an 8-bit integer is undefined.
// Fractions are cut off: 300 gives 255, -5 gives 0 and 127.9 gives 127.
std::uint8_t byte(float v) {
  return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f));
}

// One "resType" key covers every image named in the same object. Anything but "plist" means LOCAL.
ui::TextureResType resType(const Json& o) {
  return str(o, "resType") == "plist" ? ui::TextureResType::PLIST : ui::TextureResType::LOCAL;
}

// An unrecognised word falls back to LEFT, just as vAlign falls back to TOP.
TextHAlignment hAlign(const std::string& s) {
  if (s == "center") return TextHAlignment::CENTER;
  if (s == "right") return TextHAlignment::RIGHT;
  return TextHAlignment::LEFT;
}

TextVAlignment vAlign(const std::string& s) {
  if (s == "center") return TextVAlignment::CENTER;
  if (s == "bottom") return TextVAlignment::BOTTOM;
  return TextVAlignment::TOP;
}

// Shared by Layout, Panel, ScrollView and ListView, which all reach it as a ui::Layout.
void applyLayoutKeys(ui::Layout* l, const Json& o) {
  float c[3];
  if (numbers(o, "backgroundColor", c, 3)) {
    l->setBackGroundColor(Color3B(byte(c[0]), byte(c[1]), byte(c[2])));
    // The opacity is read only next to a valid three-number colour; "backgroundOpacity" alone has
    // no effect.
    l->setBackGroundColorOpacity(byte(num(o, "backgroundOpacity", 255)));
    l->setBackGroundColorType(ui::Layout::BackGroundColorType::SOLID);
  }
  float insets[4];
  if (numbers(o, "capInsets", insets, 4))
    l->setBackGroundImageCapInsets(Rect(insets[0], insets[1], insets[2], insets[3]));
  // Written even when the key is absent, which switches scale9 off. Clipping below is touched only
  // if its key is present, so the widget's own setting otherwise stands.
  l->setBackGroundImageScale9Enabled(flag(o, "scale9", false));
  if (has(o, "backgroundImage")) l->setBackGroundImage(str(o, "backgroundImage"), resType(o));
  if (has(o, "clipping")) l->setClippingEnabled(flag(o, "clipping", false));
}

void applyScrollKeys(ui::ScrollView* s, const Json& o) {
  const std::string d = str(o, "direction", "vertical");
  // "vertical" has no branch of its own: it shares the last one with every unknown word.
  s->setDirection(d == "horizontal" ? ui::ScrollView::Direction::HORIZONTAL
                  : d == "both"     ? ui::ScrollView::Direction::BOTH
                  : d == "none"     ? ui::ScrollView::Direction::NONE
                                    : ui::ScrollView::Direction::VERTICAL);
  // These three are written for each scroll view, so the fallbacks here replace whatever the
  // widget was created with.
  s->setBounceEnabled(flag(o, "bounce", false));
  s->setInertiaScrollEnabled(flag(o, "inertia", true));
  s->setScrollBarEnabled(flag(o, "scrollBar", true));
}

Node* build(const Json& o, const std::string& source);

// Handles only what depends on the type; position, size, children and the rest are left to build.
// Type names are matched exactly, including case, and source serves only the log message.
Node* makeNode(const Json& o, const std::string& type, const std::string& source) {
  if (type == "Sprite") {
    Sprite* s = nullptr;
    // "frame" wins when both "frame" and "file" are given.
    if (has(o, "frame")) {
      s = Sprite::createWithSpriteFrameName(str(o, "frame"));
    } else if (has(o, "file")) {
      s = Sprite::create(str(o, "file"));
    } else {
      s = Sprite::create();
    }
    s->setFlippedX(flag(o, "flipX", false));
    s->setFlippedY(flag(o, "flipY", false));
    return s;
  }
  if (type == "Layer") return Layer::create();
  if (type == "Layout" || type == "Panel") {
    auto* l = ui::Layout::create();
    applyLayoutKeys(l, o);
    return l;
  }
  if (type == "Button") {
    auto* b = ui::Button::create();
    float insets[4];
    if (numbers(o, "capInsets", insets, 4)) b->setCapInsets(Rect(insets[0], insets[1], insets[2], insets[3]));
    b->loadTextures(str(o, "normal"), str(o, "pressed"), str(o, "disabled"), resType(o));
    // Only ever switches scale9 on. Without the key the button keeps its initial state, unlike a
    // layout, where the flag is always written.
    if (flag(o, "scale9", false)) b->setScale9Enabled(true);
    if (has(o, "font")) b->setTitleFontName(str(o, "font"));
    if (has(o, "fontSize")) b->setTitleFontSize(num(o, "fontSize", 0));
    if (has(o, "title")) b->setTitleText(str(o, "title"));
    float c[3];
    if (numbers(o, "titleColor", c, 3)) b->setTitleColor(Color3B(byte(c[0]), byte(c[1]), byte(c[2])));
    return b;
  }
  if (type == "CheckBox") {
    auto* c = ui::CheckBox::create(str(o, "background"), str(o, "backgroundSelected"), str(o, "cross"),
                                   str(o, "backgroundDisabled"), str(o, "crossDisabled"), resType(o));
    c->setSelected(flag(o, "selected", false));
    return c;
  }
  if (type == "ImageView") {
    auto* v = ui::ImageView::create();
    float insets[4];
    if (numbers(o, "capInsets", insets, 4)) v->setCapInsets(Rect(insets[0], insets[1], insets[2], insets[3]));
    v->loadTexture(str(o, "image"), resType(o));
    if (flag(o, "scale9", false)) v->setScale9Enabled(true);
    return v;
  }
  if (type == "Text") {
    auto* t = ui::Text::create();
    if (has(o, "font")) t->setFontName(str(o, "font"));
    if (has(o, "fontSize")) t->setFontSize(num(o, "fontSize", 0));
    t->setTextHorizontalAlignment(hAlign(str(o, "hAlign", "left")));
    t->setTextVerticalAlignment(vAlign(str(o, "vAlign", "top")));
    float c[4];
    // Text colour needs four numbers, alpha included, while a button's "titleColor" needs three.
    // An array of any other length is ignored.
    if (numbers(o, "textColor", c, 4))
      t->setTextColor(Color4B(byte(c[0]), byte(c[1]), byte(c[2]), byte(c[3])));
    if (!flag(o, "adapt", true)) t->ignoreContentAdaptWithSize(false);
    t->setString(str(o, "text"));
    return t;
  }
  if (type == "TextBMFont")
    return ui::TextBMFont::create(str(o, "text"), str(o, "font", ui::Text::kDefaultFont));
  if (type == "ScrollView") {
    auto* s = ui::ScrollView::create();
    applyLayoutKeys(s, o);
    applyScrollKeys(s, o);
    return s;
  }
  if (type == "ListView") {
    auto* l = ui::ListView::create();
    applyLayoutKeys(l, o);
    applyScrollKeys(l, o);
    l->setItemsMargin(num(o, "itemsMargin", 0));
    const std::string g = str(o, "gravity", "center");
    // "center" and any unknown word both end at CENTER_HORIZONTAL.
    l->setGravity(g == "left"     ? ui::ListView::Gravity::LEFT
                  : g == "right"  ? ui::ListView::Gravity::RIGHT
                  : g == "top"    ? ui::ListView::Gravity::TOP
                  : g == "bottom" ? ui::ListView::Gravity::BOTTOM
                                  : ui::ListView::Gravity::CENTER_HORIZONTAL);
    return l;
  }
  if (type == "Slider") {
    auto* s = ui::Slider::create();
    s->loadBarTexture(str(o, "bar"), resType(o));
    s->loadProgressBarTexture(str(o, "progressBar"), resType(o));
    s->loadSlidBallTextures(str(o, "ball"), str(o, "ballPressed"), str(o, "ballDisabled"), resType(o));
    // The cast drops the fraction, so 49.9 becomes 49.
    s->setPercent(static_cast<int>(num(o, "percent", 0)));
    return s;
  }
  // An unknown type is only logged. The plain node still receives the common keys and its
  // children, so the rest of the layout loads.
  if (type != "Node")
    logMessage("layout " + source + ": unknown node type \"" + type + "\", made a plain node");
  return Node::create();
}

Node* build(const Json& o, const std::string& source) {
  // A child that is not an object, such as a bare string, becomes an empty node and still takes
  // its place among its siblings.
  if (!o.IsObject()) return Node::create();
  const std::string type = str(o, "type", "Node");
  Node* node = makeNode(o, type, source);
  // Null for sprites, layers and plain nodes, for which the widget keys below are skipped.
  auto* widget = dynamic_cast<ui::Widget*>(node);
  float v[2];
  if (numbers(o, "anchor", v, 2)) node->setAnchorPoint(Vec2(v[0], v[1]));
  if (numbers(o, "size", v, 2)) {
    // For these four types an explicit size first turns content adaptation off. Without "size"
    // their setting stays as makeNode left it.
    if (widget && (type == "Button" || type == "ImageView" || type == "Text" || type == "CheckBox"))
      widget->ignoreContentAdaptWithSize(false);
    node->setContentSize(Size(v[0], v[1]));
  }
  if (numbers(o, "position", v, 2)) node->setPosition(Vec2(v[0], v[1]));
  // Accepts a pair or a single number: [2, 3] scales the axes separately, 2 scales both alike. An
  // array of another length reaches num and gives 1.
  if (numbers(o, "scale", v, 2)) {
    node->setScale(v[0], v[1]);
  } else if (has(o, "scale")) {
    node->setScale(num(o, "scale", 1));
  }
  if (numbers(o, "skew", v, 2)) {
    node->setSkewX(v[0]);
    node->setSkewY(v[1]);
  }
  node->setRotation(num(o, "rotation", 0));
  node->setName(str(o, "name"));
  if (has(o, "tag")) node->setTag(static_cast<int>(num(o, "tag", Node::INVALID_TAG)));
  node->setVisible(flag(o, "visible", true));
  if (has(o, "opacity")) node->setOpacity(byte(num(o, "opacity", 255)));
  float c[3];
  // Opacity and colour are set before the children are added; addChild then hands each child the
  // values that cascade from here.
  if (numbers(o, "color", c, 3)) node->setColor(Color3B(byte(c[0]), byte(c[1]), byte(c[2])));
  // The node has no parent yet, so this only stores the value. The caller's child loop reads it
  // back when adding the node.
  node->setLocalZOrder(static_cast<int>(num(o, "zOrder", 0)));
  if (widget) {
    if (has(o, "touchEnabled")) widget->setTouchEnabled(flag(o, "touchEnabled", false));
    if (has(o, "enabled")) widget->setEnabled(flag(o, "enabled", true));
  }
  if (has(o, "innerSize")) {
    // The cast also accepts a ListView, which is a ScrollView too.
    if (auto* s = dynamic_cast<ui::ScrollView*>(node); s && numbers(o, "innerSize", v, 2))
      s->setInnerContainerSize(Size(v[0], v[1]));
  }
  auto children = o.FindMember("children");
  if (children != o.MemberEnd() && children->value.IsArray()) {
    auto* list = dynamic_cast<ui::ListView*>(node);
    // Children are added in file order, which is also their drawing order among equal z values.
    for (const Json& child : children->value.GetArray()) {
      Node* c2 = build(child, source);
      auto* item = dynamic_cast<ui::Widget*>(c2);
      // Only widgets can be list items; other nodes in a list are added as ordinary children.
      if (list && item) {
        list->pushBackCustomItem(item);
      } else {
        node->addChild(c2, c2->getLocalZOrder());
      }
    }
  }
  return node;
}

}  // namespace

// sourceName appears only in log messages. The parsed document is local, and str hands out
// std::string copies, so nothing passed on from it points into the JSON.
Node* LayoutLoader::createNodeFromString(const std::string& json, const std::string& sourceName) {
  rapidjson::Document doc;
  doc.Parse(json.c_str(), json.size());
  if (doc.HasParseError() || !doc.IsObject()) {
    logMessage("layout " + sourceName + " is malformed: " +
               (doc.HasParseError() ? rapidjson::GetParseError_En(doc.GetParseError()) : "not an object"));
    return Node::create();
  }
  const rapidjson::Value& top = doc;
  const auto root = top.FindMember("root");
  // The layout may sit under a "root" object or be the top object itself. A "root" that is not an
  // object is passed over and the top object is built.
  if (root != top.MemberEnd() && root->value.IsObject()) return build(root->value, sourceName);
  return build(top, sourceName);
}

// The resolved path, not the name asked for, is passed on, so later messages show which file was
// really read.
Node* LayoutLoader::createNode(const std::string& filename) {
  std::string full = FileUtils::getInstance()->fullPathForFilename(filename);
  if (full.empty()) {
    logMessage("layout file not found: " + filename);
    return Node::create();
  }
  return createNodeFromString(FileUtils::getInstance()->getStringFromFile(full), full);
}

}  // namespace eng
