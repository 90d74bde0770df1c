// Reference counting. An object starts with one reference owned by its creator; `create()` factories
// hand that reference to the current autorelease pool, which the director drains at the end of every
// frame. Keep an object beyond the frame by retaining it, or by adding it to a node or a RefVector.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <vector>

namespace eng {

class Ref {
 public:
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  virtual ~Ref();

  void retain();
  // Drops one reference and deletes the object when none is left.
  void release();
  // Hands one reference to the current autorelease pool (released when the pool is drained).
  Ref* autorelease();
  unsigned int getReferenceCount() const { return referenceCount_; }

 protected:
  Ref() = default;

 private:
  unsigned int referenceCount_ = 1;
};

// Creates a T with `new`, runs `init(args...)` when T has a matching bool init, and autoreleases it.
// The factories of the engine are written with it; a failed init deletes the object and gives nullptr.
template <class T, class... Args>
T* makeAutoreleased(Args&&... args) {
  T* object = new T();
  if constexpr (sizeof...(Args) > 0 || requires(T * o) { o->init(); }) {
    if (!object->init(static_cast<Args&&>(args)...)) {
      delete object;
      return nullptr;
    }
  }
  object->autorelease();
  return object;
}

class AutoreleasePool {
 public:
  AutoreleasePool();
  ~AutoreleasePool();
  AutoreleasePool(const AutoreleasePool&) = delete;
  AutoreleasePool& operator=(const AutoreleasePool&) = delete;

  void addObject(Ref* object);
  // Releases every object once, in the order they were added. Objects autoreleased while the pool
  // drains go to the same pool and are released in the same drain.
  void clear();
  bool contains(const Ref* object) const;
  std::size_t size() const { return objects_.size(); }

 private:
  std::vector<Ref*> objects_;
};

// The stack of autorelease pools. There is always one pool (the frame pool); scoped pools
// (`AutoreleasePool` objects created on the stack) push themselves while they live.
class PoolManager {
 public:
  static PoolManager* getInstance();
  AutoreleasePool* getCurrentPool() const;
  bool isObjectInPools(const Ref* object) const;

 private:
  friend class AutoreleasePool;
  PoolManager();
  void push(AutoreleasePool* pool);
  void pop(AutoreleasePool* pool);
  std::vector<AutoreleasePool*> pools_;
};

// A vector of T* (T derived from Ref) that retains what it holds and releases it when it lets go.
template <class T>
class RefVector {
 public:
  using iterator = typename std::vector<T*>::iterator;
  using const_iterator = typename std::vector<T*>::const_iterator;
  using reverse_iterator = typename std::vector<T*>::reverse_iterator;
  using const_reverse_iterator = typename std::vector<T*>::const_reverse_iterator;

  RefVector() = default;
  RefVector(std::initializer_list<T*> list) {
    for (T* o : list) pushBack(o);
  }
  RefVector(const RefVector& other) : data_(other.data_) { retainAll(); }
  RefVector(RefVector&& other) noexcept : data_(std::move(other.data_)) { other.data_.clear(); }
  RefVector& operator=(const RefVector& other) {
    if (this != &other) {
      RefVector copy(other);
      swap(copy);
    }
    return *this;
  }
  RefVector& operator=(RefVector&& other) noexcept {
    if (this != &other) {
      clear();
      data_ = std::move(other.data_);
      other.data_.clear();
    }
    return *this;
  }
  ~RefVector() { clear(); }

  void swap(RefVector& other) noexcept { data_.swap(other.data_); }
  void reserve(std::size_t n) { data_.reserve(n); }
  std::size_t size() const { return data_.size(); }
  bool empty() const { return data_.empty(); }
  T* at(std::size_t index) const { return data_.at(index); }
  T* operator[](std::size_t index) const { return data_[index]; }
  T* front() const { return data_.front(); }
  T* back() const { return data_.back(); }
  bool contains(const T* object) const { return index(object) >= 0; }
  // Position of `object`, or -1 when it is not held.
  long index(const T* object) const {
    for (std::size_t i = 0; i < data_.size(); ++i)
      if (data_[i] == object) return static_cast<long>(i);
    return -1;
  }
  // Null pointers are ignored.
  void pushBack(T* object) {
    if (!object) return;
    object->retain();
    data_.push_back(object);
  }
  void pushBack(const RefVector& other) {
    for (T* o : other) pushBack(o);
  }
  void insert(std::size_t index, T* object) {
    if (!object) return;
    object->retain();
    data_.insert(data_.begin() + static_cast<long>(index), object);
  }
  void popBack() {
    if (data_.empty()) return;
    T* last = data_.back();
    data_.pop_back();
    last->release();
  }
  // Removes the first occurrence (or every occurrence) of `object`.
  void eraseObject(T* object, bool removeAll = false) {
    for (std::size_t i = 0; i < data_.size();) {
      if (data_[i] == object) {
        data_.erase(data_.begin() + static_cast<long>(i));
        object->release();
        if (!removeAll) return;
      } else {
        ++i;
      }
    }
  }
  void erase(std::size_t index) {
    T* o = data_.at(index);
    data_.erase(data_.begin() + static_cast<long>(index));
    o->release();
  }
  iterator erase(iterator position) {
    T* o = *position;
    auto next = data_.erase(position);
    o->release();
    return next;
  }
  void replace(std::size_t index, T* object) {
    if (!object) return;
    object->retain();
    data_.at(index)->release();
    data_[index] = object;
  }
  void clear() {
    // Detach first: releasing may destroy objects that look at this vector.
    std::vector<T*> old;
    old.swap(data_);
    for (T* o : old) o->release();
  }

  iterator begin() { return data_.begin(); }
  iterator end() { return data_.end(); }
  const_iterator begin() const { return data_.begin(); }
  const_iterator end() const { return data_.end(); }
  reverse_iterator rbegin() { return data_.rbegin(); }
  reverse_iterator rend() { return data_.rend(); }
  const_reverse_iterator rbegin() const { return data_.rbegin(); }
  const_reverse_iterator rend() const { return data_.rend(); }
  const std::vector<T*>& asStdVector() const { return data_; }

 private:
  void retainAll() {
    for (T* o : data_) o->retain();
  }
  std::vector<T*> data_;
};

}  // namespace eng
