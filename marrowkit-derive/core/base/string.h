#pragma once

#include <cstddef>
#include <cstdint>

#include "base/str.h"

namespace marrowkit {

// Text the core owns and builds: the part of `std::string` the core uses,
// compiled once (string.cpp) rather than in every translation unit. Its data
// is always followed by a NUL.
class String {
 public:
  String() = default;
  String(Str text) { append(text); }
  String(const char* text) { append(Str(text)); }
  String(const String& other) { append(other.view()); }
  String(String&& other) noexcept;
  String& operator=(const String& other);
  String& operator=(String&& other) noexcept;
  ~String();

  // The decimal digits of `value`.
  static String number(uint64_t value);

  const char* data() const { return data_ != nullptr ? data_ : ""; }
  size_t size() const { return size_; }
  size_t length() const { return size_; }
  bool empty() const { return size_ == 0; }
  Str view() const { return Str(data(), size_); }
  operator Str() const { return view(); }
  // To any other text type made from a pointer and a length, such as the
  // standard library's strings in tools and tests.
  template <class Text>
  requires requires(const char* data, size_t size) { Text(data, size); }
  operator Text() const { return Text(data(), size_); }
  const char* begin() const { return data(); }
  const char* end() const { return data() + size_; }
  char operator[](size_t i) const { return data_[i]; }
  char& operator[](size_t i) { return data_[i]; }
  char back() const { return data_[size_ - 1]; }
  Str substr(size_t pos, size_t count = Str::npos) const { return view().substr(pos, count); }
  size_t find(char c, size_t pos = 0) const { return view().find(c, pos); }
  size_t find(Str needle, size_t pos = 0) const { return view().find(needle, pos); }
  bool starts_with(Str prefix) const { return view().starts_with(prefix); }
  bool ends_with(Str suffix) const { return view().ends_with(suffix); }

  void reserve(size_t capacity);
  void clear() { resize(0); }
  // Shortens, or grows with NULs.
  void resize(size_t size);
  void push_back(char c) {
    if (size_ + 1 >= capacity_) grow(size_ + 1);
    data_[size_++] = c;
    data_[size_] = '\0';
  }
  String& append(Str text);
  String& append(const char* data, size_t size) { return append(Str(data, size)); }
  String& append(size_t count, char c);
  String& operator+=(Str text) { return append(text); }
  String& operator+=(char c) {
    push_back(c);
    return *this;
  }
  // Inserts `count` copies of `c` before position `at` (at most size()).
  void insert(size_t at, size_t count, char c);
  void pop_back() { data_[--size_] = '\0'; }

  friend bool operator==(const String& a, const String& b) { return a.view() == b.view(); }
  friend bool operator==(const String& a, Str b) { return a.view() == b; }
  friend bool operator==(const String& a, const char* b) { return a.view() == Str(b); }
  friend bool operator<(const String& a, const String& b) { return a.view() < b.view(); }

 private:
  // Room for at least `size` characters and the NUL after them.
  void grow(size_t size);

  char* data_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;  // including the NUL
};

inline String operator+(String a, char c) {
  a.push_back(c);
  return a;
}

inline String operator+(Str a, Str b) {
  String out;
  out.reserve(a.size() + b.size());
  out.append(a);
  out.append(b);
  return out;
}

}  // namespace marrowkit
