#pragma once

// What the core needs of the compiler, checked before anything else is
// compiled, and the few compiler-specific extensions it uses, each behind one
// macro that is empty (or standard) where the extension is missing.

// C++20 with the language features the core uses (it uses nothing of the
// standard library beyond the C headers, <new> and <initializer_list>). Each is tested
// by its feature-test macro, so a compiler that is too old stops here with one
// message instead of failing deep inside a template. `using enum` is what the
// oldest usable compilers (g++ 11, clang 13) were the first to have.
#if defined(_MSVC_LANG) && _MSVC_LANG > __cplusplus
#define MARROWKIT_CPLUSPLUS _MSVC_LANG
#else
#define MARROWKIT_CPLUSPLUS __cplusplus
#endif

// MSVC is known by its version: it does not define every language feature's
// macro.
#if defined(_MSC_VER) && !defined(__clang__)
#if _MSC_VER >= 1930
#define MARROWKIT_LANGUAGE_SUPPORTED 1
#endif
#elif defined(__cpp_using_enum) && defined(__cpp_concepts) && defined(__cpp_impl_three_way_comparison)
#define MARROWKIT_LANGUAGE_SUPPORTED 1
#endif
#ifndef MARROWKIT_LANGUAGE_SUPPORTED
#define MARROWKIT_LANGUAGE_SUPPORTED 0
#endif

#if MARROWKIT_CPLUSPLUS >= 202002L && MARROWKIT_LANGUAGE_SUPPORTED
#define MARROWKIT_COMPILER_SUPPORTED 1
#else
#define MARROWKIT_COMPILER_SUPPORTED 0
#error \
    "marrowkit's C++ core needs C++20 (-std=c++20, /std:c++20) and a compiler at least as new as g++ 11, clang 13, Apple clang 14 (Xcode 14) or Visual Studio 2022 (MSVC 19.30); set CXX to one"
#endif

// Whether the machine stores integers little-endian, from the compiler's own
// macros (MSVC builds only for little-endian machines); anywhere else, bytes
// are taken one by one, which is right everywhere. <bit>'s std::endian would
// cost the unit that reads the bridge's bytes a fortieth of its build.
#if defined(__BYTE_ORDER__) && defined(__ORDER_LITTLE_ENDIAN__)
#define MARROWKIT_LITTLE_ENDIAN (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__)
#elif defined(_MSC_VER)
#define MARROWKIT_LITTLE_ENDIAN 1
#else
#define MARROWKIT_LITTLE_ENDIAN 0
#endif

// Forces inlining where a debug build would otherwise make a call per token.
// It goes in front of a function's declaration or after a lambda's
// parameters.
#if defined(__GNUC__) || defined(__clang__)
#define MARROWKIT_ALWAYS_INLINE __attribute__((always_inline))
#else
#define MARROWKIT_ALWAYS_INLINE
#endif

// Forces inlining only where the compiler does not optimise, for the
// containers' smallest members: there each would be a function of its own
// for every element type, and cost its unit more than the calls inlined. An
// optimising unit inlines them where that pays; forced, they grew its hot
// paths.
#if (defined(__GNUC__) || defined(__clang__)) && !defined(__OPTIMIZE__)
#define MARROWKIT_INLINE_UNOPTIMIZED __attribute__((always_inline))
#else
#define MARROWKIT_INLINE_UNOPTIMIZED
#endif

// The length of a string literal in constant evaluation. The builtin is
// fast there; the standard library's constant-evaluated strlen is a loop that
// costs compile time for every template.
#if defined(__GNUC__) || defined(__clang__)
#define MARROWKIT_LITERAL_LENGTH(literal) __builtin_strlen(literal)
#else
#define MARROWKIT_LITERAL_LENGTH(literal) ::marrowkit::text_length(literal)
#endif

// Whether the code runs in constant evaluation, where only plain loops may
// stand in for the library's memory functions.
#if defined(__GNUC__) || defined(__clang__) || defined(_MSC_VER)
#define MARROWKIT_IS_CONSTANT_EVALUATED() __builtin_is_constant_evaluated()
#else
#define MARROWKIT_IS_CONSTANT_EVALUATED() true
#endif

// Whether destroying a `T` does nothing, so that clearing an array of them
// need not visit each. g++ spells the trait's builtin the old way; clang
// deprecates that spelling.
#if defined(__GNUC__) && !defined(__clang__)
#define MARROWKIT_TRIVIALLY_DESTRUCTIBLE(T) __has_trivial_destructor(T)
#else
#define MARROWKIT_TRIVIALLY_DESTRUCTIBLE(T) __is_trivially_destructible(T)
#endif

namespace marrowkit {
// The length of a NUL-terminated text, in constant evaluation too.
constexpr unsigned long long text_length(const char* text) {
  unsigned long long n = 0;
  while (text[n] != '\0') ++n;
  return n;
}
}  // namespace marrowkit
