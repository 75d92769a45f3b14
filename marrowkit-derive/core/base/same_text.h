#pragma once

#include "base/str.h"

namespace marrowkit {

// Whether two short texts (names, words) are equal. Compared by hand: the
// library's comparison stays an out-of-line call, and then a call of memcmp,
// in the debug build that users get.
inline bool same_text(Str a, Str b) {
  if (a.size() != b.size()) return false;
  const char* const p = a.data();
  const char* const q = b.data();
  for (size_t i = 0; i < a.size(); ++i) {
    if (p[i] != q[i]) return false;
  }
  return true;
}

}  // namespace marrowkit
