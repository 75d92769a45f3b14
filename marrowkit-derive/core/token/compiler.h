#pragma once

// What the core needs of the compiler, checked before anything else is
// compiled, and the few compiler-specific extensions it uses, each behind one
// macro that is empty (or standard) where the extension is missing.

// C++20 with the language and library features the core uses. Each is tested
// by its feature-test macro, so a compiler that is too old stops here with one
// message instead of failing deep inside a template. `using enum` is what the
// oldest usable compilers (g++ 11, clang 13) were the first to have.
#if defined(_MSVC_LANG) && _MSVC_LANG > __cplusplus
#define MARROWKIT_CPLUSPLUS _MSVC_LANG
#else
#define MARROWKIT_CPLUSPLUS __cplusplus
#endif

#ifdef __has_include
#if __has_include(<version>)
#include <version>
#endif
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

#if MARROWKIT_CPLUSPLUS >= 202002L && MARROWKIT_LANGUAGE_SUPPORTED && defined(__cpp_lib_span) && \
    defined(__cpp_lib_starts_ends_with)
#define MARROWKIT_COMPILER_SUPPORTED 1
#else
#define MARROWKIT_COMPILER_SUPPORTED 0
#error \
    "marrowkit's C++ core needs C++20 (-std=c++20, /std:c++20) and a compiler at least as new as g++ 11, clang 13, Apple clang 14 (Xcode 14) or Visual Studio 2022 (MSVC 19.30); set CXX to one"
#endif

// Forces inlining where a debug build would otherwise make a call per token.
// It goes in front of a function's declaration or after a lambda's
// parameters.
#if defined(__GNUC__) || defined(__clang__)
#define MARROWKIT_ALWAYS_INLINE __attribute__((always_inline))
#else
#define MARROWKIT_ALWAYS_INLINE
#endif

// The length of a string literal in constant evaluation. The builtin is
// fast there; the standard library's constant-evaluated strlen is a loop that
// costs compile time for every template.
#if defined(__GNUC__) || defined(__clang__)
#define MARROWKIT_LITERAL_LENGTH(literal) __builtin_strlen(literal)
#else
#define MARROWKIT_LITERAL_LENGTH(literal) std::char_traits<char>::length(literal)
#endif
