// Generic parameter lists and where clauses.

#include "syntax/grammar.h"

namespace marrowkit::syntax {

namespace grammar {

namespace {

// What follows a const parameter's `=`: a block, a literal or a path.
bool parse_const_default(ParseStream& input, ParseState& state) {
  // Blocks and literals are tried first, then an invisible group, which is taken whole without
  // looking inside. Only the path case can fail.
  if (parse_const_value(input)) return true;
  if (input.peek_group(Delimiter::None)) {
    input.next_tree();
    return true;
  }
  // parse_path_at would report a missing identifier here. Checking first gives the message about a
  // const argument instead. A leading `::` counts as the start of a path.
  if (!peek_path_sep(input) && !peek_segment_ident(input, PathStyle::Type)) {
    return state.fail(input, Message::ExpectedConstArgument);
  }
  Path path;
  return parse_path_at(input, state, PathStyle::Type, path);
}

// Fills `param`, which is empty.
bool parse_generic_param(ParseStream& input, ParseState& state, GenericParam& param) {
  const Token* start = input.position();
  if (!parse_outer_attributes_at(input, state, param.attrs)) return false;
  Lookahead lookahead(input);
  if (lookahead.peek_lifetime()) {
    param.kind = GenericParamKind::Lifetime;
    param.lifetime.emplace(input.take_lifetime());
    // For `'a` this is the token `a`, so code that reads `ident` gets a name for lifetime
    // parameters too.
    param.ident = param.lifetime->ident;
    if (peek_single_colon(input)) {
      input.next_tree();
      skip_lifetime_bounds(input);
    }
    param.without_default = input.since(start);
  } else if (lookahead.peek_ident()) {
    param.kind = GenericParamKind::Type;
    param.ident = input.next_tree();
    if (peek_single_colon(input)) {
      input.next_tree();
      if (!parse_bounds_at(input, state, true, param.bounds)) return false;
    }
    // Taken before `=` is looked at. For `T: Clone = String`, without_default is `T: Clone`,
    // default_value is `String`, and tokens, set at the end, spans all of it.
    param.without_default = input.since(start);
    if (peek_single_eq(input)) {
      input.next_tree();
      const Token* default_start = input.position();
      // The parsed type is dropped. Parsing it checks the syntax and finds where the default ends,
      // and only its tokens are kept.
      Type default_type;
      if (!parse_type_at(input, state, true, default_type)) return false;
      param.default_value = input.since(default_start);
    }
  } else if (lookahead.peek_keyword("const")) {
    param.kind = GenericParamKind::Const;
    input.next_tree();
    param.ident = expect_ident(input, state);
    // A null identifier means expect_ident has already recorded its error, so returning before
    // expect_punct keeps that error from being overwritten.
    if (param.ident == nullptr || !expect_punct(input, state, ':')) return false;
    Type const_type;
    if (!parse_type_at(input, state, true, const_type)) return false;
    param.without_default = input.since(start);
    if (peek_single_eq(input)) {
      input.next_tree();
      const Token* default_start = input.position();
      if (!parse_const_default(input, state)) return false;
      param.default_value = input.since(default_start);
    }
  } else {
    // The lookahead has recorded the three peeks in order, so this reads "expected one of:
    // lifetime, identifier, `const`". Reordering the branches reorders the message.
    return state.fail(lookahead);
  }
  param.tokens = input.since(start);
  return true;
}

// `T: Bound + Bound`, `'a: 'b` or `for<'a> T: Bound`.
bool parse_where_predicate(ParseStream& input, ParseState& state) {
  if (input.peek_lifetime()) {
    input.take_lifetime();
    // The colon is required, but the bounds after it may be empty, since skip_lifetime_bounds
    // accepts none at all.
    if (!expect_punct(input, state, ':')) return false;
    skip_lifetime_bounds(input);
    return true;
  }
  if (input.peek_keyword("for")) {
    TokenSlice lifetimes;
    if (!parse_bound_lifetimes(input, state, lifetimes)) return false;
  }
  Type bounded;
  if (!parse_type_at(input, state, false, bounded)) return false;
  // peek_single_colon rather than expect_punct, so that the first half of a `::` isn't taken for
  // the predicate's colon.
  if (!peek_single_colon(input)) return state.fail(input, Message::ExpectedColon);
  input.next_tree();
  // The bounds are parsed only to check them and move past them; the caller keeps the predicate as
  // one token slice.
  Vec<TypeParamBound> bounds;
  return parse_bounds_at(input, state, true, bounds);
}

}  // namespace

// Returns true both when there is no `where`, leaving `found` untouched, and when a clause was
// read. On failure `found` already holds a partly filled clause, so callers must go by the result
// first.
bool parse_where_clause_at(ParseStream& input, ParseState& state, Optional<WhereClause>& found) {
  if (!input.peek_keyword("where")) return true;
  const Token* start = input.position();
  WhereClause& clause = found.emplace();
  clause.where_token = input.next_tree();
  const Token* end = input.position();
  // These are the places where a clause may end, also right after a comma. `where {` gives a
  // clause with no predicates whose tokens are just `where`.
  while (!input.is_empty() && !input.peek_group(Delimiter::Brace) && !input.peek_punct(';')) {
    const Token* predicate_start = input.position();
    if (!parse_where_predicate(input, state)) return false;
    clause.predicates.push_back(WherePredicate{input.since(predicate_start)});
    clause.trailing_comma = false;
    end = input.position();
    // With no comma the clause is over, and whatever follows is left for the caller to accept or
    // reject.
    if (!input.peek_punct(',')) break;
    input.next_tree();
    clause.trailing_comma = true;
    // The slice includes a trailing comma. For `where T: A, U: B, {` there are two predicates,
    // trailing_comma is true and tokens ends after the second comma.
    end = input.position();
  }
  clause.tokens = TokenSlice(start, end);
  return true;
}

// Without a `<` nothing is consumed and `generics` stays as it was. `gt` is set only once the
// whole list has parsed; after a failure the last entry of `params` may be half filled.
bool parse_generics_at(ParseStream& input, ParseState& state, Generics& generics) {
  if (!input.peek_punct('<')) return true;
  generics.lt = input.next_tree();
  // Testing for `>` here as well as after each parameter admits both `<>` and a trailing comma, as
  // in `<T, U,>`.
  while (!input.peek_punct('>')) {
    if (!parse_generic_param(input, state, generics.params.emplace_back())) return false;
    if (input.peek_punct('>')) break;
    if (!input.peek_punct(',')) return state.fail(input, Message::ExpectedCommaOrClosingAngle);
    input.next_tree();
  }
  generics.gt = input.next_tree();
  return true;
}

}  // namespace grammar

bool Generics::has_type_params() const {
  for (const GenericParam& param : params) {
    if (param.kind == GenericParamKind::Type) return true;
  }
  return false;
}

bool Generics::has_lifetime_params() const {
  for (const GenericParam& param : params) {
    if (param.kind == GenericParamKind::Lifetime) return true;
  }
  return false;
}

}  // namespace marrowkit::syntax
