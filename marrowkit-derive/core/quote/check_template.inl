#pragma once

// The compile-time check of token templates. Compilers evaluate constant
// expressions slowly, so the check is one pass over the characters with a
// table lookup per character; the emitter reads templates with the same table.

namespace marrowkit::quote::detail {

// Deepest nesting of groups a template may have; the emitter keeps its open
// groups in a fixed array of this size.
inline constexpr int MAX_TEMPLATE_DEPTH = 32;

// Word and Digit come first so that "continues a word" is one comparison.
enum class CharClass : uint8_t { Word, Digit, Other, Space, Punct, Hash, Apostrophe, Quote, Open, Close };

struct CharClasses {
  CharClass of[256];
};

constexpr void set_char_class(CharClasses& table, Str chars, CharClass k) {
  for (char c : chars) table.of[static_cast<unsigned char>(c)] = k;
}

constexpr CharClasses make_char_classes() {
  CharClasses t{};
  for (CharClass& k : t.of) k = CharClass::Other;
  set_char_class(t, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_", CharClass::Word);
  set_char_class(t, "0123456789", CharClass::Digit);
  set_char_class(t, " \n\t\r", CharClass::Space);
  set_char_class(t, PUNCT_CHARS, CharClass::Punct);
  set_char_class(t, "#", CharClass::Hash);
  set_char_class(t, "'", CharClass::Apostrophe);
  set_char_class(t, "\"", CharClass::Quote);
  set_char_class(t, "([{", CharClass::Open);
  set_char_class(t, ")]}", CharClass::Close);
  return t;
}

inline constexpr CharClasses TEMPLATE_CHARS = make_char_classes();

constexpr CharClass class_of(char c) { return TEMPLATE_CHARS.of[static_cast<unsigned char>(c)]; }

// The end of the word (letters, digits, `_`) that starts at or before `i`.
constexpr size_t skip_word(const char* t, size_t i, size_t n) {
  while (i < n && TEMPLATE_CHARS.of[static_cast<unsigned char>(t[i])] <= CharClass::Digit) ++i;
  return i;
}

// Why the template `t` of `n` characters is malformed, or nullptr when it is
// well formed.
constexpr const char* template_problem(const char* t, size_t n) {
  char closers[MAX_TEMPLATE_DEPTH] = {};
  int depth = 0;
  int repeat_depth = -1;  // depth outside the open repetition, -1 when there is none
  bool repeat_has_hole = false;
  size_t i = 0;
  while (i < n) {
    const char c = t[i];
    switch (class_of(c)) {
      case CharClass::Space:
      case CharClass::Punct:
        ++i;
        break;
      case CharClass::Word:
      case CharClass::Digit: {
        const size_t begin = i;
        i = skip_word(t, i + 1, n);
        if (c == 'r' && i == begin + 1 && i + 1 < n && t[i] == '#' && class_of(t[i + 1]) == CharClass::Word) {
          const size_t word = i + 1;
          i = skip_word(t, word, n);
          if (!has_raw_form(Str(t + word, i - word))) return "this word cannot be a raw identifier";
        }
        break;
      }
      case CharClass::Hash:
        ++i;
        if (i < n && class_of(t[i]) == CharClass::Word) {
          repeat_has_hole = true;
          i = skip_word(t, i, n);
        } else if (i < n && t[i] == '(') {
          if (repeat_depth >= 0) return "nested repetition";
          if (depth == MAX_TEMPLATE_DEPTH) return "template nests too deeply";
          repeat_depth = depth;
          repeat_has_hole = false;
          closers[depth++] = ')';
          ++i;
        }
        break;
      case CharClass::Apostrophe:
        ++i;
        if (i >= n || class_of(t[i]) != CharClass::Word) return "an apostrophe must begin a lifetime";
        i = skip_word(t, i, n);
        if (i < n && t[i] == '\'') return "character literals are not supported";
        break;
      case CharClass::Quote:
        ++i;
        while (i < n && t[i] != '"') i += t[i] == '\\' ? 2 : 1;
        if (i >= n) return "unterminated string literal";
        ++i;
        break;
      case CharClass::Open:
        if (depth == MAX_TEMPLATE_DEPTH) return "template nests too deeply";
        closers[depth++] = c == '(' ? ')' : c == '[' ? ']' : '}';
        ++i;
        break;
      case CharClass::Close:
        if (depth == 0 || closers[depth - 1] != c) return "unbalanced delimiters";
        --depth;
        ++i;
        if (depth != repeat_depth) break;
        repeat_depth = -1;
        if (!repeat_has_hole) return "repetition without a hole";
        if (i < n && t[i] == '*') {
          i += 1;
        } else if (i + 1 < n && class_of(t[i]) == CharClass::Punct && t[i + 1] == '*') {
          i += 2;
        } else {
          return "repetition must end with `)*` or `)<separator>*`";
        }
        break;
      case CharClass::Other:
        return "unexpected character";
    }
  }
  return depth == 0 ? nullptr : "unclosed delimiter";
}

constexpr const char* template_problem(Str t) { return template_problem(t.data(), t.size()); }

}  // namespace marrowkit::quote::detail

namespace marrowkit::quote {

consteval void check_template(Str text) {
  if (const char* why = detail::template_problem(text)) template_is_malformed(why);
}

}  // namespace marrowkit::quote
