#pragma once

namespace marrowkit::quote {

consteval void check_template(std::string_view text) {
  int depth = 0;
  for (char c : text) {
    if (c == '(' || c == '[' || c == '{') ++depth;
    if (c == ')' || c == ']' || c == '}') --depth;
    if (depth < 0) template_is_malformed("unbalanced delimiters");
  }
  if (depth != 0) template_is_malformed("unbalanced delimiters");
}

}  // namespace marrowkit::quote
