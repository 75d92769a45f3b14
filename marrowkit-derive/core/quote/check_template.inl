#pragma once

// The compile-time check of token templates. Compilers evaluate constant
// expressions slowly, so the check is one pass over the characters with a
// table lookup per character; the emitter reads templates with the same table.

namespace marrowkit::quote::detail {

// Deepest nesting of groups a template may have; the emitter keeps its open
// groups in a fixed array of this size.
inline constexpr int MAX_TEMPLATE_DEPTH = 32;
// Most distinct holes of one template; the emitter binds them in an array of
// this size.
inline constexpr size_t MAX_TEMPLATE_HOLES = 16;

enum class TemplateProblem : uint8_t {
  None,
#define MK_TEMPLATE_PROBLEM(name) name,
#include "quote/template_problems.def"
#undef MK_TEMPLATE_PROBLEM
};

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

// The check itself; the crate's build trusts the checked templates and does
// not parse it.
#ifndef MARROWKIT_TEMPLATES_CHECKED

// The end of the word (letters, digits, `_`) that starts at or before `i`.
constexpr size_t skip_word(const char* t, size_t i, size_t n) {
  while (i < n && TEMPLATE_CHARS.of[static_cast<unsigned char>(t[i])] <= CharClass::Digit) ++i;
  return i;
}

// The distinct hole names of a template in the order they first appear.
struct HoleNames {
  Str names[MAX_TEMPLATE_HOLES];
  size_t count = 0;

  // The index of `name`, a new one for a new name; MAX_TEMPLATE_HOLES when full.
  constexpr size_t bind(Str name) {
    for (size_t i = 0; i < count; ++i) {
      if (names[i] == name) return i;
    }
    if (count == MAX_TEMPLATE_HOLES) return MAX_TEMPLATE_HOLES;
    names[count] = name;
    return count++;
  }
};

// Templates have one spelling, their tokens written apart, so that a template
// shows each token it makes: a word, literal, lifetime, hole or bracket is
// followed by a space, the end or a path's `::`.
constexpr bool ends_token(const char* t, size_t i, size_t n) {
  return i >= n || class_of(t[i]) == CharClass::Space || (t[i] == ':' && i + 1 < n && t[i + 1] == ':');
}

// Why the template `t` of `n` characters is malformed, or None when it is well
// formed. Its holes take the arguments of `kinds` in the order they first
// appear.
constexpr TemplateProblem template_problem(const char* t, size_t n, Span<const HoleKind> kinds) {
  constexpr TemplateProblem SPACING = TemplateProblem::TokensNotApart;
  char closers[MAX_TEMPLATE_DEPTH] = {};
  HoleNames holes;
  int depth = 0;
  int repeat_depth = -1;  // depth outside the open repetition, -1 when there is none
  bool repeat_has_list = false;
  size_t i = 0;
  while (i < n) {
    const char c = t[i];
    switch (class_of(c)) {
      case CharClass::Space:
        ++i;
        break;
      case CharClass::Punct:
        ++i;
        // Punctuation joins punctuation; only a path's `::` takes a word.
        if (i < n && (class_of(t[i]) == CharClass::Word || class_of(t[i]) == CharClass::Hash ||
                      class_of(t[i]) == CharClass::Open || class_of(t[i]) == CharClass::Close ||
                      class_of(t[i]) == CharClass::Digit || class_of(t[i]) == CharClass::Quote)) {
          const bool after_path = c == ':' && i >= 2 && t[i - 2] == ':';
          if (!after_path || class_of(t[i]) >= CharClass::Open || class_of(t[i]) == CharClass::Quote)
            return SPACING;
        }
        break;
      case CharClass::Word:
      case CharClass::Digit: {
        const size_t begin = i;
        i = skip_word(t, i + 1, n);
        if (c == 'r' && i == begin + 1 && i + 1 < n && t[i] == '#' && class_of(t[i + 1]) == CharClass::Word) {
          const size_t word = i + 1;
          i = skip_word(t, word, n);
          if (!has_raw_form(Str(t + word, i - word))) return TemplateProblem::NotARawIdentifier;
        }
        if (!ends_token(t, i, n)) return SPACING;
        break;
      }
      case CharClass::Hash:
        ++i;
        if (i < n && class_of(t[i]) == CharClass::Word) {
          const size_t begin = i;
          i = skip_word(t, i, n);
          const size_t index = holes.bind(Str(t + begin, i - begin));
          if (index == MAX_TEMPLATE_HOLES) return TemplateProblem::TooManyHoles;
          if (index >= kinds.size()) return TemplateProblem::HoleWithoutArgument;
          switch (kinds[index]) {
            case HoleKind::Tree:
              break;
            case HoleKind::List:
              if (repeat_depth < 0) return TemplateProblem::ListOutsideRepetition;
              repeat_has_list = true;
              break;
            case HoleKind::Fill:
              if (repeat_depth >= 0) return TemplateProblem::FillInsideRepetition;
              break;
          }
          if (!ends_token(t, i, n)) return SPACING;
        } else if (i < n && t[i] == '(') {
          if (repeat_depth >= 0) return TemplateProblem::NestedRepetition;
          if (depth == MAX_TEMPLATE_DEPTH) return TemplateProblem::NestsTooDeeply;
          repeat_depth = depth;
          repeat_has_list = false;
          closers[depth++] = ')';
          ++i;
          if (!ends_token(t, i, n)) return SPACING;
        } else if (i < n && class_of(t[i]) != CharClass::Space && class_of(t[i]) != CharClass::Punct) {
          return SPACING;
        }
        break;
      case CharClass::Apostrophe:
        ++i;
        if (i >= n || class_of(t[i]) != CharClass::Word) return TemplateProblem::LoneApostrophe;
        i = skip_word(t, i, n);
        if (i < n && t[i] == '\'') return TemplateProblem::CharacterLiteral;
        if (!ends_token(t, i, n)) return SPACING;
        break;
      case CharClass::Quote:
        ++i;
        while (i < n && t[i] != '"') i += t[i] == '\\' ? 2 : 1;
        if (i >= n) return TemplateProblem::UnterminatedString;
        ++i;
        if (!ends_token(t, i, n)) return SPACING;
        break;
      case CharClass::Open:
        if (depth == MAX_TEMPLATE_DEPTH) return TemplateProblem::NestsTooDeeply;
        closers[depth++] = c == '(' ? ')' : c == '[' ? ']' : '}';
        ++i;
        if (!ends_token(t, i, n)) return SPACING;
        break;
      case CharClass::Close:
        if (depth == 0 || closers[depth - 1] != c) return TemplateProblem::UnbalancedDelimiters;
        --depth;
        ++i;
        if (depth != repeat_depth) {
          if (!ends_token(t, i, n)) return SPACING;
          break;
        }
        repeat_depth = -1;
        if (!repeat_has_list) return TemplateProblem::RepetitionWithoutList;
        if (i < n && t[i] == '*') {
          i += 1;
        } else if (i + 1 < n && class_of(t[i]) == CharClass::Punct && t[i + 1] == '*') {
          i += 2;
        } else {
          return TemplateProblem::RepetitionEnd;
        }
        if (!ends_token(t, i, n)) return SPACING;
        break;
      case CharClass::Other:
        return TemplateProblem::UnexpectedCharacter;
    }
  }
  if (depth != 0) return TemplateProblem::UnclosedDelimiter;
  return holes.count < kinds.size() ? TemplateProblem::ArgumentWithoutHole : TemplateProblem::None;
}

constexpr TemplateProblem template_problem(Str t, Span<const HoleKind> kinds = {}) {
  return template_problem(t.data(), t.size(), kinds);
}

#endif  // MARROWKIT_TEMPLATES_CHECKED

}  // namespace marrowkit::quote::detail

namespace marrowkit::quote {

#ifndef MARROWKIT_TEMPLATES_CHECKED
consteval void check_template(Str text, Span<const HoleKind> kinds) {
  switch (detail::template_problem(text, kinds)) {
    case detail::TemplateProblem::None:
      return;
#define MK_TEMPLATE_PROBLEM(name)     \
  case detail::TemplateProblem::name: \
    return malformed_template::name();
#include "quote/template_problems.def"
#undef MK_TEMPLATE_PROBLEM
  }
}
#endif  // MARROWKIT_TEMPLATES_CHECKED

}  // namespace marrowkit::quote
