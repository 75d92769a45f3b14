#pragma once

// The byte copies, moves, fills and comparisons of the core. g++ and clang
// take them as builtins, which spares every translation unit <cstring>: a
// tenth of a cold unit's headers, for four functions. Other compilers call
// the C library's.
#if defined(__GNUC__) || defined(__clang__)
#define MARROWKIT_MEMCPY __builtin_memcpy
#define MARROWKIT_MEMMOVE __builtin_memmove
#define MARROWKIT_MEMSET __builtin_memset
#define MARROWKIT_MEMCMP __builtin_memcmp
#else
#include <cstring>
#define MARROWKIT_MEMCPY std::memcpy
#define MARROWKIT_MEMMOVE std::memmove
#define MARROWKIT_MEMSET std::memset
#define MARROWKIT_MEMCMP std::memcmp
#endif
