"""Cargo crates of declarations: one module per declaration, a checking main.

Each declaration becomes `mod d<seed>` holding the declaration (possibly
inside a `macro_rules!`), its display functions, and `check()`, which builds
every sample value and prints its `Display` text and the messages down its
`source()` chain, hex-encoded, one line per sample. The line range of each
module is kept, so that compiler messages can be traced to declarations.
"""

from . import values as v
from .decl import CONST_ARG, generic_names, generic_params, render

PRELUDE = """\
mod prelude {
    #![allow(unused_imports)]
    pub use std::backtrace::Backtrace;
    pub use std::borrow::Cow;
    pub use std::error::Error as StdError;
    pub use std::path::{Path, PathBuf};
    pub use std::{fmt, io};

    // An error with a chain of sources of any depth.
    #[derive(Debug)]
    pub struct Chain {
        message: &'static str,
        next: Option<Box<Chain>>,
    }

    impl Chain {
        pub fn new(message: &'static str, next: Option<Chain>) -> Chain {
            Chain { message: message, next: next.map(Box::new) }
        }
    }

    impl fmt::Display for Chain {
        fn fmt(&self, f: &mut fmt::Formatter) -> fmt::Result {
            f.pad(self.message)
        }
    }

    impl StdError for Chain {
        fn source(&self) -> Option<&(dyn StdError + 'static)> {
            match self.next {
                Some(ref next) => Some(&**next),
                None => None,
            }
        }
    }

    fn hex(text: &str) -> String {
        text.bytes().map(|b| format!("{:02x}", b)).collect()
    }

    // One line: the id, the value's Display text, then each source's.
    pub fn report<E: StdError + ?Sized>(id: &str, error: &E) {
        let mut line = format!("{}\\t{}", id, hex(&error.to_string()));
        let mut source = error.source();
        let mut depth = 0;
        while let Some(next) = source {
            line.push('\\t');
            line.push_str(&hex(&next.to_string()));
            source = next.source();
            depth += 1;
            if depth == 10 {
                break;
            }
        }
        println!("{}", line);
    }
}
"""


def module(decl, label, with_check=True):
    """The text of one declaration's module (without the `mod` line)."""
    out = ["#[allow(unused_imports)]", "use super::prelude::*;"]
    if decl.derive == "import":
        out += ["#[allow(unused_imports)]", "use marrowkit::Error;"]
    fragments = []
    text, marks = render(decl, fragments)
    head = len(out)
    if decl.wrap == "none":
        body = text
    elif decl.wrap == "pass":
        out.append("macro_rules! pass_through { ($($tokens:tt)*) => { $($tokens)* } }")
        out.append("pass_through! {")
        head += 2
        body = text + "}"
    elif decl.wrap == "derive":
        derive = "#[derive(Debug, marrowkit::Error)]" if decl.derive == "path" else "#[derive(Error, Debug)]"
        out.append("macro_rules! with_derive { ($($tokens:tt)*) => { %s $($tokens)* } }" % derive)
        out.append("with_derive! {")
        head += 2
        body = text + "}"
    else:
        matchers = ", ".join(m for m, _ in fragments)
        out.append("macro_rules! declare { (%s) => {" % matchers)
        head += 1
        body = text + "} }\ndeclare!(%s);" % ", ".join(t for _, t in fragments)
    out.extend(body.rstrip("\n").split("\n"))
    for fn in decl.fmt_fns:
        out.extend(_fmt_fn(decl, fn))
    if with_check:
        out.extend(_check(decl, label))
    marks = {key: (line + head, col) for key, (line, col) in marks.items()}
    return out, marks


def _fmt_fn(decl, fn):
    params, args, shown, names = [], [], [], []
    for i, show in enumerate(fn.shows):
        bound = {"": "fmt::Display + ", "?": "fmt::Debug + ", "-": ""}[show]
        params.append("A%d: %s?Sized" % (i, bound))
        args.append("%sa%d: &A%d" % ("_" if show == "-" else "", i, i))
        shown.append({"": "{}", "?": "{:?}", "-": "_"}[show])
        if show != "-":
            names.append("a%d" % i)
    generics = "<" + ", ".join(params) + ">" if params else ""
    signature = "fn %s%s(%s) -> fmt::Result" % (fn.name, generics, ", ".join(args + ["f: &mut fmt::Formatter"]))
    body = "    write!(f, %s%s)" % (v.rust_str(fn.name + "(" + "|".join(shown) + ")"),
                                     "".join(", " + n for n in names))
    if fn.path_style in ("Self", "qualified"):
        params = generic_params(decl, with_defaults=False)
        names = generic_names(decl, "'a")
        impl = "impl" + ("<%s>" % ", ".join(params) if params else "")
        ty = decl.name + ("<%s>" % ", ".join(names) if names else "")
        where = " where " + decl.where if decl.where else ""
        return ["%s %s%s {" % (impl, ty, where), "    " + signature + " {", "    " + body, "    }", "}"]
    return [signature + " {", body, "}"]


def type_args(decl):
    return [v.TYPES[decl.instances[p]].spelled[0] for p, _ in decl.params] + ([CONST_ARG] if decl.const_param else [])


def self_type(decl):
    names = (["'_"] if decl.lifetime else []) + type_args(decl)
    return decl.name + ("<%s>" % ", ".join(names) if names else "")


def constructor(decl, body):
    """The path of a struct or variant expression; the type's arguments go on the `let` (see `_check`)."""
    return decl.name + ("::" + body.name if body.name is not None else "")


def value_expr(decl, sample):
    body = decl.bodies[sample.variant]
    exprs = [v.rust_expr(f.ty, value) for f, value in zip(body.fields, sample.values)]
    path = constructor(decl, body)
    if body.shape == "named":
        return path + " { " + ", ".join("%s: %s" % (f.name, e) for f, e in zip(body.fields, exprs)) + " }"
    if body.shape == "tuple":
        return path + "(" + ", ".join(exprs) + ")"
    return path


def _check(decl, label):
    out = ["#[allow(deprecated)]", "pub fn check() {"]
    for i, sample in enumerate(decl.samples):
        if sample.via_from:
            body = decl.bodies[sample.variant]
            f = next(f for f in body.fields if any(a.kind == "from" for a in f.attrs))
            ty = v.TYPES[f.ty.inner] if f.ty.option and not f.ty.generic else f.ty
            if f.ty.generic and f.ty.option:
                ty = v.generic_type(f.ty.generic, f.ty.inner)
            out.append("    let value: %s = ::std::convert::From::from(%s);"
                       % (self_type(decl), v.rust_expr(ty, sample.values[0])))
        else:
            out.append("    let value: %s = %s;" % (self_type(decl), value_expr(decl, sample)))
        out.append('    super::prelude::report("%s/%d", &value);' % (label, i))
    out.append("}")
    return out


class CrateText:
    """A crate's main.rs and, per declaration label, its line range and marks."""

    def __init__(self, edition, entries, with_check=True):
        lines = ["#![allow(dead_code)]"]
        if edition == 2015:
            lines += ["#[allow(unused_imports)]", "#[macro_use]", "extern crate marrowkit;"]
        lines += PRELUDE.rstrip("\n").split("\n")
        self.regions, self.marks = {}, {}
        for label, decl in entries:
            body, marks = module(decl, label, with_check)
            lines.append("mod %s {" % label)
            start = len(lines)
            lines.extend(body)
            lines.append("}")
            self.regions[label] = (start + 1, len(lines))
            self.marks[label] = {key: (start + 1 + line, col) for key, (line, col) in marks.items()}
        lines.append("fn main() {")
        if with_check:
            # A panic in one declaration's check leaves the others' output whole.
            lines += ["    let _ = std::panic::catch_unwind(%s::check);" % label for label, _ in entries]
        lines.append("}")
        self.text = "\n".join(lines) + "\n"

    def owner(self, line):
        for label, (start, end) in self.regions.items():
            if start <= line <= end:
                return label
        return None
