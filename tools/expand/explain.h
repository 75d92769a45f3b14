#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace marrowkit::expand_tool {

// Who reports a message: the derive, as a compile error in its output, or
// the compiler, from a bound in the runtime that generated code relies on.
enum class Reporter : uint8_t { Derive, Compiler };

// What one of the derive's fixed messages means.
struct Explanation {
  std::string_view message;
  std::string_view cause;
  std::string_view fix;
  // A file whose `#[derive(Error)]` reports exactly `message`, or empty
  // when no short one exists; `example_note` then says what would.
  std::string_view example;
  std::string_view example_note;
  // For the compiler's messages, `message` is their fixed start, before the
  // type they name, and the example expands without an error of the derive.
  Reporter reporter = Reporter::Derive;
};

// Every fixed message the derive can report, one entry each.
std::span<const Explanation> explanations();

struct ExplainMatch {
  std::vector<const Explanation*> found;
};

// The entries `query` names: the one whose message it is, else those whose
// message contains it (ignoring case), else those whose message it contains
// (a whole compiler line, say). A leading "...error: " is ignored.
ExplainMatch find_explanations(std::string_view query);

// The explanation as the tool prints it: message, cause, fix, example.
std::string render_explanation(const Explanation& entry);

}  // namespace marrowkit::expand_tool
