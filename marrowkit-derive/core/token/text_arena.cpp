#include "token/text_arena.h"

#include <cstring>

namespace marrowkit {

namespace {

constexpr size_t ARENA_CHUNK_SIZE = 4096;

}  // namespace

Str TextArena::save(Str text) {
  if (text.empty()) return Str();
  if (text.size() > room_) {
    // A large text gets a chunk of its own so the current chunk's room is kept.
    if (text.size() > ARENA_CHUNK_SIZE / 4) {
      char* copy = new_chunk(text.size());
      std::memcpy(copy, text.data(), text.size());
      return Str(copy, text.size());
    }
    cursor_ = new_chunk(ARENA_CHUNK_SIZE);
    room_ = ARENA_CHUNK_SIZE;
  }
  char* copy = cursor_;
  std::memcpy(copy, text.data(), text.size());
  cursor_ += text.size();
  room_ -= text.size();
  return Str(copy, text.size());
}

char* TextArena::new_chunk(size_t size) { return chunks_.emplace_back(size).data(); }

}  // namespace marrowkit
