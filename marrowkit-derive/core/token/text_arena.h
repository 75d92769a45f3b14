#pragma once

#include <string_view>
#include <utility>
#include <vector>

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
  std::string_view save(std::string_view text);

 private:
  // A new chunk of `size` bytes, kept until the arena goes.
  char* new_chunk(size_t size);

  // A chunk's bytes, which stay in place when the list of chunks grows. They
  // are left uninitialised: filling them would cost more than the copies into
  // them. (<memory> would cost every file of the core more to compile.)
  class Chunk {
   public:
    explicit Chunk(size_t size) : bytes_(new char[size]) {}
    Chunk(Chunk&& other) noexcept : bytes_(std::exchange(other.bytes_, nullptr)) {}
    Chunk& operator=(Chunk&&) = delete;
    ~Chunk() { delete[] bytes_; }
    char* data() const { return bytes_; }

   private:
    char* bytes_;
  };

  std::vector<Chunk> chunks_;
  char* cursor_ = nullptr;
  size_t room_ = 0;
};

}  // namespace marrowkit
