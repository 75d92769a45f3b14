// Generic parameter lists and where clauses.

#include "syntax/grammar.h"

namespace marrowkit::syntax {

namespace {

// What follows a const parameter's `=`: a block, a literal or a path.
Status parse_const_default(ParseStream& input, grammar::Nesting& nesting) {
  if (grammar::parse_const_value(input)) return Status::success();
  if (input.peek_group(Delimiter::None)) {
    input.next_tree();
    return Status::success();
  }
  if (!grammar::peek_path_sep(input) && !grammar::peek_segment_ident(input, grammar::PathStyle::Type)) {
    return input.error(Message::ExpectedConstArgument);
  }
  Path path;
  return grammar::parse_path_at(input, nesting, grammar::PathStyle::Type, path);
}

// Fills `param`, which is empty.
Status parse_generic_param(ParseStream& input, grammar::Nesting& nesting, GenericParam& param) {
  const Token* start = input.position();
  MK_TRY(parse_outer_attributes(input, param.attrs));
  Lookahead lookahead(input);
  if (lookahead.peek_lifetime()) {
    param.kind = GenericParamKind::Lifetime;
    MK_TRY_ASSIGN(Lifetime lifetime, input.parse_lifetime());
    param.lifetime = lifetime;
    param.ident = lifetime.ident;
    if (grammar::peek_single_colon(input)) {
      input.next_tree();
      MK_TRY(grammar::parse_lifetime_bounds(input, &param.lifetime_bounds));
    }
    param.without_default = input.since(start);
  } else if (lookahead.peek_ident()) {
    param.kind = GenericParamKind::Type;
    param.ident = input.next_tree();
    if (grammar::peek_single_colon(input)) {
      input.next_tree();
      MK_TRY(grammar::parse_bounds_at(input, nesting, true, param.bounds));
    }
    param.without_default = input.since(start);
    if (grammar::peek_single_eq(input)) {
      input.next_tree();
      const Token* default_start = input.position();
      Type default_type;
      MK_TRY(grammar::parse_type_at(input, nesting, true, default_type));
      param.default_value = input.since(default_start);
    }
  } else if (lookahead.peek_keyword("const")) {
    param.kind = GenericParamKind::Const;
    input.next_tree();
    MK_TRY_ASSIGN(param.ident, input.parse_ident());
    MK_TRY(input.parse_punct(':'));
    MK_TRY(grammar::parse_type_at(input, nesting, true, param.const_type.emplace()));
    param.without_default = input.since(start);
    if (grammar::peek_single_eq(input)) {
      input.next_tree();
      const Token* default_start = input.position();
      MK_TRY(parse_const_default(input, nesting));
      param.default_value = input.since(default_start);
    }
  } else {
    return lookahead.error();
  }
  param.tokens = input.since(start);
  return Status::success();
}

// `T: Bound + Bound`, `'a: 'b` or `for<'a> T: Bound`.
Status parse_where_predicate(ParseStream& input, grammar::Nesting& nesting) {
  if (input.peek_lifetime()) {
    MK_TRY(input.parse_lifetime());
    MK_TRY(input.parse_punct(':'));
    return grammar::parse_lifetime_bounds(input, nullptr);
  }
  if (input.peek_keyword("for")) MK_TRY(grammar::parse_bound_lifetimes(input));
  Type bounded;
  MK_TRY(grammar::parse_type_at(input, nesting, false, bounded));
  if (!grammar::peek_single_colon(input)) return input.error(Message::ExpectedColon);
  input.next_tree();
  Vec<TypeParamBound> bounds;
  return grammar::parse_bounds_at(input, nesting, true, bounds);
}

Status parse_where_clause_at(ParseStream& input, grammar::Nesting& nesting, Optional<WhereClause>& found) {
  if (!input.peek_keyword("where")) return Status::success();
  const Token* start = input.position();
  WhereClause& clause = found.emplace();
  clause.where_token = input.next_tree();
  const Token* end = input.position();
  while (!input.is_empty() && !input.peek_group(Delimiter::Brace) && !input.peek_punct(';')) {
    const Token* predicate_start = input.position();
    MK_TRY(parse_where_predicate(input, nesting));
    clause.predicates.push_back(WherePredicate{input.since(predicate_start)});
    clause.trailing_comma = false;
    end = input.position();
    if (!input.peek_punct(',')) break;
    input.next_tree();
    clause.trailing_comma = true;
    end = input.position();
  }
  clause.tokens = TokenSlice(start, end);
  return Status::success();
}

}  // namespace

Status parse_generics(ParseStream& input, Generics& generics) {
  if (!input.peek_punct('<')) return Status::success();
  grammar::Nesting nesting;
  generics.lt = input.next_tree();
  while (!input.peek_punct('>')) {
    MK_TRY(parse_generic_param(input, nesting, generics.params.emplace_back()));
    if (input.peek_punct('>')) break;
    if (!input.peek_punct(',')) return input.error(Message::ExpectedCommaOrClosingAngle);
    input.next_tree();
  }
  generics.gt = input.next_tree();
  return Status::success();
}

Status parse_where_clause(ParseStream& input, Optional<WhereClause>& clause) {
  grammar::Nesting nesting;
  return parse_where_clause_at(input, nesting, clause);
}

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
