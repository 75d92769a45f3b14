#pragma once

#include "base/str.h"
#include "base/utility.h"

namespace marrowkit {

// Owns the text of tokens made during one call (new identifiers, rewritten
// literals) so that tokens can hold plain views. Saved text never moves.
class TextArena {
 public:
  TextArena() = default;
  TextArena(const TextArena&) = delete;
  TextArena& operator=(const TextArena&) = delete;
  TextArena(TextArena&& other) noexcept { take(other); }
  TextArena& operator=(TextArena&& other) noexcept {
    if (this != &other) {
      free_chunks();
      take(other);
    }
    return *this;
  }
  ~TextArena() { free_chunks(); }

  // Copies `text` into the arena and returns a view of the copy.
  Str save(Str text);

 private:
  // A new chunk of `size` bytes, kept until the arena goes.
  char* new_chunk(size_t size);
  void free_chunks();
  void take(TextArena& other) {
    last_chunk_ = marrowkit::exchange(other.last_chunk_, nullptr);
    cursor_ = marrowkit::exchange(other.cursor_, nullptr);
    room_ = marrowkit::exchange(other.room_, 0);
  }

  // The newest chunk. Each chunk begins with the address of the one before,
  // so that the chunks need no growable list of their own.
  void* last_chunk_ = nullptr;
  char* cursor_ = nullptr;
  size_t room_ = 0;
};

}  // namespace marrowkit
