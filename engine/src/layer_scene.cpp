/*
 * Creates scenes, layers and solid colour layers, by default as large as the director's visible
 * area. The create functions return autoreleased objects, and LayerColor keeps its fill in the
 * node's own colour and opacity, which draw reads back as displayed values.
 */
#include "engine/director.h"
#include "engine/layer.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "internal.h"

namespace eng {

Scene* Scene::create() {
  return finishCreate(new Scene());
}

bool Scene::init() {
  setContentSize(Director::getInstance()->getVisibleSize());
  return true;
}

Layer* Layer::create() {
  return finishCreate(new Layer());
}

bool Layer::init() {
  setContentSize(Director::getInstance()->getVisibleSize());
  return true;
}

LayerColor* LayerColor::create() {
  return finishCreate(new LayerColor());
}

LayerColor* LayerColor::create(const Color4B& color) {
  Size s = Director::getInstance()->getVisibleSize();
  return create(color, s.width, s.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
  auto* layer = new LayerColor();
  if (!layer->initWithColor(color, width, height)) {
    delete layer;
    return nullptr;
  }
  layer->autorelease();
  return layer;
}

bool LayerColor::init() {
  Size s = Director::getInstance()->getVisibleSize();
  // Fully transparent, so a layer made without a colour draws nothing until its opacity is raised.
  return initWithColor(Color4B(0, 0, 0, 0), s.width, s.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
  // The size is read once at creation and does not follow later changes of the visible area.
  setContentSize(Size(width, height));
  setColor(Color3B(color.r, color.g, color.b));
  setOpacity(color.a);
  return true;
}

void LayerColor::draw(Renderer* renderer, const AffineTransform& transform) {
  const Size& s = getContentSize();
  if (s.width <= 0 || s.height <= 0 || displayedOpacity_ == 0) return;
  // Transforming each corner keeps rotation and skew; the order is bottom left, bottom right, top
  // left, top right.
  Vec2 corners[4] = {transform.apply(Vec2(0, 0)), transform.apply(Vec2(s.width, 0)),
                     transform.apply(Vec2(0, s.height)), transform.apply(Vec2(s.width, s.height))};
  renderer->drawSolidQuad(corners, Color4B(displayedColor_, displayedOpacity_), blendFunc_);
}

}  // namespace eng
