// Format strings: field references inside the string, format specs, escapes,
// raw names, names beyond ASCII and explicit arguments that take precedence
// over fields.

use marrowkit::Error;
use std::error::Error as StdError;
use std::path::PathBuf;

#[derive(Error, Debug)]
#[error("{name} is {name:?}; {code:#x} {code:X} {code:o} {code:#b} [{code:>8}] [{code:<5}] [{name:^9}] {ratio:.2} {ratio:e} {ratio:E}")]
struct Specs {
    name: &'static str,
    code: u32,
    ratio: f64,
}

#[derive(Error, Debug)]
#[error("{0} then {1:?} then {0:>4} then {1:x?}")]
struct TupleRefs(u8, Vec<u8>);

#[derive(Error, Debug)]
#[error("{{literal}} {{{value}}} }}")]
struct Escaped {
    value: u8,
}

#[derive(Error, Debug)]
#[error("{type} and {match:?}")]
struct RawNames {
    r#type: &'static str,
    r#match: char,
}

#[derive(Error, Debug)]
#[error("{value} {other} {value:?}", value = "explicit", other = .value + 1)]
struct ExplicitShadowsField {
    value: u8,
}

// An explicit argument that happens to carry a generated local's name does
// not capture the field's binding.
#[derive(Error, Debug)]
#[error("{value}/{__display_value}/{__field_value}/{value:?}", __display_value = "explicit", __field_value = 9)]
struct ExplicitNamedLikeLocal {
    value: u8,
}

// With named fields, `{0}` is the first positional argument.
#[derive(Error, Debug)]
#[error("{0}, {1} and {count}", .count * 2, "two")]
struct PositionalInNamed {
    count: u8,
}

#[derive(Error, Debug)]
#[error(r"raw \n {0}")]
struct RawString(u8);

#[derive(Error, Debug)]
#[error("no placeholders at all")]
struct NoPlaceholders;

#[derive(Error, Debug)]
#[error("{self:?} is debug")]
struct SelfDebug {
    code: u8,
}

#[derive(Error, Debug)]
#[error("cannot open {path} ({path:?})")]
struct PathField {
    path: PathBuf,
}

// Names beyond ASCII, read by the compiler's rules for identifiers: a name
// goes on through `·` and ends before `.`, and a generic one gets its bound.
#[derive(Error, Debug)]
#[error("chemin {café}, {col·lecció:?}, {名前}.")]
struct UnicodeNames<T> {
    café: PathBuf,
    col·lecció: Vec<u8>,
    名前: T,
}

#[derive(Error, Debug)]
enum VariantRefs {
    #[error("{0}+{1}={2:03}")]
    Sum(u8, u8, u8),
    #[error("{left:>3}|{right:<3}|")]
    Named { left: i8, right: i8 },
}

#[test]
fn placeholders_use_fields_with_their_format_spec() {
    let specs = Specs { name: "disk", code: 255, ratio: 0.5 };
    let named = ExplicitShadowsField { value: 1 };
    let unicode = UnicodeNames { café: PathBuf::from("a/b"), col·lecció: vec![1], 名前: 'x' };
    let cases: [(&dyn StdError, &str); 15] = [
        (&specs, "disk is \"disk\"; 0xff FF 377 0b11111111 [     255] [255  ] [  disk   ] 0.50 5e-1 5E-1"),
        (&TupleRefs(10, vec![1, 255]), "10 then [1, 255] then   10 then [1, ff]"),
        (&Escaped { value: 3 }, "{literal} {3} }"),
        (&RawNames { r#type: "kind", r#match: 'm' }, "kind and 'm'"),
        (&named, "explicit 2 \"explicit\""),
        (&ExplicitNamedLikeLocal { value: 4 }, "4/explicit/9/4"),
        (&PositionalInNamed { count: 3 }, "6, two and 3"),
        (&RawString(7), "raw \\n 7"),
        (&NoPlaceholders, "no placeholders at all"),
        (&SelfDebug { code: 5 }, "SelfDebug { code: 5 } is debug"),
        (&PathField { path: PathBuf::from("config/app.toml") }, "cannot open config/app.toml (\"config/app.toml\")"),
        (&unicode, "chemin a/b, [1], x."),
        (&VariantRefs::Sum(1, 2, 3), "1+2=003"),
        (&VariantRefs::Named { left: -1, right: 2 }, " -1|2  |"),
        (&VariantRefs::Named { left: 100, right: -100 }, "100|-100|"),
    ];
    for (error, expected) in cases {
        assert_eq!(error.to_string(), expected);
    }
}

// `{target:p}` shows the pointer the field holds; `.target` as an argument
// is a reference to the field, so `{0:p}` shows where the field lives.
#[derive(Error, Debug)]
#[error("at {target:p} and {0:p}", .target)]
struct Pointer<'a> {
    target: &'a u8,
}

#[test]
fn pointer_placeholder_shows_the_held_pointer() {
    let value = 1_u8;
    let error = Pointer { target: &value };
    let held = format!("{:p}", &value);
    let field = format!("{:p}", &error.target);
    assert_ne!(held, field);
    assert_eq!(error.to_string(), format!("at {held} and {field}"));
}
