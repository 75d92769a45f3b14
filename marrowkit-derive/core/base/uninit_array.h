#pragma once

#include <cstddef>
#include "base/utility.h"

namespace marrowkit {

// An owned array whose elements start uninitialised, for buffers that are
// written before they are read: filling them first would cost about as much
// as writing them. (<memory> would cost every file of the core more to
// compile.) The elements stay in place when the holder moves.
template <typename T>
class UninitArray {
 public:
  explicit UninitArray(size_t n) : data_(new T[n]) {}
  UninitArray(UninitArray&& other) noexcept : data_(marrowkit::exchange(other.data_, nullptr)) {}
  UninitArray(const UninitArray&) = delete;
  UninitArray& operator=(const UninitArray&) = delete;
  UninitArray& operator=(UninitArray&&) = delete;
  ~UninitArray() { delete[] data_; }

  T* data() const { return data_; }

 private:
  T* data_;
};

}  // namespace marrowkit
