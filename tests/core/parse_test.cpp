// The syntax layer: declarations that must parse and print back from the
// pieces their nodes remember, type forms, parse errors, and the split of
// generics for an impl header.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "syntax/literal.h"
#include "syntax/parse.h"
#include "syntax/values.h"
#include "test_support.h"

namespace marrowkit::syntax {
namespace {

using testing::lex_source;
using testing::lex_with_invisible_groups;
using testing::Lexed;
using testing::text_of;
using testing::where;

// Keeps the tokens together with what was parsed from them. The node's slices and token pointers
// refer into `lexed`, so a node taken out of here must not be used after its `Parsed` is gone.
struct Parsed {
  Lexed lexed;
  // Optional so that `lexed` can be put in place first and the parse can then run over tokens that
  // already sit in this struct. `parse` fills it before returning, so the tests dereference it
  // without asking.
  std::optional<Result<DeriveInput>> node;
};

// The node is parsed from `p.lexed` and not from a local, because the callers compare the node's
// pointers with those of `p.lexed.slice()`. The call-site span passed along is what an error at
// the end of the whole input points at; inside a group the group's closing delimiter takes that
// role.
Parsed parse(std::string_view source) {
  Parsed p{lex_source(source), std::nullopt};
  p.node.emplace(parse_derive_input(p.lexed.slice(), SpanId::call_site()));
  return p;
}

// Rebuilds a declaration from the slices its node remembers. Each piece must
// start where the previous one ended, and only the separators of the grammar
// (`,` between list items, the `:` of a field, the `=` of a default or a
// discriminant) may lie between pieces; so a slice that is too short, too long
// or misplaced fails here even when the whole declaration parsed.
class Rebuilder {
 public:
  // `start` has to be the first token of the declaration, since the first piece is compared with
  // it.
  explicit Rebuilder(const Token* start) : at_(start) {}

  const TokenStream& out() const { return out_; }
  // Lets `rebuild` take a token for which it has no pointer in the node, such as the `struct`
  // keyword or the brace of an enum.
  const Token* at() const { return at_; }

  // Order matters here: the slice is compared with the cursor, copied, and then its end becomes
  // the new cursor. The check is not fatal, so after a mismatch the walk goes on from the end of
  // this slice and later pieces are judged on their own. An empty slice is checked too: a missing
  // visibility must be an empty slice at the place where `pub` would have stood, because a null
  // one would lose the cursor.
  void piece(TokenSlice slice, const char* what) {
    EXPECT_EQ(slice.begin_ptr(), at_) << what << " does not start where the last piece ended";
    out_.append(slice);
    at_ = slice.end_ptr();
  }
  // `next_tree` gives the end of the token tree that starts at `t`, so a plain token makes a slice
  // of one entry, while a group would be taken together with its contents.
  void token(const Token* t, const char* what) { piece({t, TokenSlice::next_tree(t)}, what); }
  // Separators are not remembered by the nodes, so the token is taken from the source at the
  // cursor. It is taken even when it is not `c`: the failure has been reported by then, and the
  // walk keeps moving.
  void punct(char c) {
    EXPECT_TRUE(at_->is_punct(c)) << "expected `" << c << "` between pieces, got `" << at_->text << "`";
    token(at_, "a separator");
  }
  // Separates list items; a trailing comma is taken when `end` is not reached.
  void comma_unless_at(const Token* end) {
    // For `(u8,)` the cursor stands on the comma after `u8`, which is not `end`, so the comma is
    // taken and the list ends. For `(u8)` the cursor is already at `end` and nothing is taken.
    // Between two items the cursor is not at `end` either, so a missing comma is reported by
    // `punct`.
    if (at_ != end) punct(',');
  }

  template <class F>
  void group(const Token* g, F&& contents) {
    EXPECT_EQ(g, at_) << "the group does not start where the last piece ended";
    // The marker ties the later `close_group` to this opening. Whatever is appended between the
    // two calls becomes the contents of the group, so the callback has to run in between.
    const size_t marker = out_.open_group(g->delimiter, g->span, g->open, g->close);
    // A group's contents follow its opening entry directly in the token array, so the next entry
    // is the first token inside, or the end of the contents when the group is empty.
    at_ = g + 1;
    contents(TokenSlice::contents(g).end_ptr());
    EXPECT_EQ(at_, TokenSlice::contents(g).end_ptr()) << "tokens left in a group";
    out_.close_group(marker);
    // The cursor is set from the group itself and not from where the callback stopped, so a
    // mistake inside the group does not make the pieces after it fail as well.
    at_ = TokenSlice::next_tree(g);
  }

  // Attributes have no separator between them, so each one must start at the very token where the
  // one before it ended.
  void attrs(const Vec<Attribute>& attrs) {
    for (const Attribute& a : attrs) piece(a.tokens, "an attribute");
  }

  // A null `lt` means the declaration has no parameter list at all. `struct S<>;` does have one,
  // with no parameters, and its two brackets must still be printed back, which is why the test is
  // on `lt` and not on `params`.
  void generics(const Generics& g) {
    if (g.lt == nullptr) return;
    token(g.lt, "`<`");
    for (const GenericParam& param : g.params) {
      // The part without the default must be a prefix of the whole parameter. For `U: Clone =
      // Vec<T>` it is `U: Clone`, then `=` is taken as a separator, and `Vec<T>` is the default.
      // The check on `tokens.end_ptr()` below closes the other side.
      EXPECT_EQ(param.without_default.begin_ptr(), param.tokens.begin_ptr());
      piece(param.without_default, "a generic parameter");
      if (!param.default_value.empty()) {
        punct('=');
        piece(param.default_value, "a default");
      }
      // Checked before the comma is taken, so a parameter whose tokens included the separator
      // after it would fail here.
      EXPECT_EQ(at_, param.tokens.end_ptr()) << "the parameter's tokens";
      // The closing `>` plays the part of the list's end, as angle brackets are plain punctuation
      // and form no group whose contents could give it.
      comma_unless_at(g.gt);
    }
    token(g.gt, "`>`");
  }

  // Does nothing when there is no clause. `struct S<T> where;` has a clause without predicates:
  // the loop does not run, and just the `where` token is taken.
  void where_clause(const Optional<WhereClause>& clause) {
    if (!clause) return;
    token(clause->where_token, "`where`");
    for (size_t i = 0; i < clause->predicates.size(); ++i) {
      // The comma is taken before each predicate but the first. A comma after the last one is left
      // for the `trailing_comma` flag, since no closing token is at hand here to compare the
      // cursor with, as `comma_unless_at` does for other lists.
      if (i != 0) punct(',');
      piece(clause->predicates[i].tokens, "a predicate");
    }
    if (clause->trailing_comma) punct(',');
    // The clause's own tokens run from `where` through the trailing comma, if there is one, unlike
    // those of a field or a variant, which stop before their comma.
    EXPECT_EQ(at_, clause->tokens.end_ptr()) << "the where clause's tokens";
  }

  // A unit body takes no token at all. `{}` and `()` are not unit: they have a group to walk, even
  // though the loop over the fields finds nothing in it.
  void fields(const Fields& fields) {
    if (fields.kind == FieldsKind::Unit) return;
    group(fields.group, [&](const Token* end) {
      for (const Field& field : fields.fields) {
        const Token* start = at_;
        attrs(field.attrs);
        piece(field.vis, "a field's visibility");
        // A null name marks a tuple field, which has neither a name nor a `:`. In `struct S(#[a]
        // pub u8);` the type therefore follows the visibility directly.
        if (field.ident != nullptr) {
          token(field.ident, "a field name");
          punct(':');
        }
        piece(field.ty.tokens, "a field type");
        // A field's tokens begin at its first attribute, or at its visibility or name when it has
        // none, and end with its type. Both ends are checked before the comma is taken, so the
        // comma must lie outside.
        EXPECT_EQ(field.tokens.begin_ptr(), start);
        EXPECT_EQ(field.tokens.end_ptr(), at_);
        comma_unless_at(end);
      }
    });
  }

  // `brace` is the enum's body group. The walk of a variant reuses `fields` for its payload, so
  // `B(u8)`, `C { a: u8 }`, `D()` and a bare `A` go through the same checks as the bodies of
  // structs.
  void variants(const Token* brace, const Vec<Variant>& variants) {
    group(brace, [&](const Token* end) {
      for (const Variant& variant : variants) {
        const Token* start = at_;
        attrs(variant.attrs);
        piece(variant.vis, "a variant's visibility");
        token(variant.ident, "a variant name");
        fields(variant.fields);
        // An empty slice means that no discriminant was written. A discriminant is one piece up to
        // the comma that ends the variant, so in `F = <T as Tr<A, B>>::C, G = 1 << 2` the comma
        // inside the angle brackets has to belong to the piece; otherwise the next variant would
        // not start at the cursor.
        if (!variant.discriminant.empty()) {
          punct('=');
          piece(variant.discriminant, "a discriminant");
        }
        EXPECT_EQ(variant.tokens.begin_ptr(), start);
        EXPECT_EQ(variant.tokens.end_ptr(), at_);
        comma_unless_at(end);
      }
    });
  }

 private:
  TokenStream out_;
  // The first token not yet taken. Every piece has to start here, which is how gaps and overlaps
  // between the remembered slices come to light.
  const Token* at_;
};

// Walks the node in source order and returns the stream built from its pieces. Mismatches are
// reported along the way as failures of the running test, so the caller has just the text of the
// result left to compare.
TokenStream rebuild(const DeriveInput& node) {
  Rebuilder r(node.tokens.begin_ptr());
  r.attrs(node.attrs);
  r.piece(node.vis, "the visibility");
  r.token(r.at(), "the keyword");
  r.token(node.ident, "the name");
  r.generics(node.generics);
  // A where clause may stand before the body or after a tuple body. The pointer tells which: in
  // `struct S<T> where T: Clone { a: T }` the cursor is on `where` right after the generics, while
  // in `struct S<T>(T) where T: Clone;` it is on the parenthesis, so the clause has to wait until
  // the fields are done.
  const bool where_first = node.generics.where_clause && r.at() == node.generics.where_clause->where_token;
  if (where_first) r.where_clause(node.generics.where_clause);
  if (node.kind == DataKind::Enum) {
    // The walk hands over the token at the cursor as the enum's brace. An enum's where clause
    // stands before the body, so by now it has been taken.
    r.variants(r.at(), node.variants);
  } else {
    r.fields(node.fields);
    if (!where_first) r.where_clause(node.generics.where_clause);
    // A body in braces ends the declaration, while `struct S;` and `struct S(u8);` need a
    // semicolon, which follows the where clause when that comes last. Unions go this way too, and
    // their fields are named.
    if (node.fields.kind != FieldsKind::Named) r.punct(';');
  }
  EXPECT_EQ(r.at(), node.tokens.end_ptr()) << "tokens left after the body";
  return r.out();
}

// clang-format off
const char* const ROUND_TRIPS[] = {
    // Attributes of every form, doc comments included.
    "struct S;",
    "#[a] #[a::b] #[::a] #[a()] #[a[x]] #[a{x}] #[a = 1] #[a::b = \"s\"] #[a(b = c, d(e))] struct S;",
    "/// line doc\n/** block doc */ #[doc = \"x\"] #[cfg_attr(x, derive(Debug))] struct S;",
    "#[unsafe(no_mangle)] #[r#type] #[a = -1] #[a = b::c] struct S;",
    // Every visibility, on the declaration and on fields.
    "pub struct S;",
    "pub(crate) struct S;",
    "pub(self) struct S;",
    "pub(super) struct S;",
    "pub(in a::b) struct S;",
    "pub(in crate::a) struct S { pub a: u8, pub(crate) b: u8, pub(in super::c) c: u8, pub(self) d: u8 }",
    "struct S(pub u8, pub(crate) u8, pub(super) u8);",
    "struct S(pub (crate::T), pub (u8,));",  // `pub` then a parenthesized type
    // Field lists.
    "struct S {}",
    "struct S { a: u8 }",
    "struct S { a: u8, }",
    "struct S { #[source] r#type: E, #[a] #[b] pub c: u8 }",
    "struct S();",
    "struct S(u8,);",
    "struct S(#[from] E, #[a] pub u8);",
    // Generics: lifetimes, types, consts, bounds and defaults.
    "struct S<>;",
    "struct S<'a>(&'a u8);",
    "struct S<'a, 'b: 'a + 'static, 'c: >(&'a u8);",
    "struct S<T>(T);",
    "struct S<T,>(T);",
    "struct S<T: ?Sized>(Box<T>);",
    "struct S<T: Clone + Send + 'static, U: ?Sized + for<'a> Fn(&'a u8) -> bool>(T, Box<U>);",
    "struct S<T: Iterator<Item = u8> + (Clone) + ::std::fmt::Debug>(T);",
    "struct S<T = u8, U: Clone = Vec<T>>(T, U);",
    "struct S<const N: usize>([u8; N]);",
    "struct S<const N: usize = 3, const M: i8 = -1, const B: bool = true, const C: char = { 'c' }, const P: usize = m::P>;",
    "struct S<#[cfg(x)] 'a, #[a] T, #[b] const N: u8>(&'a T);",
    "struct S<T: for<'a, 'b> Tr<'a, 'b>, F: FnMut() + FnOnce(u8,) -> ()>(T, F);",
    // Where clauses in every place a struct, enum or union can have one.
    "struct S<T> where T: Clone { a: T }",
    "struct S<T> where T: Clone, { a: T }",
    "struct S<T> where T: Clone, T: Copy, Vec<T>: Default, 'static: 'static, for<'a> &'a T: Into<u8> { a: T }",
    "struct S<T>(T) where T: Clone;",
    "struct S<T> where T: Clone;",
    "struct S<T> where;",
    "struct S<T> where T: { a: T }",
    "struct S<T>(T) where <T as Tr>::X: Clone, [T; 2]: Copy, T: ?Sized + Tr<X: Clone>;",
    // Enums.
    "enum E {}",
    "enum E { A }",
    "enum E { A, }",
    "enum E { A, B(u8), C { a: u8, b: E }, D(), E {}, }",
    "#[error(\"e\")] pub enum E<T> where T: Clone { #[error(\"a\")] A(#[source] T), #[b] B { #[from] c: C } }",
    "enum E { A = 1, B = 1 + 2, C = { 3 }, D = -4, E = f::<A, B>(), F = <T as Tr<A, B>>::C, G = 1 << 2, H = a < b }",
    "enum E { A = 1 > 2, B = (x, y).0, C = if a { 1 } else { 2 } }",
    // Unions.
    "union U { a: u8 }",
    "pub union U<'a, T: Copy> where T: Clone { a: &'a T, pub b: u8, }",
    // Raw and contextual identifiers.
    "struct r#type { r#struct: u8, union: u8, auto: u8, default: u8 }",
    "union union { union: u8 }",
    "struct S<'r#a, r#T>(&'r#a r#T);",
    // The compiler reports a variant's visibility only after expansion.
    "enum E { pub A, pub(crate) B(u8) }",
    // A trailing `+` in bounds.
    "struct S<T: Clone +, U: 'static + ,>(T, U) where T: Copy +;",
};
// clang-format on

TEST(ParseDeriveInput, DeclarationsPrintBackFromTheirPieces) {
  // Three things are checked for each source: the node spans the whole input, its pieces join up
  // without gaps (inside `rebuild`), and the rebuilt stream prints like the original one. The last
  // check also covers what pointers cannot show, such as the delimiters of rebuilt groups.
  for (const char* source : ROUND_TRIPS) {
    Parsed p = parse(source);
    // What is streamed into an assertion is evaluated just when the assertion fails, so `error()`
    // is not called on a result that holds a node.
    ASSERT_TRUE(p.node->ok()) << source << ": " << p.node->error().message;
    const DeriveInput& node = p.node->value();
    EXPECT_EQ(node.tokens.begin_ptr(), p.lexed.slice().begin_ptr()) << source;
    EXPECT_EQ(node.tokens.end_ptr(), p.lexed.slice().end_ptr()) << source;
    EXPECT_EQ(text_of(rebuild(node)), text_of(p.lexed.slice())) << source;
  }
}

TEST(ParseDeriveInput, RecordsTheShapeOfTheBody) {
  struct Case {
    const char* source;
    DataKind kind;
    FieldsKind fields;
    // For `struct S(u8, u8,);` this is 2: the trailing comma adds no field.
    size_t count;  // fields, or variants of an enum
  };
  const Case cases[] = {
      {"struct S;", DataKind::Struct, FieldsKind::Unit, 0},
      {"struct S {}", DataKind::Struct, FieldsKind::Named, 0},
      {"struct S();", DataKind::Struct, FieldsKind::Unnamed, 0},
      {"struct S(u8, u8,);", DataKind::Struct, FieldsKind::Unnamed, 2},
      {"struct S { a: u8, b: u8 }", DataKind::Struct, FieldsKind::Named, 2},
      {"enum E { A, B(u8), C {} }", DataKind::Enum, FieldsKind::Unit, 3},
      {"union U { a: u8 }", DataKind::Union, FieldsKind::Named, 1},
  };
  for (const Case& c : cases) {
    Parsed p = parse(c.source);
    ASSERT_TRUE(p.node->ok()) << c.source << ": " << p.node->error().message;
    const DeriveInput& node = p.node->value();
    EXPECT_EQ(node.kind, c.kind) << c.source;
    // An enum has no fields of its own, so its `fields.kind` is expected to be `Unit`, whatever
    // its variants hold.
    EXPECT_EQ(node.fields.kind, c.fields) << c.source;
    // The count is taken from the list that belongs to the kind: `enum E { A, B(u8), C {} }`
    // counts its 3 variants and not the one field inside `B`.
    EXPECT_EQ(node.kind == DataKind::Enum ? node.variants.size() : node.fields.fields.size(), c.count)
        << c.source;
  }

  // Looks below the counts: each variant keeps its own body kind, and a discriminant is found even
  // after a body in braces.
  Parsed e = parse("enum E { A, B(u8), C { c: u8 } = 3 }");
  ASSERT_TRUE(e.node->ok());
  const Vec<Variant>& variants = e.node->value().variants;
  EXPECT_EQ(variants[0].fields.kind, FieldsKind::Unit);
  EXPECT_EQ(variants[1].fields.kind, FieldsKind::Unnamed);
  EXPECT_EQ(variants[2].fields.kind, FieldsKind::Named);
  EXPECT_EQ(text_of(variants[2].discriminant), "3");
  EXPECT_TRUE(variants[0].discriminant.empty());
  // A tuple field has no name token, and the null pointer is what `Rebuilder::fields` relies on to
  // tell it from a named field.
  EXPECT_EQ(variants[1].fields.fields[0].ident, nullptr);
  EXPECT_TRUE(variants[2].fields.fields[0].ident->is_ident("c"));
}

// A compact picture of a parsed type's tree, to check that each form is
// recognised as what it is and nests as written.
std::string describe(const Type& ty);

// Calls `describe` for the types among the arguments, which comes back here for their paths, so
// nesting of any depth is written out. `Vec::<u8>` and `Vec<u8>` give the same picture, since the
// optional `::` before the arguments is not shown.
std::string describe_path(const Path& path) {
  std::string out = path.leading_colon ? "::" : "";
  for (size_t i = 0; i < path.segments.size(); ++i) {
    const PathSegment& segment = path.segments[i];
    if (i != 0) out += "::";
    out += segment.ident->text;
    // Decided by the kind of the arguments and not by their number, so `A<>` prints its empty
    // brackets while a plain `A` prints none.
    if (segment.arguments_kind == PathArgumentsKind::AngleBracketed) {
      out += "<";
      for (size_t j = 0; j < segment.arguments.size(); ++j) {
        const GenericArgument& argument = segment.arguments[j];
        if (j != 0) out += ", ";
        switch (argument.kind) {
          case GenericArgumentKind::Lifetime:
            out += "'" + std::string(argument.lifetime->name());
            break;
          // A lone name counts as a type even if it stands for a constant, because the syntax
          // alone cannot tell: `A<N>` gives `path(A<path(N)>)`. Literals, a negative number and a
          // block in braces are the forms the table expects as `Const`.
          case GenericArgumentKind::Type:
            out += describe(*argument.type);
            break;
          case GenericArgumentKind::Const:
            // The value is shown as its token text, so `-1` appears as `- 1`, a sign and a number.
            out += "const " + text_of(argument.tokens);
            break;
          // The associated name is left out of the picture: `Iterator<Item = u8>` prints as
          // `Iterator<assoc path(u8)>`. A mix-up of that name would not show up in these cases.
          case GenericArgumentKind::AssocType:
            out += "assoc " + describe(*argument.type);
            break;
          case GenericArgumentKind::AssocConst:
            out += "assoc const";
            break;
          case GenericArgumentKind::Constraint:
            out += "constraint";
            break;
        }
      }
      out += ">";
    } else if (segment.arguments_kind == PathArgumentsKind::Parenthesized) {
      out += "(";
      for (size_t j = 0; j < segment.inputs.size(); ++j)
        out += (j != 0 ? ", " : "") + describe(segment.inputs[j]);
      out += ")";
      // The arrow appears just when a return type was written, so `FnOnce()` and `Fn(u8) -> bool`
      // stay distinct.
      if (segment.output) out += " -> " + describe(*segment.output);
    }
  }
  return out;
}

// Joins the bounds of a `dyn` or `impl` type in source order. Parentheses around a bound leave no
// mark, so `dyn (Tr) + Send` prints like `dyn Tr + Send`, and a `for<'a>` shows as a bare `for`
// without its lifetimes.
std::string describe_bounds(const Vec<TypeParamBound>& bounds) {
  std::string out;
  for (const TypeParamBound& bound : bounds) {
    if (!out.empty()) out += " + ";
    if (bound.is_lifetime) {
      out += "'" + std::string(bound.lifetime->name());
      continue;
    }
    if (bound.modifier == TraitBoundModifier::Maybe) out += "?";
    if (!bound.lifetimes.empty()) out += "for ";
    out += describe_path(bound.path);
  }
  return out;
}

// `elems` is shared by many kinds: the one inner type of a reference, pointer, slice, array,
// parenthesis or group, the members of a tuple, and the parameters of a function pointer. The
// wrapper that `describe` puts around the list says which is meant.
std::string describe_elems(const Type& ty) {
  std::string out;
  for (size_t i = 0; i < ty.elems.size(); ++i) out += (i != 0 ? ", " : "") + describe(ty.elems[i]);
  return out;
}

// Wraps each kind in a name of its own, so two forms with the same inner types cannot look alike:
// `(u8)` is `paren(path(u8))` and `(u8,)` is `tuple(path(u8))`. The pictures in `TYPES` are
// compared letter by letter, so a change of spelling here has to be made there too.
std::string describe(const Type& ty) {
  switch (ty.kind) {
    case TypeKind::Path:
      // `position` says how many leading segments of the path belong to the trait. `<T as
      // a::Tr<u8>>::X::Y` holds the path `a::Tr<u8>::X::Y` with position 2, so `X::Y` is what
      // follows the closing `>`. `<T>::X` names no trait and has position 0.
      if (ty.qself) {
        return "qpath(" + describe(*ty.qself->type) + " as " + std::to_string(ty.qself->position) + ": " +
               describe_path(ty.path) + ")";
      }
      return "path(" + describe_path(ty.path) + ")";
    case TypeKind::Reference:
      return std::string("ref(") + (ty.lifetime ? "'" + std::string(ty.lifetime->name()) + " " : "") +
             (ty.is_mut ? "mut " : "") + describe_elems(ty) + ")";
    case TypeKind::Ptr:
      return std::string("ptr(") + (ty.is_mut ? "mut " : "const ") + describe_elems(ty) + ")";
    case TypeKind::Slice:
      return "slice(" + describe_elems(ty) + ")";
    case TypeKind::Array:
      return "array(" + describe_elems(ty) + "; " + text_of(ty.extra) + ")";
    case TypeKind::Tuple:
      return "tuple(" + describe_elems(ty) + ")";
    case TypeKind::BareFn:
      // The return type is kept in `extra` as tokens and not as a parsed type, so it is printed as
      // text: `fn() -> fn() -> u8` gives `fn( -> fn ( ) -> u8)`.
      return "fn(" + describe_elems(ty) + (ty.extra.empty() ? "" : " -> " + text_of(ty.extra)) + ")";
    case TypeKind::TraitObject:
      return "dyn(" + describe_bounds(ty.bounds) + ")";
    case TypeKind::ImplTrait:
      return "impl(" + describe_bounds(ty.bounds) + ")";
    case TypeKind::Never:
      return "never";
    case TypeKind::Infer:
      return "infer";
    case TypeKind::Macro:
      // Just the macro's path is shown; the contents and the delimiter of its group are not part
      // of the picture.
      return "macro(" + describe_path(ty.path) + ")";
    case TypeKind::Paren:
      return "paren(" + describe_elems(ty) + ")";
    case TypeKind::Group:
      return "group(" + describe_elems(ty) + ")";
  }
  // Each case above returns, so this is reached just for a value outside the enumeration.
  return "?";
}

struct TypeCase {
  const char* source;
  // An empty picture marks a source that must not parse as a type.
  const char* picture;
};

// clang-format off
const TypeCase TYPES[] = {
    // Paths and their generic arguments.
    {"u8",                                  "path(u8)"},
    {"::std::vec::Vec<u8>",                 "path(::std::vec::Vec<path(u8)>)"},
    {"Vec::<u8>",                           "path(Vec<path(u8)>)"},
    {"crate::a::B",                         "path(crate::a::B)"},
    {"self::A",                             "path(self::A)"},
    {"super::A",                            "path(super::A)"},
    {"Self",                                "path(Self)"},
    {"HashMap<K, Vec<V>>",                  "path(HashMap<path(K), path(Vec<path(V)>)>)"},
    {"A<>",                                 "path(A<>)"},
    {"A<'a, 'static, T>",                   "path(A<'a, 'static, path(T)>)"},
    {"Box<dyn Iterator<Item = u8>>",        "path(Box<dyn(Iterator<assoc path(u8)>)>)"},
    {"Tr<Item<'a> = &'a u8>",               "path(Tr<assoc ref('a path(u8))>)"},
    {"Tr<Item: Clone + 'a>",                "path(Tr<constraint>)"},
    {"Tr<N = 3>",                           "path(Tr<assoc const>)"},
    {"A<3, -1, 'c', true, { N + 1 }>",      "path(A<const 3, const - 1, const 'c', const true, const { N + 1 }>)"},
    {"A<N>",                                "path(A<path(N)>)"},
    {"A<T::B>",                             "path(A<path(T::B)>)"},
    {"A<B<C>, D>",                          "path(A<path(B<path(C)>), path(D)>)"},
    {"A<B<C>>",                             "path(A<path(B<path(C)>)>)"},
    {"A<B<C<D>>>",                          "path(A<path(B<path(C<path(D)>)>)>)"},
    {"A<B>>=",                              ""},  // `>>=` is no closing pair here
    {"Fn(u8, &str) -> bool",                "path(Fn(path(u8), ref(path(str))) -> path(bool))"},
    {"FnOnce()",                            "path(FnOnce())"},
    {"a::Fn<'a>::B",                        "path(a::Fn<'a>::B)"},
    // Qualified paths.
    {"<T as Tr>::X",                        "qpath(path(T) as 1: Tr::X)"},
    {"<T as a::Tr<u8>>::X::Y",              "qpath(path(T) as 2: a::Tr<path(u8)>::X::Y)"},
    {"<T>::X",                              "qpath(path(T) as 0: X)"},
    {"<Vec<T> as IntoIterator>::Item",      "qpath(path(Vec<path(T)>) as 1: IntoIterator::Item)"},
    {"<<T as A>::B as C>::D",               "qpath(qpath(path(T) as 1: A::B) as 1: C::D)"},
    // References and pointers.
    {"&u8",                                 "ref(path(u8))"},
    {"&'a mut [u8]",                        "ref('a mut slice(path(u8)))"},
    {"&&u8",                                "ref(ref(path(u8)))"},
    {"&mut dyn Tr",                         "ref(mut dyn(Tr))"},
    {"*const u8",                           "ptr(const path(u8))"},
    {"*mut *const u8",                      "ptr(mut ptr(const path(u8)))"},
    // Slices, arrays, tuples, parentheses.
    {"[u8]",                                "slice(path(u8))"},
    {"[u8; 4]",                             "array(path(u8); 4)"},
    {"[[u8; N]; { N * 2 }]",                "array(array(path(u8); N); { N * 2 })"},
    {"()",                                  "tuple()"},
    {"(u8,)",                               "tuple(path(u8))"},
    {"(u8, &str, ())",                      "tuple(path(u8), ref(path(str)), tuple())"},
    {"(u8)",                                "paren(path(u8))"},
    {"(dyn Tr + Send)",                     "paren(dyn(Tr + Send))"},
    // Function pointers.
    {"fn()",                                "fn()"},
    {"fn(u8) -> u8",                        "fn(path(u8) -> u8)"},
    {"unsafe extern \"C\" fn(a: u8, _: u8)",     "fn(path(u8), path(u8))"},
    {"unsafe extern \"C\" fn(u8, ...) -> u8",   "fn(path(u8) -> u8)"},
    {"extern fn(#[a] u8)",                  "fn(path(u8))"},
    {"for<'a> fn(&'a u8) -> &'a u8",        "fn(ref('a path(u8)) -> & 'a u8)"},
    {"fn() -> fn() -> u8",                  "fn( -> fn ( ) -> u8)"},
    // Trait objects and impl types.
    {"dyn Tr",                              "dyn(Tr)"},
    {"dyn Tr + Send + 'static",             "dyn(Tr + Send + 'static)"},
    {"dyn 'a + Tr",                         "dyn('a + Tr)"},
    {"dyn for<'a> Fn(&'a u8)",              "dyn(for Fn(ref('a path(u8))))"},
    {"dyn ?Sized",                          "dyn(?Sized)"},
    {"dyn (Tr) + Send",                     "dyn(Tr + Send)"},
    {"impl Iterator<Item = u8> + Send",     "impl(Iterator<assoc path(u8)> + Send)"},
    {"Tr + Send",                           "dyn(Tr + Send)"},  // the bare form older editions write
    // The rest.
    {"!",                                   "never"},
    {"_",                                   "infer"},
    {"m!(u8)",                              "macro(m)"},
    {"a::m![x; 2]",                         "macro(a::m)"},
    {"m! { }",                              "macro(m)"},
    {"$(u8)",                               "group(path(u8))"},
    {"$(Vec<u8>)",                          "group(path(Vec<path(u8)>))"},
    {"Vec<$(u8)>",                          "path(Vec<group(path(u8))>)"},
    {"&$(dyn Tr)",                          "ref(group(dyn(Tr)))"},
    {"$($(u8))",                            "group(group(path(u8)))"},
};
// clang-format on

TEST(ParseType, EveryFormParsesAsWhatItIs) {
  for (const TypeCase& c : TYPES) {
    Lexed g = lex_with_invisible_groups(c.source);
    // `parse_all` asks the type to use up the whole input, so a source fails if tokens are left
    // over. A `$(...)` in a source has become an invisible group by now, the form in which a macro
    // passes on a type it was given.
    Result<Type> ty = parse_all<Type>(g.tokens.slice(), SpanId::call_site(), parse_type);
    if (*c.picture == '\0') {
      // `value()` is reached just when the expectation fails, which means that there is a type to
      // describe.
      EXPECT_FALSE(ty.ok()) << c.source << " parsed as " << describe(ty.value());
      continue;
    }
    ASSERT_TRUE(ty.ok()) << c.source << ": " << ty.error().message;
    EXPECT_EQ(describe(ty.value()), c.picture) << c.source;
    // The type's tokens must cover the input from end to end. For `$(u8)` that includes the
    // invisible group itself and not just the `u8` inside.
    EXPECT_EQ(ty->tokens.begin_ptr(), g.tokens.slice().begin_ptr()) << c.source;
    EXPECT_EQ(ty->tokens.end_ptr(), g.tokens.slice().end_ptr()) << c.source;
  }
}

TEST(ParseType, StopsWhereTheTypeEnds) {
  struct Case {
    const char* source;
    const char* type;  // the text of the type parsed
    // Chooses the entry point. With `parse_type`, `dyn Tr + Send` would be taken whole; without
    // bounds, the type ends before the `+`.
    bool no_bounds;
  };
  const Case cases[] = {
      {"u8, u16", "u8", false},
      {"Vec<u8> = x", "Vec < u8 >", false},
      {"Vec<u8>> x", "Vec < u8 >", false},  // the second `>` belongs to the caller
      {"A<B<C>>> x", "A < B < C >>", false},
      {"&dyn Tr + Send", "& dyn Tr", false},  // `&` takes a type without bounds
      {"dyn Tr + Send", "dyn Tr", true},
      {"Tr + Send", "Tr", true},
      {"fn() -> u8 + Send", "fn ( ) -> u8", false},
      {"impl Tr + Send", "impl Tr", true},
      {"T: Clone", "T", false},
      {"T::A: Clone", "T :: A", false},
      {"m! x", "m", false},  // a macro needs its group
      {"m!$(x)", "m", false},
  };
  for (const Case& c : cases) {
    Lexed g = lex_with_invisible_groups(c.source);
    // The stream is used directly and not through `parse_all`, because here tokens are meant to be
    // left over and the place where parsing stopped is part of the result.
    ParseStream input(g.tokens.slice(), SpanId::call_site());
    Result<Type> ty = c.no_bounds ? parse_type_no_bounds(input) : parse_type(input);
    ASSERT_TRUE(ty.ok()) << c.source << ": " << ty.error().message;
    EXPECT_EQ(text_of(ty->tokens), c.type) << c.source;
    // The type may not consume a token that it does not record. For `Vec<u8>> x` the stream must
    // stand on the second `>`, which closes a list of the caller.
    EXPECT_EQ(ty->tokens.end_ptr(), input.position()) << c.source;
  }
}

// Nodes move by their bytes: what moved keeps every part, and the node left
// behind is empty, fit to be parsed into or destroyed (the sanitizers check
// that nothing is freed twice or lost).
TEST(ParseType, AMovedTypeKeepsItsPartsAndLeavesAnEmptyOne) {
  // The source fills many parts of a `Type` at once: a qualified self type, path segments with
  // arguments, a function pointer with a return type, a lifetime, and an array length nested under
  // a reference.
  Lexed g = lex_with_invisible_groups("<T as Tr>::A<fn(u8) -> u8, &'a mut [u16; 4]>");
  ParseStream input(g.tokens.slice(), SpanId::call_site());
  Result<Type> parsed = parse_type(input);
  ASSERT_TRUE(parsed.ok()) << parsed.error().message;
  // Taken before the move, since `parsed.value()` no longer holds the type afterwards.
  const std::string picture = describe(parsed.value());
  Type moved(std::move(parsed.value()));
  EXPECT_EQ(describe(moved), picture);
  EXPECT_EQ(moved.tokens.end_ptr(), g.tokens.slice().end_ptr());
  const Type& left = parsed.value();
  // `Infer` with no parts is the state a moved-from type is left in; code that reads such a node
  // sees the same kind as for a written `_`, but with empty tokens.
  EXPECT_EQ(left.kind, TypeKind::Infer);
  EXPECT_TRUE(!left.qself && left.path.segments.empty() && left.elems.empty() && left.tokens.empty());
  // Moves out of a node that was itself made by a move, so the first move must have left its
  // target complete and not tied to the source.
  Type again(std::move(moved));
  EXPECT_EQ(describe(again), picture);
}

// A path that a macro substituted, as a `path` or an `expr` fragment, is the
// path the group holds, and keeps the group in its tokens.
TEST(ParseExprPath, AnInvisibleGroupHoldingAPathIsThatPath) {
  struct Case {
    const char* source;
    const char* segments;
    // Whether the path starts with a `<T as Tr>` part. That part's type is kept in `qself`, so for
    // `<T as Tr>::f` the segments are just `Tr` and `f`.
    bool qualified;
  };
  const Case cases[] = {
      {"$(show)", "show", false},
      {"$(a::b::<u8>)", "a b", false},
      {"$(<T as Tr>::f)", "Tr f", true},
      {"$($(f))", "f", false},
  };
  for (const Case& c : cases) {
    Lexed g = lex_with_invisible_groups(c.source);
    Result<ExprPath> path = parse_all<ExprPath>(g.slice(), SpanId::call_site(), parse_expr_path);
    ASSERT_TRUE(path.ok()) << c.source << ": " << path.error().message;
    std::string segments;
    for (const PathSegment& segment : path->path.segments) {
      if (!segments.empty()) segments += ' ';
      // Arguments are skipped, so `a::b::<u8>` is compared as `a b`.
      segments += segment.ident->text;
    }
    EXPECT_EQ(segments, c.segments) << c.source;
    EXPECT_EQ(path->qself.has_value(), c.qualified) << c.source;
    // The range starts at the group's entry, not at the first token inside it. With `$($(f))` it
    // covers the outer group as well.
    EXPECT_EQ(path->tokens.begin_ptr(), g.slice().begin_ptr()) << c.source;
    EXPECT_EQ(path->tokens.end_ptr(), g.slice().end_ptr()) << c.source;
  }
}

TEST(ParseExprPath, AGroupMustHoldOnePathAndNothingElse) {
  struct Case {
    const char* source;
    const char* message;
    const char* at;  // "" for the close of the outer group
  };
  const Case cases[] = {
      {"$(f())", "unexpected token", "("},
      {"$(|f| f)", "expected identifier", "|"},
      {"$()", "unexpected end of input, expected identifier", ""},
  };
  for (const Case& c : cases) {
    Lexed g = lex_with_invisible_groups(c.source);
    // A stream is kept at hand, so that its position can be looked at after the failure.
    ParseStream input(g.slice(), SpanId::call_site());
    Result<ExprPath> path = parse_expr_path(input);
    ASSERT_FALSE(path.ok()) << c.source;
    EXPECT_EQ(path.error().message, c.message) << c.source;
    // The first entry of the input is the outer group, and its `close` is the span of the end of
    // that group. An empty `$()` must be reported there, because that is where the missing path
    // would have been.
    const std::string at = *c.at != '\0' ? where(g, c.at) : where(g.context(), g.slice().begin_ptr()->close);
    EXPECT_EQ(where(g.context(), path.error().start), at) << c.source;
    // A failed parse leaves the stream before the group, not inside it or behind it, so a caller
    // can still try to read the same tokens as something else.
    EXPECT_EQ(input.position(), g.slice().begin_ptr()) << c.source;
  }
}

struct FailCase {
  const char* source;
  const char* message;
  // The token the error points at; a closing delimiter stands for the close
  // span of a group, and "" for the end of input (the call site).
  const char* at;
  // Counted from 0: in `pub pub struct S;` the error is at `pub` number 1, the second one.
  size_t nth;  // which occurrence of `at`
};

// Turns the `at` and `nth` of a case into the same text that `where` gives for the error's span.
// Closing delimiters need a way of their own, because they are no entries in the token array:
// their span is kept on the entry that opens the group.
std::string place_of(const Lexed& lexed, std::string_view at, size_t nth) {
  // This must be the text that `where` yields for the call-site span, since the two strings are
  // compared.
  if (at.empty()) return "call site";
  const std::string_view closers = ")]}";
  const size_t closer = closers.find(at);
  // The length test matters as much as the search: `find` looks for a substring, so a longer text
  // such as `)]` would also be found among the closers.
  if (at.size() != 1 || closer == std::string_view::npos) return where(lexed, at, nth);
  const Delimiter delimiter = closer == 0   ? Delimiter::Parenthesis
                              : closer == 1 ? Delimiter::Bracket
                                            : Delimiter::Brace;
  size_t seen = 0;
  for (const Token& t : lexed.tokens.entries()) {
    // Groups are counted in the order in which they open, since the entry stands at the opening.
    // In `((a) b)` the `)` number 0 is therefore the outer, last one. `seen` goes up just for
    // groups with the wanted delimiter, as `&&` skips the right side for other tokens.
    if (t.is_group(delimiter) && seen++ == nth) return where(lexed.context(), t.close);
  }
  // Reached when a case names a closer that its source does not have. The failure is recorded
  // here, so the mistake in the table is seen whatever the comparison with the empty string gives.
  ADD_FAILURE() << "no group closed by `" << at << "` number " << nth;
  return "";
}

// clang-format off
const FailCase FAILURES[] = {
    // The declaration itself.
    {"",                                  "unexpected end of input, expected one of: `struct`, `enum`, `union`", "", 0},
    {"fn f() {}",                         "expected one of: `struct`, `enum`, `union`", "fn", 0},
    {"pub pub struct S;",                 "expected one of: `struct`, `enum`, `union`", "pub", 1},
    {"#[a] struct",                       "unexpected end of input, expected identifier", "", 0},
    {"struct type;",                      "expected identifier", "type", 0},
    {"struct S",                          "unexpected end of input, expected one of: `where`, curly braces, parentheses, `;`", "", 0},
    {"struct S = 1;",                     "expected one of: `where`, curly braces, parentheses, `;`", "=", 0},
    {"struct S [u8];",                    "expected one of: `where`, curly braces, parentheses, `;`", "[", 0},
    {"struct S where T: Clone = 1;",      "expected curly braces or `;`", "=", 0},
    {"crate struct S;",                   "expected one of: `struct`, `enum`, `union`", "crate", 0},
    {"struct S(u8)",                      "unexpected end of input, expected `;`", "", 0},
    {"struct S(u8) {}",                   "expected `;`", "{", 0},
    {"struct S { a: u8 } garbage",        "unexpected token", "garbage", 0},
    {"struct S; struct T;",               "unexpected token", "struct", 1},
    {"enum E {} ;",                       "unexpected token", ";", 0},
    {"enum E;",                           "expected curly braces", ";", 0},
    {"enum E(u8);",                       "expected curly braces", "(", 0},
    {"union U;",                          "expected curly braces", ";", 0},
    {"union U(u8);",                      "expected curly braces", "(", 0},
    // Attributes and visibility.
    {"# struct S;",                       "expected square brackets", "struct", 0},
    {"#[] struct S;",                     "unexpected end of input, expected identifier", "]", 0},
    {"#[1] struct S;",                    "expected identifier", "1", 0},
    {"#[a b] struct S;",                  "unexpected token in attribute", "b", 0},
    {"#[a() b] struct S;",                "unexpected token in attribute", "b", 0},
    {"#[a =] struct S;",                  "unexpected end of input, expected expression", "]", 0},
    {"#![a] struct S;",                   "expected square brackets", "!", 0},
    {"pub(in) struct S;",                 "unexpected end of input, expected identifier", ")", 0},
    {"pub(in a b) struct S;",             "unexpected token", "b", 0},
    {"pub(crate::a) struct S;",           "expected one of: `struct`, `enum`, `union`", "(", 0},
    // Fields and variants.
    {"struct S { a u8 }",                 "expected `:`", "u8", 0},
    {"struct S { a: }",                   "unexpected end of input, expected type", "}", 0},
    {"struct S { a: u8 b: u8 }",          "expected `,`", "b", 0},
    {"struct S { a: u8,, }",              "expected identifier", ",", 1},
    {"struct S { 0: u8 }",                "expected identifier", "0", 0},
    {"struct S(u8 u8);",                  "expected `,`", "u8", 1},
    {"struct S(,);",                      "expected type", ",", 0},
    {"enum E { A B }",                    "expected `,`", "B", 0},
    {"enum E { A = }",                    "unexpected end of input, expected expression", "}", 0},
    {"enum E { A = , B }",                "expected expression", ",", 0},
    {"enum E { A [u8] }",                 "expected `,`", "[", 0},
    {"enum E { 1 }",                      "expected identifier", "1", 0},
    // Generics and where clauses.
    {"struct S<T;",                       "expected `,` or `>`", ";", 0},
    {"struct S<1>;",                      "expected one of: lifetime, identifier, `const`", "1", 0},
    {"struct S<T: Clone Copy>;",          "expected `,` or `>`", "Copy", 0},
    {"struct S<T = >;",                   "expected type", ">", 0},
    {"struct S<const N>;",                "expected `:`", ">", 0},
    {"struct S<const N: usize = x + 1>;", "expected `,` or `>`", "+", 0},
    {"struct S<const N: usize = >;",      "expected a const argument", ">", 0},
    {"struct S<'a: T>(&'a u8);",          "expected `,` or `>`", "T", 0},
    {"struct S<T> where T Clone {}",      "expected `:`", "Clone", 0},
    {"struct S<T> where 'a {}",           "expected `:`", "{", 0},
    {"struct S<T> where T: Clone T: Copy {}", "expected curly braces or `;`", "T", 2},
    {"struct S<T> where for<T> T: Clone {}", "expected lifetime", "T", 1},
    // Types.
    {"struct S(*u8);",                    "expected `const` or `mut`", "u8", 0},
    {"struct S([u8;]);",                  "unexpected end of input, expected expression", "]", 0},
    {"struct S([u8 4]);",                 "expected `;`", "4", 0},
    {"struct S((u8 u8));",                "expected `,`", "u8", 1},
    {"struct S(dyn);",                    "unexpected end of input, expected trait bound", ")", 0},
    {"struct S(Vec<u8);",                 "unexpected end of input, expected `,` or `>`", ")", 0},
    {"struct S(Vec<u8;>);",               "expected `,` or `>`", ";", 0},
    {"struct S(a::);",                    "unexpected end of input, expected identifier", ")", 0},
    {"struct S(a::<u8>::<u8>);",          "unexpected token", ":", 2},
    {"struct S(<T as>::X);",              "expected identifier", ">", 0},
    {"struct S(<T as Tr>);",              "unexpected end of input, expected `::`", ")", 0},
    {"struct S(<T as Tr>::);",            "unexpected end of input, expected identifier", ")", 0},
    {"struct S(fn(u8) -> );",             "unexpected end of input, expected type", ")", 0},
    {"struct S(extern u8);",              "expected `fn`", "u8", 0},
    {"struct S(1);",                      "expected type", "1", 0},
    {"struct S({ u8 });",                 "expected type", "{", 0},
};
// clang-format on

TEST(ParseDeriveInput, FailuresNameWhatWasExpectedAtTheOffendingToken) {
  for (const FailCase& c : FAILURES) {
    Parsed p = parse(c.source);
    ASSERT_FALSE(p.node->ok()) << c.source << " parsed";
    const Error& error = p.node->error();
    EXPECT_EQ(error.message, c.message) << c.source;
    // The position is compared as well as the message, as several sources share a message. A list
    // cut short inside a group, as in `struct S(Vec<u8);`, is reported at the `)` and not at the
    // call site.
    EXPECT_EQ(where(p.lexed.context(), error.start), place_of(p.lexed, c.at, c.nth)) << c.source;
    // A syntax error marks a single token, so its range starts and ends with the same span.
    EXPECT_EQ(error.end, error.start) << c.source;
  }
}

// The three texts an impl header is put together from. The impl generics keep attributes and
// bounds but drop defaults; the type generics keep just the names. So `T: ?Sized = u8, const N: u8
// = 3` becomes `T : ? Sized , const N : u8` in one and `T , N` in the other. The spaces are those
// `text_of` puts between tokens.
struct SplitCase {
  const char* source;
  const char* impl_generics;
  const char* ty_generics;
  const char* where_clause;
};

// clang-format off
const SplitCase SPLITS[] = {
    {"struct S;",                                 "", "", ""},
    {"struct S<>;",                               "", "", ""},
    {"struct S<T>(T);",                           "< T >", "< T >", ""},
    {"struct S<T,>(T);",                          "< T >", "< T >", ""},
    {"struct S<'a, T: Clone + 'a, const N: usize>(&'a [T; N]);",
     "< 'a , T : Clone + 'a , const N : usize >", "< 'a , T , N >", ""},
    {"struct S<'a: 'b, 'b, T: ?Sized = u8, const N: u8 = 3>;",
     "< 'a : 'b , 'b , T : ? Sized , const N : u8 >", "< 'a , 'b , T , N >", ""},
    {"struct S<T: for<'a> Fn(&'a u8) -> u8>(T);",
     "< T : for < 'a > Fn ( & 'a u8 ) -> u8 >", "< T >", ""},
    {"struct S<#[cfg(x)] T, #[cfg(y)] 'a>(T);",   "<# [ cfg ( x ) ] T , # [ cfg ( y ) ] 'a >", "< T , 'a >", ""},
    {"struct S<T> where T: Clone { a: T }",       "< T >", "< T >", "where T : Clone"},
    {"struct S<T>(T) where T: Clone, Vec<T>: Copy,;", "< T >", "< T >", "where T : Clone , Vec < T >: Copy ,"},
    {"enum E<T> where for<'a> &'a T: Tr {}",       "< T >", "< T >", "where for < 'a > & 'a T : Tr"},
    {"struct S<T> where {}",                      "< T >", "< T >", ""},  // no predicate, no clause
    {"struct S<T> where;",                        "< T >", "< T >", ""},
    {"union U<T: Copy> where T: Clone { a: T }",  "< T : Copy >", "< T >", "where T : Clone"},
};
// clang-format on

TEST(SplitGenerics, ImplGenericsTypeGenericsAndWhereClause) {
  // Each part goes into a stream of its own, so a token that lands in the wrong part shows up.
  // `struct S<>;` and `struct S<T> where;` must leave the stream empty where there is nothing to
  // say, and not hold bare brackets or a lone `where`.
  for (const SplitCase& c : SPLITS) {
    Parsed p = parse(c.source);
    ASSERT_TRUE(p.node->ok()) << c.source << ": " << p.node->error().message;
    const Generics& generics = p.node->value().generics;
    TokenStream impl_generics, ty_generics, where_clause;
    append_impl_generics(impl_generics, generics);
    append_ty_generics(ty_generics, generics);
    append_where_clause(where_clause, generics);
    EXPECT_EQ(text_of(impl_generics), c.impl_generics) << c.source;
    EXPECT_EQ(text_of(ty_generics), c.ty_generics) << c.source;
    EXPECT_EQ(text_of(where_clause), c.where_clause) << c.source;
  }
}

TEST(SplitGenerics, KeepsTheUsersTokensAndSpans) {
  // The source has one of each part to look at: a lifetime, a bound, a default that must go, and a
  // `T` that occurs again in the where clause and in the field.
  Parsed p = parse("struct S<'a, T: Clone = u8> where T: Copy { a: &'a T }");
  ASSERT_TRUE(p.node->ok());
  const Generics& generics = p.node->value().generics;
  TokenStream impl_generics, ty_generics, where_clause;
  append_impl_generics(impl_generics, generics);
  append_ty_generics(ty_generics, generics);
  append_where_clause(where_clause, generics);
  const Context& cx = p.lexed.context();
  // `< 'a , T : Clone >`: every token is the user's, the comma included.
  const Vec<Token>& impl = impl_generics.entries();
  // The tokens are `<`, `'`, `a`, `,`, `T`, `:`, `Clone` and `>`: a lifetime counts as two, and `=
  // u8` is gone. The check is fatal because the fixed indices below depend on it.
  ASSERT_EQ(impl.size(), 8u);
  EXPECT_EQ(where(cx, impl[0].span), where(p.lexed, "<"));
  EXPECT_EQ(where(cx, impl[3].span), where(p.lexed, ","));
  EXPECT_EQ(where(cx, impl[6].span), where(p.lexed, "Clone"));
  EXPECT_EQ(where(cx, impl[7].span), where(p.lexed, ">"));
  // `< 'a , T >`: the lifetime keeps its apostrophe's spacing and span.
  const Vec<Token>& ty = ty_generics.entries();
  // Here they are `<`, `'`, `a`, `,`, `T` and `>`; the bound of `T` is dropped along with the
  // default.
  ASSERT_EQ(ty.size(), 6u);
  // The apostrophe has to stay joint with the name after it, since that is what makes the two
  // tokens one lifetime.
  EXPECT_TRUE(ty[1].is_punct('\'') && ty[1].is_joint());
  EXPECT_EQ(where(cx, ty[1].span), where(p.lexed, "'"));
  // `where` finds the first `T` of the source, so the name must carry the span of its declaration
  // and not that of a later use.
  EXPECT_EQ(where(cx, ty[4].span), where(p.lexed, "T"));
  EXPECT_EQ(where(cx, where_clause.entries()[0].span), where(p.lexed, "where"));
}

// More alternatives than the lookahead keeps inline: the message lists them
// all, in order, each once.
TEST(Lookahead, ListsEveryAlternativeOnce) {
  // One token is enough to get the plain message; with no input left it would begin with
  // `unexpected end of input`, as the failures above show.
  Lexed lexed = lex_source("x");
  ParseStream input(lexed.slice(), SpanId::call_site());
  Lookahead lookahead(input);
  // Ten words go in and eight must come out. `b` comes back after `g`, and `g` after `h`, so
  // comparing a word with just the one before it would not be enough to drop the repeats.
  for (std::string_view word : {"`a`", "`b`", "`c`", "`d`", "`e`", "`f`", "`g`", "`b`", "`h`", "`g`"}) {
    EXPECT_FALSE(lookahead.check(false, word));
  }
  EXPECT_EQ(lookahead.error().message, "expected one of: `a`, `b`, `c`, `d`, `e`, `f`, `g`, `h`");
}

// A tuple index is an unsuffixed integer of at most 32 bits, in any base.
TEST(TupleIndex, ReadsUnsuffixedIntegersOfAtMost32Bits) {
  struct Case {
    const char* digits;
    uint32_t value;  // when `message` is null
    const char* message;
  };
  // The limits are tested from both sides: 4294967295 is the largest value of 32 bits, also
  // written as `0xFFFF_FFFF`, and `0x1_0000_0000` is one more. In the other bases `0o17` is 8 + 7
  // = 15 and `0b101` is 4 + 1 = 5. A base prefix without digits and a digit outside the base are
  // not integers at all, so they get the other message.
  const Case cases[] = {
      {"0", 0, nullptr},
      {"1_000", 1000, nullptr},
      {"4294967295", 4294967295u, nullptr},
      {"0xFFFF_FFFF", 4294967295u, nullptr},
      {"0o17", 15, nullptr},
      {"0b101", 5, nullptr},
      {"4294967296", 0, "number too large to fit in target type"},
      {"0x1_0000_0000", 0, "number too large to fit in target type"},
      {"1u8", 0, "expected unsuffixed integer"},
      {"1.5", 0, "expected unsuffixed integer"},
      {"0b2", 0, "expected unsuffixed integer"},
      {"0x", 0, "expected unsuffixed integer"},
  };
  // The same span has to come back on the index and, for bad digits, on the error.
  const SpanId span{7};
  for (const Case& c : cases) {
    Result<TupleIndex> index = tuple_index_from_text(c.digits, span);
    if (c.message == nullptr) {
      ASSERT_TRUE(index.ok()) << c.digits;
      EXPECT_EQ(index->value, c.value) << c.digits;
      EXPECT_EQ(index->span, span) << c.digits;
    } else {
      ASSERT_FALSE(index.ok()) << c.digits;
      EXPECT_EQ(index.error().message, c.message) << c.digits;
      EXPECT_EQ(index.error().start, span) << c.digits;
    }
  }
}

// A string literal's value: escapes resolved, raw strings closed by exactly
// their hashes, and no value for anything malformed.
TEST(StringLiteralValue, ResolvesEscapesAndRejectsMalformedLiterals) {
  struct Case {
    const char* literal;
    // Without a value the literal must be refused as a whole, not resolved in part.
    std::optional<std::string> value;
  };
  const Case cases[] = {
      {R"("a\x41\x7F")", "aA\x7F"},
      {R"("\x80")", std::nullopt},
      {R"("\xG1")", std::nullopt},
      {R"("\x4")", std::nullopt},
      {R"("\u{41}\u{e9}\u{1F600}")", "A\xC3\xA9\xF0\x9F\x98\x80"},
      {R"("\u{0_0_41}")", "A"},
      {R"("\u{_41}")", std::nullopt},
      {R"("\u{D800}")", std::nullopt},
      {R"("\u{1234567}")", std::nullopt},
      {R"("\u{4g}")", std::nullopt},
      {R"(r#"a"b"#)", "a\"b"},
      {R"(r#"a"##)", std::nullopt},
      {R"(r##"a"#x)", std::nullopt},
  };
  for (const Case& c : cases) {
    Optional<String> value = string_literal_value(c.literal);
    // Fatal, so that the value is dereferenced below just when both sides have one.
    ASSERT_EQ(value.has_value(), c.value.has_value()) << c.literal;
    if (c.value) {
      EXPECT_EQ(std::string(Str(*value)), *c.value) << c.literal;
    }
  }
}

// A number is a float when its digits hold a fraction or an exponent, or its
// suffix is a float's; a hexadecimal `E` is a digit.
TEST(LiteralKind, TellsFloatsFromIntegers) {
  struct Case {
    const char* literal;
    LiteralKind kind;
  };
  // The pairs sit close together on purpose: `1E5` has an exponent, while the `E` of `0x1E` and
  // `0xEu8` is a hexadecimal digit; `2f32` has no fraction and is a float by its suffix, while
  // `1_000u64` has an integer's suffix.
  const Case cases[] = {
      {"1", LiteralKind::Integer},     {"1.5", LiteralKind::Float},        {"1e5", LiteralKind::Float},
      {"1E5", LiteralKind::Float},     {"2f32", LiteralKind::Float},       {"0x1E", LiteralKind::Integer},
      {"0xEu8", LiteralKind::Integer}, {"1_000u64", LiteralKind::Integer},
  };
  for (const Case& c : cases) {
    Optional<LiteralKind> kind = literal_kind(c.literal);
    // Stops before the dereference below when the literal was not recognised as any kind.
    ASSERT_TRUE(kind.has_value()) << c.literal;
    EXPECT_EQ(*kind, c.kind) << c.literal;
  }
}

}  // namespace
}  // namespace marrowkit::syntax
