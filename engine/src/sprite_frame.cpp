/*
 * Builds sprite frames from plist sheets and keeps them in a cache by name. A sheet is parsed to a
 * dictionary, its frames are built before the first one is cached, and their names are recorded
 * under the plist, so the sheet is skipped when asked for again and can be removed as a unit. A
 * frame made from a file name holds just that name until getTexture asks the texture cache for the
 * image; from then on the frame owns a reference to it. The frame cache holds one reference to
 * each stored frame and hands out pointers without adding another, so callers that keep a frame
 * must retain it.
 */
#include "engine/sprite_frame.h"

#include <cstdlib>
#include <vector>

#include "engine/file_utils.h"
#include "engine/texture.h"
#include "internal.h"
#include "plist.h"

namespace eng {

// --- SpriteFrame ----------------------------------------------------------------------------------

SpriteFrame* SpriteFrame::create(const std::string& textureFile, const Rect& rect) {
  // With no trimming given, the original size equals the rectangle and the offset is zero.
  return create(textureFile, rect, false, Vec2::ZERO, rect.size);
}

SpriteFrame* SpriteFrame::create(const std::string& textureFile, const Rect& rect, bool rotated,
                                 const Vec2& offset, const Size& originalSize) {
  auto* f = new SpriteFrame();
  f->textureFile_ = textureFile;
  f->rect_ = rect;
  f->rotated_ = rotated;
  f->offset_ = offset;
  f->originalSize_ = originalSize;
  // The creation reference goes to the autorelease pool, so a caller that keeps the frame has to
  // retain it, as addFramesFromRoot does.
  f->autorelease();
  return f;
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
  return createWithTexture(texture, rect, false, Vec2::ZERO, rect.size);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                            const Vec2& offset, const Size& originalSize) {
  // The file name stays empty because the texture is already at hand; getTexture then never asks
  // the cache on this frame's behalf.
  SpriteFrame* f = create("", rect, rotated, offset, originalSize);
  f->setTexture(texture);
  return f;
}

SpriteFrame::~SpriteFrame() {
  if (texture_) texture_->release();
}

Texture2D* SpriteFrame::getTexture() {
  if (!texture_ && !textureLoadFailed_ && !textureFile_.empty()) {
#ifdef __EMSCRIPTEN__
    // The page fetches most sheets after the first table: until this one is there the frame draws
    // nothing, and it is looked for again at a later frame.
    if (webResourcePending(textureFile_, true)) return nullptr;
#endif
    // The returned pointer belongs to the texture cache; setTexture adds the frame's own
    // reference, so the image survives its removal from that cache.
    Texture2D* t = TextureCache::getInstance()->addImage(textureFile_);
    if (t) {
      setTexture(t);
    } else {
      textureLoadFailed_ = true;  // reported once by the cache; do not retry every frame
    }
  }
  return texture_;
}

// Swaps one owned reference for another. Null is accepted: the frame then loads from its file at
// the next getTexture, if it has a file name and no load has failed.
void SpriteFrame::setTexture(Texture2D* texture) {
  if (texture == texture_) return;
  if (texture) texture->retain();
  if (texture_) texture_->release();
  texture_ = texture;
}

SpriteFrame* SpriteFrame::clone() const {
  SpriteFrame* f = texture_ ? createWithTexture(texture_, rect_, rotated_, offset_, originalSize_)
                            : create(textureFile_, rect_, rotated_, offset_, originalSize_);
  // createWithTexture leaves the file name empty, so it is restored here. The failed-load flag is
  // not carried over, so the clone makes its own attempt.
  f->textureFile_ = textureFile_;
  f->changedFrom_ = changedFrom_;
  f->changedRects_ = changedRects_;
  return f;
}

void SpriteFrame::setChangedFrom(const std::string& frameName, std::vector<Rect> rects) {
  changedFrom_ = frameName;
  changedRects_ = std::move(rects);
  // The name and the rectangles are useful only together: if either is empty the other is cleared,
  // so a reader finds both or neither.
  if (changedFrom_.empty()) changedRects_.clear();
  if (changedRects_.empty()) changedFrom_.clear();
}

// --- SpriteFrameCache -----------------------------------------------------------------------------

namespace {
SpriteFrameCache* cacheInstance = nullptr;

// Reads the numbers of "{{x,y},{w,h}}" or "{w,h}" in order.
std::vector<float> numbersIn(const std::string& text) {
  std::vector<float> out;
  const char* p = text.c_str();
  while (*p) {
    // Braces, commas and spaces are stepped over one character at a time: "{{2,3},{10,20}}" yields
    // 2, 3, 10, 20.
    if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.') {
      char* end = nullptr;
      float v = std::strtof(p, &end);
      // A lone sign or dot starts like a number but converts to nothing; stepping past it keeps
      // the loop from standing still.
      if (end == p) {
        ++p;
        continue;
      }
      out.push_back(v);
      p = end;
    } else {
      ++p;
    }
  }
  return out;
}

// Exactly four numbers are required. On failure out is left untouched.
bool readRect(const plist::Value* v, Rect& out) {
  if (!v) return false;
  auto n = numbersIn(v->text);
  if (n.size() != 4) return false;
  out = Rect(n[0], n[1], n[2], n[3]);
  return true;
}

// On failure a and b keep what the caller put there, which is how optional sheet entries get their
// defaults.
bool readPair(const plist::Value* v, float& a, float& b) {
  if (!v) return false;
  auto n = numbersIn(v->text);
  if (n.size() != 2) return false;
  a = n[0];
  b = n[1];
  return true;
}

const plist::Value* firstOf(const plist::Value& d, std::initializer_list<const char*> keys) {
  // The order of the keys is their priority: a later spelling is read only when the earlier ones
  // are absent.
  for (const char* k : keys)
    if (const plist::Value* v = d.find(k)) return v;
  return nullptr;
}

// The frame a loop's frame follows and where the two differ: "changedFrom" names it, "changedRects"
// lists the rectangles as "{{x,y},{w,h}},{{x,y},{w,h}},...". Told only to save redrawing: anything
// malformed (a rectangle that is not one, or reaches outside the frame) drops it, and the frame is
// drawn as any other.
void readChangedFrom(const plist::Value& f, SpriteFrame* frame) {
  const plist::Value* from = f.find("changedFrom");
  const plist::Value* list = f.find("changedRects");
  if (!from || from->kind != plist::Value::Kind::STRING || from->text.empty() || !list ||
      list->kind != plist::Value::Kind::STRING)
    return;
  const std::vector<float> n = numbersIn(list->text);
  if (n.empty() || n.size() % 4 != 0) return;
  const Size size = frame->getRect().size;
  std::vector<Rect> rects;
  for (std::size_t i = 0; i < n.size(); i += 4) {
    const Rect r(n[i], n[i + 1], n[i + 2], n[i + 3]);
    // Touching the edge is allowed. In a 100x50 frame {{90,0},{10,50}} ends at 100 and passes,
    // while {{91,0},{10,50}} ends at 101 and discards the whole list, not just itself.
    if (r.size.width <= 0 || r.size.height <= 0 || r.origin.x < 0 || r.origin.y < 0 ||
        r.getMaxX() > size.width || r.getMaxY() > size.height)
      return;
    rects.push_back(r);
  }
  frame->setChangedFrom(from->text, std::move(rects));
}
}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
  if (!cacheInstance) cacheInstance = new SpriteFrameCache();
  return cacheInstance;
}

void SpriteFrameCache::destroyInstance() {
  delete cacheInstance;
  // Cleared so that the next getInstance builds a new, empty cache.
  cacheInstance = nullptr;
}

SpriteFrameCache::~SpriteFrameCache() {
  removeSpriteFrames();
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistFile) {
  return addSpriteFramesWithFile(plistFile, "");
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistFile, const std::string& textureFile) {
  // The key is the name as the caller wrote it, not the resolved path, and a repeated call ignores
  // textureFile.
  if (isSpriteFramesWithFileLoaded(plistFile)) return true;
  FileUtils* fu = FileUtils::getInstance();
  std::string full = fu->fullPathForFilename(plistFile);
  if (full.empty()) {
    logMessage("sprite sheet not found: " + plistFile);
    return false;
  }
  std::string content = fu->getStringFromFile(full);
  auto root = plist::parse(content);
  if (!root || root->kind != plist::Value::Kind::DICT || !root->find("frames")) {
    logMessage("sprite sheet is malformed: " + full);
    return false;
  }
  // The texture: as given, else the metadata's name beside the plist, else the .png of the same stem.
  std::string texture = textureFile;
  if (texture.empty()) {
    std::string dir = FileUtils::directoryOf(full);
    std::string name;
    if (const plist::Value* meta = root->find("metadata")) {
      if (const plist::Value* t = firstOf(*meta, {"textureFileName", "realTextureFileName"})) name = t->text;
    }
    if (!name.empty()) {
      texture = fu->fullPathForImage(dir + name);
      if (texture.empty()) texture = fu->fullPathForImage(name);
    }
    if (texture.empty()) {
      // This last choice is not checked for existence; a missing image shows up only when a frame
      // first asks for its texture.
      std::string stem = full.substr(0, full.size() - extensionOf(full).size());
      texture = stem + ".png";
    }
  }
  if (!addFramesFromRoot(*root, texture, plistFile, FileUtils::directoryOf(full))) {
    logMessage("sprite sheet is malformed: " + full);
    return false;
  }
  return true;
}

bool SpriteFrameCache::addSpriteFramesWithFileContent(const std::string& plistContent,
                                                      const std::string& textureFile) {
  auto root = plist::parse(plistContent);
  if (!root || root->kind != plist::Value::Kind::DICT) return false;
  // With no plist key the names are not recorded under a file, so this content is parsed again on
  // each call and cannot be removed by file. With no sheet directory, page names are used as
  // written.
  return addFramesFromRoot(*root, textureFile, "", "");
}

bool SpriteFrameCache::addFramesFromRoot(const plist::Value& root, const std::string& texture,
                                         const std::string& plistKey, const std::string& sheetDir) {
  const plist::Value* frames = root.find("frames");
  if (!frames || frames->kind != plist::Value::Kind::DICT) return false;
  // Parse every frame first so that a malformed sheet adds nothing.
  std::vector<std::pair<std::string, SpriteFrame*>> parsed;
  for (const auto& [name, f] : frames->dict) {
    // An entry that is not a dictionary is passed over, whereas a dictionary without a readable
    // rectangle fails the whole sheet.
    if (f.kind != plist::Value::Kind::DICT) continue;
    Rect rect;
    if (!readRect(firstOf(f, {"frame", "textureRect"}), rect)) {
      // Gives back the references taken below for the frames already built; nothing has reached
      // the cache yet.
      for (auto& [n, fr] : parsed) fr->release();
      return false;
    }
    bool rotated = false;
    if (const plist::Value* r = firstOf(f, {"rotated", "textureRotated"})) rotated = r->boolean;
    Vec2 offset;
    // The result is ignored on purpose: a missing or malformed pair leaves the offset at its
    // default, and below leaves the original size equal to the rectangle's.
    readPair(firstOf(f, {"offset", "spriteOffset"}), offset.x, offset.y);
    Size original = rect.size;
    readPair(firstOf(f, {"sourceSize", "spriteSourceSize"}), original.width, original.height);
    // A frame on a texture page of its own names that page; the sheet's texture is for the others.
    std::string frameTexture = texture;
    if (const plist::Value* page = f.find("textureFileName"); page && !page->text.empty()) {
      FileUtils* fu = FileUtils::getInstance();
      frameTexture = sheetDir.empty() ? std::string() : fu->fullPathForImage(sheetDir + page->text);
      if (frameTexture.empty()) frameTexture = page->text;
    }
    SpriteFrame* frame = SpriteFrame::create(frameTexture, rect, rotated, offset, original);
    readChangedFrom(f, frame);
    // Holds the frame while it waits in the vector. addSpriteFrame takes the cache's own reference
    // before this one is released, so after the pool drains the cache's reference is what remains.
    frame->retain();
    parsed.emplace_back(name, frame);
  }
  for (auto& [name, frame] : parsed) {
    addSpriteFrame(frame, name);
    frame->release();
    if (!plistKey.empty()) framesOfFile_[plistKey].insert(name);
  }
  if (!plistKey.empty()) framesOfFile_[plistKey];  // an empty sheet still counts as loaded
  return true;
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plistFile) const {
  return framesOfFile_.count(plistFile) > 0;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
  if (!frame) return;
  // Retaining before the old entry is released matters when the same frame is added again under
  // its name: in the other order the cache could drop the last reference to the frame it is about
  // to store.
  frame->retain();
  auto it = frames_.find(name);
  if (it != frames_.end()) {
    it->second->release();
    it->second = frame;
  } else {
    frames_[name] = frame;
  }
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
  auto it = frames_.find(name);
  // The pointer is borrowed: it can dangle once the entry is removed or replaced, unless the
  // caller retains it.
  return it == frames_.end() ? nullptr : it->second;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
  auto it = frames_.find(name);
  if (it == frames_.end()) return;
  it->second->release();
  frames_.erase(it);
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plistFile) {
  auto it = framesOfFile_.find(plistFile);
  if (it == framesOfFile_.end()) return;
  // Removing by name changes frames_ alone, so the set being walked stays intact; it is erased
  // afterwards. Names already gone are ignored.
  for (const std::string& name : it->second) removeSpriteFrameByName(name);
  framesOfFile_.erase(it);
}

void SpriteFrameCache::removeSpriteFrames() {
  // The table is emptied before the first release, so anything a frame's destruction triggers
  // finds no pointers to dying frames.
  auto frames = std::move(frames_);
  frames_.clear();
  framesOfFile_.clear();
  for (auto& [name, frame] : frames) frame->release();
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
  for (auto it = frames_.begin(); it != frames_.end();) {
    // A count of 1 means that only the cache holds the frame. A frame still waiting in the
    // autorelease pool counts higher and stays until a later call.
    if (it->second->getReferenceCount() == 1) {
      it->second->release();
      it = frames_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace eng
