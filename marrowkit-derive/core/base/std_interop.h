#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "base/str.h"
#include "base/string.h"

// The core's text types beside the standard library's, for the tools and the
// tests, which use both. The core itself never includes this header.

namespace marrowkit {

inline std::ostream& operator<<(std::ostream& out, Str text) { return out.write(text.data(), text.size()); }
inline std::ostream& operator<<(std::ostream& out, const String& text) { return out << text.view(); }

inline std::string to_std(Str text) { return std::string(text.data(), text.size()); }

}  // namespace marrowkit
