#pragma once

#include <cstddef>
#include <cstdint>

#include "base/bytes.h"
#include "base/compiler.h"

// The core's text view. The standard library's string headers cost every
// translation unit a fifth of a second before any of the core is read, and
// their layers of templates are calls in a debug build; this is the part of
// `std::string_view` the core uses, in one header with no includes of weight.

namespace marrowkit {

// A view of text that someone else owns: a pointer and a length. Positions
// past the end are clamped, never an error.
class Str {
 public:
  static constexpr size_t npos = static_cast<size_t>(-1);

  constexpr Str() = default;
  constexpr Str(const char* data, size_t size) : data_(data), size_(size) {}
  // A NUL-terminated text, typically a literal.
  constexpr Str(const char* text) : data_(text), size_(length_of(text)) {}
  // Any contiguous text with `data()` and `size()`: the core's String, and the
  // standard library's strings in tools and tests.
  template <class Text>
  requires requires(const Text& text) {
    static_cast<const char*>(text.data());
    static_cast<size_t>(text.size());
  }
  constexpr Str(const Text& text) : data_(text.data()), size_(text.size()) {}
  // And back: to any text type made from a pointer and a length, such as the
  // standard library's views and strings in tools and tests.
  template <class Text>
  requires requires(const char* data, size_t size) { Text(data, size); }
  constexpr operator Text() const { return Text(data_, size_); }

  MARROWKIT_ALWAYS_INLINE constexpr const char* data() const { return data_; }
  MARROWKIT_ALWAYS_INLINE constexpr size_t size() const { return size_; }
  MARROWKIT_ALWAYS_INLINE constexpr size_t length() const { return size_; }
  MARROWKIT_ALWAYS_INLINE constexpr bool empty() const { return size_ == 0; }
  MARROWKIT_ALWAYS_INLINE constexpr const char* begin() const { return data_; }
  MARROWKIT_ALWAYS_INLINE constexpr const char* end() const { return data_ + size_; }
  MARROWKIT_ALWAYS_INLINE constexpr char operator[](size_t i) const { return data_[i]; }
  MARROWKIT_ALWAYS_INLINE constexpr char front() const { return data_[0]; }
  MARROWKIT_ALWAYS_INLINE constexpr char back() const { return data_[size_ - 1]; }

  constexpr Str substr(size_t pos, size_t count = npos) const {
    if (pos > size_) pos = size_;
    const size_t rest = size_ - pos;
    return Str(data_ + pos, count < rest ? count : rest);
  }
  constexpr void remove_prefix(size_t n) {
    data_ += n;
    size_ -= n;
  }
  MARROWKIT_ALWAYS_INLINE constexpr void remove_suffix(size_t n) { size_ -= n; }

  MARROWKIT_ALWAYS_INLINE constexpr bool starts_with(char c) const { return size_ != 0 && data_[0] == c; }
  MARROWKIT_ALWAYS_INLINE constexpr bool starts_with(Str prefix) const {
    return prefix.size_ <= size_ && same(data_, prefix);
  }
  MARROWKIT_ALWAYS_INLINE constexpr bool ends_with(char c) const {
    return size_ != 0 && data_[size_ - 1] == c;
  }
  constexpr bool ends_with(Str suffix) const {
    return suffix.size_ <= size_ && same(data_ + size_ - suffix.size_, suffix);
  }

  constexpr size_t find(char c, size_t pos = 0) const {
    for (size_t i = pos; i < size_; ++i) {
      if (data_[i] == c) return i;
    }
    return npos;
  }
  constexpr size_t find(Str needle, size_t pos = 0) const {
    if (needle.size_ > size_) return npos;
    for (size_t i = pos; i + needle.size_ <= size_; ++i) {
      if (same(data_ + i, needle)) return i;
    }
    return npos;
  }
  constexpr size_t find_first_of(Str set, size_t pos = 0) const {
    for (size_t i = pos; i < size_; ++i) {
      if (set.find(data_[i]) != npos) return i;
    }
    return npos;
  }
  constexpr size_t find_first_not_of(char c, size_t pos = 0) const {
    for (size_t i = pos; i < size_; ++i) {
      if (data_[i] != c) return i;
    }
    return npos;
  }
  constexpr size_t rfind(char c) const {
    for (size_t i = size_; i-- > 0;) {
      if (data_[i] == c) return i;
    }
    return npos;
  }

  // Byte-wise order, shorter first on a common prefix: <0, 0 or >0.
  constexpr int compare(Str other) const {
    const size_t n = size_ < other.size_ ? size_ : other.size_;
    for (size_t i = 0; i < n; ++i) {
      const auto a = static_cast<unsigned char>(data_[i]);
      const auto b = static_cast<unsigned char>(other.data_[i]);
      if (a != b) return a < b ? -1 : 1;
    }
    return size_ == other.size_ ? 0 : size_ < other.size_ ? -1 : 1;
  }

  friend constexpr bool operator==(Str a, Str b) { return a.size_ == b.size_ && same(a.data_, b); }
  friend constexpr bool operator<(Str a, Str b) { return a.compare(b) < 0; }
  friend constexpr bool operator>(Str a, Str b) { return b.compare(a) < 0; }
  friend constexpr bool operator<=(Str a, Str b) { return a.compare(b) <= 0; }
  friend constexpr bool operator>=(Str a, Str b) { return b.compare(a) <= 0; }

 private:
  MARROWKIT_ALWAYS_INLINE static constexpr size_t length_of(const char* text) {
    return MARROWKIT_LITERAL_LENGTH(text);
  }
  // Whether the text at `at` begins with `prefix`; a call of the library's
  // comparison at run time, which a debug build does not slow down.
  static constexpr bool same(const char* at, Str prefix) {
    if (!MARROWKIT_IS_CONSTANT_EVALUATED())
      return prefix.size_ == 0 || MARROWKIT_MEMCMP(at, prefix.data_, prefix.size_) == 0;
    for (size_t i = 0; i < prefix.size_; ++i) {
      if (at[i] != prefix.data_[i]) return false;
    }
    return true;
  }

  const char* data_ = nullptr;
  size_t size_ = 0;
};

// FNV-1a over the bytes: a hash for the core's own tables.
constexpr uint64_t hash_text(Str text) {
  uint64_t h = 14695981039346656037ull;
  for (char c : text) {
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ull;
  }
  return h;
}

}  // namespace marrowkit
