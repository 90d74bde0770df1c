#include "engine/ref.h"

#include <algorithm>
#include <cassert>
#include <cstdio>

namespace eng {

Ref::~Ref() = default;

void Ref::retain() {
  assert(referenceCount_ > 0 && "retain of a deleted object");
  ++referenceCount_;
}

void Ref::release() {
  assert(referenceCount_ > 0 && "release of a deleted object");
  if (--referenceCount_ == 0) delete this;
}

Ref* Ref::autorelease() {
  PoolManager::getInstance()->getCurrentPool()->addObject(this);
  return this;
}

AutoreleasePool::AutoreleasePool() {
  PoolManager::getInstance()->push(this);
}

AutoreleasePool::~AutoreleasePool() {
  clear();
  PoolManager::getInstance()->pop(this);
}

void AutoreleasePool::addObject(Ref* object) {
  objects_.push_back(object);
}

void AutoreleasePool::clear() {
  // Releasing can autorelease more objects into this pool; loop until it stays empty.
  while (!objects_.empty()) {
    std::vector<Ref*> batch;
    batch.swap(objects_);
    for (Ref* o : batch) o->release();
  }
}

bool AutoreleasePool::contains(const Ref* object) const {
  return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

PoolManager* PoolManager::getInstance() {
  // Main thread only. The frame pool is made after the instance exists, since its constructor
  // registers with the instance; it lives for the whole process.
  static PoolManager* instance = nullptr;
  if (!instance) {
    instance = new PoolManager();
    new AutoreleasePool();
  }
  return instance;
}

PoolManager::PoolManager() = default;

AutoreleasePool* PoolManager::getCurrentPool() const {
  return pools_.back();
}

bool PoolManager::isObjectInPools(const Ref* object) const {
  for (const AutoreleasePool* p : pools_)
    if (p->contains(object)) return true;
  return false;
}

void PoolManager::push(AutoreleasePool* pool) {
  pools_.push_back(pool);
}

void PoolManager::pop(AutoreleasePool* pool) {
  auto it = std::find(pools_.begin(), pools_.end(), pool);
  if (it != pools_.end()) pools_.erase(it);
}

}  // namespace eng
