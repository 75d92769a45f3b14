#pragma once

#include "base/str.h"
#include "base/vec.h"

#include "base/uninit_array.h"

namespace marrowkit {

// Owns the text of tokens made during one call (new identifiers, rewritten
// literals) so that tokens can hold plain views. Saved text never moves.
class TextArena {
 public:
  TextArena() = default;
  TextArena(const TextArena&) = delete;
  TextArena& operator=(const TextArena&) = delete;
  TextArena(TextArena&&) = default;
  TextArena& operator=(TextArena&&) = default;

  // Copies `text` into the arena and returns a view of the copy.
  Str save(Str text);

 private:
  // A new chunk of `size` bytes, kept until the arena goes.
  char* new_chunk(size_t size);

  // Chunks stay in place when the list of chunks grows.
  Vec<UninitArray<char>> chunks_;
  char* cursor_ = nullptr;
  size_t room_ = 0;
};

}  // namespace marrowkit
