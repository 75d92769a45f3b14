#include "base/string.h"

#include "derive/attr.h"
#include "derive/messages.h"
#include "syntax/literal.h"
#include "syntax/parse.h"

namespace marrowkit::derive {

namespace {
namespace attr_args_scan {

constexpr size_t NO_TREE = static_cast<size_t>(-1);

// Words and punctuation after which an expression begins, so that a dot next
// is a field shorthand rather than a field access.
constexpr Str EXPR_START_KEYWORDS[] = {"break", "continue", "if", "in", "match", "mut", "return", "while"};
constexpr Str EXPR_START_PUNCTS = "+&!^,/=><|%;*-";

bool begins_expression_after(const Token& token, bool closed_angle) {
  if (token.is_ident()) {
    for (Str word : EXPR_START_KEYWORDS) {
      if (token.text == word) return true;
    }
    return false;
  }
  if (!token.is_punct() || token.text.size() != 1) return false;
  // A `>` that closed a generic argument list ends a type, not an operator.
  if (token.text[0] == '>') return !closed_angle;
  return EXPR_START_PUNCTS.find(token.text[0]) != Str::npos;
}

bool is_literal_of(const Token* token, syntax::LiteralKind kind) {
  if (token == nullptr || !token->is_literal()) return false;
  // Compared through the optional's inline members, not its operator== and a
  // conversion compiled for this alone.
  const Optional<syntax::LiteralKind> literal = syntax::literal_kind(token->text);
  return literal && *literal == kind;
}

// Where to read the name after a dot: a macro's fragment, such as
// `$i:literal`, is read inside its invisible groups as if bare.
syntax::ParseStream inside_fragment(const syntax::ParseStream& stream) {
  const Token* tree = stream.peek_tree();
  const Token* inner = syntax::inside_invisible_groups(tree);
  if (inner == tree) return stream;
  return syntax::ParseStream(TokenSlice(inner, TokenSlice::next_tree(inner)), tree->close);
}

// The two tuple indices of a float literal such as `0.1` that the lexer read
// after a dot, as in `.0.1`; false for `0.1f32`, `1e3` or `1.2.3`.
struct IndexPair {
  uint32_t first = 0;
  uint32_t second = 0;
};

bool float_as_index_pair(const Token& literal, IndexPair& pair) {
  const Str text = literal.text;
  const size_t dot = text.find('.');
  if (dot == Str::npos || text.find('.', dot + 1) != Str::npos) return false;
  syntax::Message problem{};
  IndexPair read;
  if (!syntax::read_tuple_index(text.substr(0, dot), read.first, problem)) return false;
  if (!syntax::read_tuple_index(text.substr(dot + 1), read.second, problem)) return false;
  pair = read;
  return true;
}

// One left-to-right pass over format arguments, writing the rewritten trees
// into one buffer; each nested group is scanned by a recursive call.
class ArgScanner {
 public:
  ArgScanner(TokenStream& out, Context& cx) : out_(out), cx_(cx) {}

  syntax::Status scan(syntax::ParseStream& input, bool at_expr_start, int depth) {
    Tail tail;
    uint32_t angle_depth = 0;
    while (!input.is_empty()) {
      const Token& next = *input.peek_tree();

      if (next.is_group(Delimiter::None)) {
        input.next_tree();
        tail.mark(out_);
        out_.append(TokenSlice(&next, TokenSlice::next_tree(&next)));
        at_expr_start = false;
        continue;
      }

      if (at_expr_start && next.is_punct('.')) {
        syntax::ParseStream after_dot = input.fork();
        after_dot.next_tree();
        syntax::ParseStream name = inside_fragment(after_dot);
        const Token* after = name.peek_tree();
        if (name.peek_ident()) {
          // The dot goes; the name, in its groups if any, is read on the next
          // pass as an ordinary tree.
          input.advance_to(after_dot);
          at_expr_start = false;
          continue;
        }
        if (is_literal_of(after, syntax::LiteralKind::Integer)) {
          syntax::TupleIndex index;
          MK_TRY(syntax::parse_tuple_index(name, index));
          after_dot.next_tree();
          input.advance_to(after_dot);
          tail.mark(out_);
          out_.push_ident(local_name(index.value), cx_.spans.at_call_site(index.span));
          at_expr_start = false;
          continue;
        }
        if (is_literal_of(after, syntax::LiteralKind::Float)) {
          IndexPair pair;
          if (float_as_index_pair(*after, pair)) {
            after_dot.next_tree();
            input.advance_to(after_dot);
            tail.mark(out_);
            out_.push_ident(local_name(pair.first), cx_.spans.at_call_site(after->span));
            tail.mark(out_);
            out_.push_punct('.', Spacing::Alone, after->span);
            tail.mark(out_);
            out_.push_literal(cx_.text.save(String::number(pair.second)), after->span);
            at_expr_start = false;
            continue;
          }
        }
      }

      bool closed_angle = false;
      if (next.is_punct('<')) {
        // At depth 0 only a turbofish `::<` opens a generic list; any other
        // `<` is a comparison or a shift.
        if (angle_depth > 0 || follows_path_sep(tail.slice(out_))) ++angle_depth;
      } else if (angle_depth > 0 && next.is_punct('>') && !follows_hyphen(tail.slice(out_))) {
        --angle_depth;
        closed_angle = true;
      }
      at_expr_start = begins_expression_after(next, closed_angle);

      input.next_tree();
      tail.mark(out_);
      if (next.is_group()) {
        if (depth >= syntax::MAX_NESTING) {
          return error_at(next.span, Message::FormatArgumentsTooDeep);
        }
        syntax::ParseStream contents(TokenSlice::contents(&next), next.close);
        const size_t marker = out_.open_group(next.delimiter, next.span, next.open, next.close);
        MK_TRY(scan(contents, true, depth + 1));
        out_.close_group(marker);
      } else {
        out_.push(next);
      }
    }
    return syntax::Status::success();
  }

 private:
  // Where the last two trees of the current group level start in the buffer,
  // which is all that `follows_path_sep` and `follows_hyphen` look at.
  struct Tail {
    size_t before_last = NO_TREE;
    size_t last = NO_TREE;

    void mark(const TokenStream& out) {
      before_last = last;
      last = out.entry_count();
    }
    TokenSlice slice(const TokenStream& out) const {
      const Token* end = out.entries().data() + out.entry_count();
      const size_t from = before_last != NO_TREE ? before_last : last;
      return from == NO_TREE ? TokenSlice(end, end) : TokenSlice(out.entries().data() + from, end);
    }
  };

  Str local_name(uint32_t index) { return cx_.text.save("_" + String::number(index)); }

  TokenStream& out_;
  Context& cx_;
};

}  // namespace attr_args_scan
}  // namespace

syntax::Status parse_token_expr(syntax::ParseStream& input, bool at_expr_start, Context& cx,
                                TokenStream& out) {
  attr_args_scan::ArgScanner scanner(out, cx);
  return scanner.scan(input, at_expr_start, 0);
}

bool follows_path_sep(TokenSlice output) {
  const Token* before_last = nullptr;
  const Token* last = nullptr;
  for (const Token& tree : output) {
    before_last = last;
    last = &tree;
  }
  return before_last != nullptr && before_last->is_punct(':') && before_last->is_joint() &&
         last->is_punct(':');
}

bool follows_hyphen(TokenSlice output) {
  const Token* last = output.last_tree();
  return last != nullptr && last->is_punct('-') && last->is_joint();
}

}  // namespace marrowkit::derive
