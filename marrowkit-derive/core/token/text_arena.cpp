/*
 * Saves text by bumping a cursor through 4096-byte chunks, so earlier copies stay where they are.
 * The chunks form a backward chain through a pointer kept at the front of each, which free_chunks
 * walks to release them.
 */
#include "token/text_arena.h"

#include <cstring>
#include <new>

namespace marrowkit {

namespace {

constexpr size_t ARENA_CHUNK_SIZE = 4096;

}  // namespace

Str TextArena::save(Str text) {
  if (text.empty()) return Str();
  if (text.size() > room_) {
    // A large text gets a chunk of its own so the current chunk's room is kept.
    if (text.size() > ARENA_CHUNK_SIZE / 4) {
      // Taken from 1025 bytes up when the text does not fit; cursor_ and room_ still describe the
      // older chunk, although last_chunk_ now names this one.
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

char* TextArena::new_chunk(size_t size) {
  void* chunk = ::operator new(sizeof(void*) + size);
  std::memcpy(chunk, &last_chunk_, sizeof(void*));
  last_chunk_ = chunk;
  return static_cast<char*>(chunk) + sizeof(void*);
}

void TextArena::free_chunks() {
  while (last_chunk_ != nullptr) {
    void* before = nullptr;
    // The link is read out before the chunk that holds it is freed.
    std::memcpy(&before, last_chunk_, sizeof(void*));
    ::operator delete(last_chunk_);
    last_chunk_ = before;
  }
}

}  // namespace marrowkit
