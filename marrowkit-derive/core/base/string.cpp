/*
 * Owns the heap buffer behind a growable character string. Appending, inserting and resizing
 * compare the new size plus one with the capacity, which counts the NUL, and call grow when it
 * does not fit. They then write the characters, update the size and put the NUL back.
 */
#include "base/string.h"

#include <new>

#include "base/bytes.h"

namespace marrowkit {

String::String(String&& other) noexcept : data_(other.data_), size_(other.size_), capacity_(other.capacity_) {
  other.data_ = nullptr;
  other.size_ = other.capacity_ = 0;
}

String& String::operator=(const String& other) {
  // Without this check, clearing would empty the very text about to be copied. The buffer is kept
  // for reuse.
  if (this != &other) {
    clear();
    append(other.view());
  }
  return *this;
}

String& String::operator=(String&& other) noexcept {
  if (this != &other) {
    ::operator delete(data_);
    data_ = other.data_;
    size_ = other.size_;
    capacity_ = other.capacity_;
    other.data_ = nullptr;
    other.size_ = other.capacity_ = 0;
  }
  return *this;
}

String::~String() { ::operator delete(data_); }

String String::number(uint64_t value) {
  // The largest uint64_t has 20 decimal digits.
  char digits[20];
  size_t n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  // The digits were stored lowest first, so they are read back from the end: 120 is held as 0, 2,
  // 1.
  String out;
  out.reserve(n);
  while (n > 0) out.push_back(digits[--n]);
  return out;
}

void String::grow(size_t size) {
  // With a capacity of 16, a size of 40 needs 41 bytes, so 32 is tried and 64 taken.
  size_t capacity = capacity_ < 16 ? 16 : capacity_ * 2;
  while (capacity < size + 1) capacity *= 2;
  char* grown = static_cast<char*>(::operator new(capacity));
  if (size_ != 0) MARROWKIT_MEMCPY(grown, data_, size_);
  grown[size_] = '\0';
  ::operator delete(data_);
  data_ = grown;
  capacity_ = capacity;
}

void String::reserve(size_t capacity) {
  if (capacity + 1 > capacity_) grow(capacity);
}

void String::resize(size_t size) {
  if (size + 1 > capacity_) grow(size);
  if (size > size_) MARROWKIT_MEMSET(data_ + size_, 0, size - size_);
  size_ = size;
  if (data_ != nullptr) data_[size_] = '\0';
}

String& String::append(Str text) {
  if (text.empty()) return *this;
  if (size_ + text.size() + 1 > capacity_) grow(size_ + text.size());
  MARROWKIT_MEMCPY(data_ + size_, text.data(), text.size());
  size_ += text.size();
  data_[size_] = '\0';
  return *this;
}

String& String::append(size_t count, char c) {
  if (count == 0) return *this;
  if (size_ + count + 1 > capacity_) grow(size_ + count);
  MARROWKIT_MEMSET(data_ + size_, c, count);
  size_ += count;
  data_[size_] = '\0';
  return *this;
}

void String::insert(size_t at, size_t count, char c) {
  if (count == 0) return;
  if (at > size_) at = size_;
  if (size_ + count + 1 > capacity_) grow(size_ + count);
  // The tail can overlap its new place, which a plain copy does not allow.
  MARROWKIT_MEMMOVE(data_ + at + count, data_ + at, size_ - at);
  MARROWKIT_MEMSET(data_ + at, c, count);
  size_ += count;
  data_[size_] = '\0';
}

}  // namespace marrowkit
