#!/usr/bin/env python3
"""Writes the expansion benchmark's cargo workspace: one library crate of N
error types that derives with marrowkit, the same crate deriving with the
floor derive, and the floor derive itself with, per type, the implementations
marrowkit generates for it as text.

usage: gen.py OUT_DIR N MARROWKIT_REPO
"""

import os
import re
import shutil
import sys

# Each shape: the declaration, and what marrowkit derives for it, with `@`
# standing for the type's number. The shapes cover structs and enums, format
# strings naming fields (also with `{:?}` and extra arguments), sources,
# `#[from]`, transparent variants and generics.
SHAPES = [
    (
        r"""
#[derive(Error, Debug)]
#[error("cannot open {path}: {code:?}")]
pub struct Open@ { path: String, code: u32, #[source] cause: std::io::Error }
""",
        r"""
#[allow(unused_qualifications)]
#[automatically_derived]
impl ::marrowkit::__private21::Error for Open@ {
    #[allow(deprecated)]
    fn source(&self) -> ::core::option::Option<&(dyn ::marrowkit::__private21::Error + 'static)> {
        use ::marrowkit::__private21::AsDynError as _;
        ::core::option::Option::Some(::marrowkit::__private21::marked_source(&self.cause).marrowkit_source().as_dyn_error())
    }
}
#[allow(unused_qualifications)]
#[automatically_derived]
impl ::core::fmt::Display for Open@ {
    #[allow(clippy::used_underscore_binding)]
    fn fmt(&self, __formatter: &mut ::core::fmt::Formatter) -> ::core::fmt::Result {
        use ::marrowkit::__private21::AsDisplay as _;
        #[allow(unused_variables, deprecated)]
        let Self { path, code, cause } = self;
        match (path.as_display(), code,) {
            (__display_path, __field_code,) => ::core::write!(__formatter, "cannot open {__display_path}: {__field_code:?}")
        }
    }
}
""",
    ),
    (
        r"""
#[derive(Error, Debug)]
pub enum Fail@ {
    #[error("code {0} at {1:?}")]
    Code(u32, String),
    #[error("named {name:?} and {}", .count + 1)]
    Named { name: String, count: usize },
    #[error("io")]
    Io(#[from] std::io::Error),
    #[error(transparent)]
    Fmt(#[from] std::fmt::Error),
}
""",
        r"""
#[allow(unused_qualifications)]
#[automatically_derived]
impl ::marrowkit::__private21::Error for Fail@ {
    fn source(&self) -> ::core::option::Option<&(dyn ::marrowkit::__private21::Error + 'static)> {
        use ::marrowkit::__private21::AsDynError as _;
        #[allow(deprecated)]
        match self {
            Fail@::Code { .. } => ::core::option::Option::None,
            Fail@::Named { .. } => ::core::option::Option::None,
            Fail@::Io { 0: source, .. } => ::core::option::Option::Some(::marrowkit::__private21::from_source_ref(source).marrowkit_source().as_dyn_error()),
            Fail@::Fmt { 0: transparent } => ::marrowkit::__private21::Error::source(::marrowkit::__private21::transparent_source_ref(transparent).marrowkit_source().as_dyn_error()),
        }
    }
}
#[allow(unused_qualifications)]
#[automatically_derived]
impl ::core::fmt::Display for Fail@ {
    fn fmt(&self, __formatter: &mut ::core::fmt::Formatter) -> ::core::fmt::Result {
        use ::marrowkit::__private21::AsDisplay as _;
        #[allow(unused_variables, deprecated, clippy::used_underscore_binding)]
        match self {
            Fail@::Code(_0, _1) => match (_0.as_display(), _1,) {
                (__display0, __field1,) => ::core::write!(__formatter, "code {__display0} at {__field1:?}")
            },
            Fail@::Named { name, count } => match (name,) {
                (__field_name,) => ::core::write!(__formatter, "named {__field_name:?} and {}", count + 1)
            },
            Fail@::Io(_0) => __formatter.write_str("io"),
            Fail@::Fmt(_0) => ::marrowkit::__private21::transparent_display(_0).marrowkit_fmt(__formatter),
        }
    }
}
#[allow(deprecated, unused_qualifications,)]
#[automatically_derived]
impl ::core::convert::From<std::io::Error> for Fail@ {
    #[allow(clippy::redundant_field_names)]
    fn from(source: std::io::Error) -> Self {
        Fail@::Io { 0: source, }
    }
}
#[allow(deprecated, unused_qualifications,)]
#[automatically_derived]
impl ::core::convert::From<std::fmt::Error> for Fail@ {
    #[allow(clippy::redundant_field_names)]
    fn from(source: std::fmt::Error) -> Self {
        Fail@::Fmt { 0: source, }
    }
}
""",
    ),
    (
        r"""
#[derive(Error, Debug)]
#[error("bad value {value:?} in {context}")]
pub struct Bad@<T> { value: T, context: String }
""",
        r"""
#[allow(unused_qualifications)]
#[automatically_derived]
impl<T> ::marrowkit::__private21::Error for Bad@<T> where Self: ::core::fmt::Debug + ::core::fmt::Display {}
#[allow(unused_qualifications)]
#[automatically_derived]
impl<T> ::core::fmt::Display for Bad@<T> where T: ::core::fmt::Debug {
    #[allow(clippy::used_underscore_binding)]
    fn fmt(&self, __formatter: &mut ::core::fmt::Formatter) -> ::core::fmt::Result {
        use ::marrowkit::__private21::AsDisplay as _;
        #[allow(unused_variables, deprecated)]
        let Self { value, context } = self;
        match (value, context.as_display(),) {
            (__field_value, __display_context,) => ::core::write!(__formatter, "bad value {__field_value:?} in {__display_context}")
        }
    }
}
""",
    ),
    (
        r"""
#[derive(Error, Debug)]
#[error("wrapped: {0}")]
pub struct Wrap@(#[from] std::io::Error);
""",
        r"""
#[allow(unused_qualifications)]
#[automatically_derived]
impl ::marrowkit::__private21::Error for Wrap@ {
    #[allow(deprecated)]
    fn source(&self) -> ::core::option::Option<&(dyn ::marrowkit::__private21::Error + 'static)> {
        use ::marrowkit::__private21::AsDynError as _;
        ::core::option::Option::Some(::marrowkit::__private21::from_source(&self.0).marrowkit_source().as_dyn_error())
    }
}
#[allow(unused_qualifications)]
#[automatically_derived]
impl ::core::fmt::Display for Wrap@ {
    #[allow(clippy::used_underscore_binding)]
    fn fmt(&self, __formatter: &mut ::core::fmt::Formatter) -> ::core::fmt::Result {
        use ::marrowkit::__private21::AsDisplay as _;
        #[allow(unused_variables, deprecated)]
        let Self(_0) = self;
        match (_0.as_display(),) {
            (__display0,) => ::core::write!(__formatter, "wrapped: {__display0}")
        }
    }
}
#[allow(deprecated, unused_qualifications,)]
#[automatically_derived]
impl ::core::convert::From<std::io::Error> for Wrap@ {
    #[allow(clippy::redundant_field_names)]
    fn from(source: std::io::Error) -> Self {
        Wrap@ { 0: source, }
    }
}
""",
    ),
    (
        r"""
#[derive(Error, Debug)]
#[error("unit 4 failed")]
pub struct Unit@;
""",
        r"""
#[allow(unused_qualifications)]
#[automatically_derived]
impl ::marrowkit::__private21::Error for Unit@ {}
#[allow(unused_qualifications)]
#[automatically_derived]
impl ::core::fmt::Display for Unit@ {
    #[allow(clippy::used_underscore_binding)]
    fn fmt(&self, __formatter: &mut ::core::fmt::Formatter) -> ::core::fmt::Result {
        #[allow(unused_variables, deprecated)]
        let Self {} = self;
        __formatter.write_str("unit 4 failed")
    }
}
""",
    ),
    (
        r"""
#[derive(Error, Debug)]
pub enum Gen@<E> {
    #[error("inner {0}")]
    Inner(#[source] E),
    #[error("other {id}")]
    Other { id: u64 },
}
""",
        r"""
#[allow(unused_qualifications)]
#[automatically_derived]
impl<E> ::marrowkit::__private21::Error for Gen@<E> where E: ::marrowkit::__private21::Error + 'static, Self: ::core::fmt::Debug + ::core::fmt::Display {
    fn source(&self) -> ::core::option::Option<&(dyn ::marrowkit::__private21::Error + 'static)> {
        use ::marrowkit::__private21::AsDynError as _;
        #[allow(deprecated)]
        match self {
            Gen@::Inner { 0: source, .. } => ::core::option::Option::Some(::marrowkit::__private21::marked_source_ref(source).marrowkit_source().as_dyn_error()),
            Gen@::Other { .. } => ::core::option::Option::None,
        }
    }
}
#[allow(unused_qualifications)]
#[automatically_derived]
impl<E> ::core::fmt::Display for Gen@<E> where E: ::core::fmt::Display {
    fn fmt(&self, __formatter: &mut ::core::fmt::Formatter) -> ::core::fmt::Result {
        use ::marrowkit::__private21::AsDisplay as _;
        #[allow(unused_variables, deprecated, clippy::used_underscore_binding)]
        match self {
            Gen@::Inner(_0) => match (_0.as_display(),) {
                (__display0,) => ::core::write!(__formatter, "inner {__display0}")
            },
            Gen@::Other { id } => match (id.as_display(),) {
                (__display_id,) => ::core::write!(__formatter, "other {__display_id}")
            },
        }
    }
}
""",
    ),
]


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)


def subject(derive_use, count):
    items = [f"//! {count} error types for the expansion benchmark.\n", "#![allow(dead_code)]\n", derive_use + "\n"]
    for i in range(count):
        declaration, _ = SHAPES[i % len(SHAPES)]
        items.append(declaration.replace("@", str(i)))
    return "".join(items)


def floor_table(count):
    entries = []
    for i in range(count):
        declaration, impls = SHAPES[i % len(SHAPES)]
        name = re.search(r"\b(?:struct|enum) (\w+)", declaration.replace("@", str(i))).group(1)
        entries.append((name, impls.replace("@", str(i)).strip()))
    entries.sort()
    rows = "".join(f'    ("{name}", r###"{text}"###),\n' for name, text in entries)
    return f"// Generated by gen.py: per type, marrowkit's implementations as text.\npub static IMPLS: &[(&str, &str)] = &[\n{rows}];\n"


def manifest(name, deps, proc_macro=False):
    text = f'[package]\nname = "{name}"\nversion = "0.0.0"\nedition = "2021"\npublish = false\n'
    if proc_macro:
        text += "\n[lib]\nproc-macro = true\n"
    text += "\n[dependencies]\n" + "".join(f'{dep} = {{ path = "{path}" }}\n' for dep, path in deps)
    return text


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    out, count, repo = sys.argv[1], int(sys.argv[2]), os.path.abspath(sys.argv[3])
    here = os.path.dirname(os.path.abspath(__file__))
    runtime = os.path.join(repo, "marrowkit")
    write(
        os.path.join(out, "Cargo.toml"),
        '[workspace]\nmembers = ["floor", "with_marrowkit", "with_floor"]\nresolver = "2"\n',
    )
    os.makedirs(os.path.join(out, "floor", "src"), exist_ok=True)
    shutil.copyfile(os.path.join(here, "floor", "src", "lib.rs"), os.path.join(out, "floor", "src", "lib.rs"))
    write(os.path.join(out, "floor", "Cargo.toml"), manifest("floor", [], proc_macro=True))
    write(os.path.join(out, "floor", "src", "impls.rs"), floor_table(count))
    write(os.path.join(out, "with_marrowkit", "Cargo.toml"), manifest("with_marrowkit", [("marrowkit", runtime)]))
    write(os.path.join(out, "with_marrowkit", "src", "lib.rs"), subject("use marrowkit::Error;", count))
    write(
        os.path.join(out, "with_floor", "Cargo.toml"),
        manifest("with_floor", [("marrowkit", runtime), ("floor", "../floor")]),
    )
    write(os.path.join(out, "with_floor", "src", "lib.rs"), subject("use floor::Error;", count))


if __name__ == "__main__":
    main()
