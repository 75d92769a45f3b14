// The pieces of expression syntax that the expression scanner asks for.

#include "base/array.h"

#include "syntax/grammar.h"
#include "syntax/literal.h"

namespace marrowkit::syntax {

namespace {

// Longest first, so that `<<=` is tried before `<<` and `<`.
constexpr Array<Str, 28> BINARY_OPERATORS = {
    "<<=", ">>=", "+=", "-=", "*=", "/=", "%=", "^=", "&=", "|=", "&&", "||", "<<", ">>",
    "==",  "<=",  "!=", ">=", "+",  "-",  "*",  "/",  "%",  "^",  "&",  "|",  "<",  ">",
};

bool is_numeric_literal(const Token* t) {
  if (t == nullptr || !t->is_literal()) return false;
  Optional<LiteralKind> kind = literal_kind(t->text);
  return kind && (*kind == LiteralKind::Integer || *kind == LiteralKind::Float);
}

// A literal expression filling the whole of `tokens`.
bool is_whole_literal_expr(TokenSlice tokens) {
  const Token* t = tokens.begin_ptr();
  size_t n = tokens.entry_count();
  // Counts entries, so `-1` is two. An empty slice matches neither count, and the pointer is then
  // not read.
  if (n == 1) return t->is_literal() || t->is_ident("true") || t->is_ident("false");
  return n == 2 && t->is_punct('-') && is_numeric_literal(t + 1);
}

// Whether the token at `at`, which is `c`, is followed joint by `next`.
bool punct_joined_to(const ParseStream& input, size_t at, char next) {
  const Token* t = input.peek_tree(at);
  return t != nullptr && t->is_joint() && input.peek_punct(next, at + 1);
}

}  // namespace

bool parse_binary_operator(ParseStream& input) {
  for (Str op : BINARY_OPERATORS) {
    if (input.peek_punct_seq(op)) {
      grammar::skip_puncts(input, op);
      return true;
    }
  }
  return false;
}

bool parse_literal_expr(ParseStream& input) {
  const Token* t = input.peek_tree();
  if (t == nullptr) return false;
  if (t->is_literal() || t->is_ident("true") || t->is_ident("false")) {
    input.next_tree();
    return true;
  }
  if (t->is_punct('-') && is_numeric_literal(input.peek_tree(1))) {
    input.next_tree();
    input.next_tree();
    return true;
  }
  if (t->is_group(Delimiter::None)) {
    // A literal that a macro substituted, perhaps inside several invisible groups.
    if (is_whole_literal_expr(innermost_contents(t))) {
      input.next_tree();
      return true;
    }
  }
  return false;
}

bool peek_expr_start(const ParseStream& input) {
  const Token* t = input.peek_tree();
  if (t == nullptr) return false;
  switch (t->kind) {
    case TokenKind::Ident:
      // `as` continues a cast; other words, keywords included, count as a start.
      return !t->is_ident("as");
    case TokenKind::Literal:
      return true;
    case TokenKind::Group: {
      if (t->delimiter != Delimiter::None) return true;
      // An invisible group begins an expression when its contents do.
      TokenSlice inside = TokenSlice::contents(t);
      while (!inside.empty() && inside.begin_ptr()->is_group(Delimiter::None)) {
        inside = TokenSlice::contents(inside.begin_ptr());
      }
      if (inside.empty()) return false;
      // The loop has stripped the leading invisible groups, so the inner call sees another kind of
      // token first and the recursion goes one level at most.
      return peek_expr_start(ParseStream(inside, t->close));
    }
    case TokenKind::Punct:
      // The switch below reads `text[0]`, and only punctuation gets that far.
      if (t->text.empty()) return false;
      break;
  }
  switch (t->text[0]) {
    case '!':
    case '*':
    case '|':
    case '&':
      // Joined to `=` these are operators such as `!=` and `&=`. Doubled `&&` and `||` still pass,
      // as a double reference or a closure without parameters.
      return !punct_joined_to(input, 0, '=');
    case '-':
      return !punct_joined_to(input, 0, '=') && !punct_joined_to(input, 0, '>');
    case '.':
      return input.peek_punct_seq("..");
    case '<':
      // `<<` is let through because a qualified path can open with two, as in `<<T as A>::B as
      // C>::D`.
      return !input.peek_punct_seq("<=") && !input.peek_punct_seq("<<=");
    case ':':
      return grammar::peek_path_sep(input);
    case '\'':
      return input.peek_lifetime();
    case '#':
      return true;
    default:
      return false;
  }
}

namespace {

// Both fill `expr`, which is empty.
bool parse_expr_path_at(ParseStream& input, grammar::ParseState& state, ExprPath& expr);

// A path or an expression that a macro substituted arrives in an invisible
// group: the path that fills the group, with the group's tokens.
bool parse_grouped_expr_path(ParseStream& input, grammar::ParseState& state, ExprPath& expr) {
  grammar::NestingLevel level(state);
  if (level.too_deep()) return grammar::nested_too_deeply(input, state);
  const Token* group = input.peek_tree();
  ParseStream inner = grammar::group_contents(group);
  if (!parse_expr_path_at(inner, state, expr) || !expect_end(inner, state)) return false;
  input.next_tree();
  expr.tokens = input.since(group);
  return true;
}

bool parse_expr_path_at(ParseStream& input, grammar::ParseState& state, ExprPath& expr) {
  if (input.peek_group(Delimiter::None)) return parse_grouped_expr_path(input, state, expr);
  const Token* start = input.position();
  if (input.peek_punct('<')) {
    if (!grammar::parse_qualified_path(input, state, grammar::PathStyle::Expr, expr.qself, expr.path))
      return false;
    expr.path.tokens = input.since(start);
  } else if (!grammar::parse_path_at(input, state, grammar::PathStyle::Expr, expr.path)) {
    return false;
  }
  expr.tokens = input.since(start);
  return true;
}

}  // namespace

Status parse_expr_path_into(ParseStream& input, ExprPath& expr) {
  grammar::ParseState state;
  if (!parse_expr_path_at(input, state, expr)) return marrowkit::move(state.error);
  return Status::success();
}

}  // namespace marrowkit::syntax
