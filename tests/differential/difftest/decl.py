"""Error declarations as data, and their Rust text.

A `Decl` is one struct or enum with its attributes, fields, generics, the way
it reaches the derive (edition, macro wrapping) and the sample values the
checking code builds. `render` writes it as Rust and records where each
attribute, variant, type and argument begins, so that the model's expected
error positions can be compared with the compiler's.
"""

from dataclasses import dataclass, field

from . import stdfmt
from . import values as v


@dataclass(eq=False)
class Expr:
    """One argument expression: its Rust tokens and what it evaluates to."""

    template: str  # Rust tokens, `@` and `$` standing for the shorthands of the fields it uses
    evaluate: object  # the used fields' values -> value
    result: v.Type
    uses: list = field(default_factory=list)  # the fields it names, at most two

    def text(self, body):
        text = self.template
        for marker, f in zip("@$", self.uses):
            text = text.replace(marker, shorthand(body, f))
        return text


@dataclass(eq=False)
class Arg:
    name: object  # None for a positional argument
    expr: Expr


@dataclass(eq=False)
class Ph:
    """A placeholder: a field, a positional or a named argument, with a spec."""

    kind: str  # "field", "pos", "named", or for an enum's own message "name", "index"
    target: object  # a Field, an Arg, a field's name or a field's index
    spec: str  # the text after the colon
    colon: bool = False
    zeros: bool = False  # a field index written with leading zeros, `{00}`


@dataclass(eq=False)
class Display:
    pieces: list  # str (literal text, as the value) | Ph
    args: list = field(default_factory=list)
    raw: bool = False
    delimiter: str = "("
    trailing_comma: bool = False


@dataclass(eq=False)
class FmtFn:
    """A display function for `#[error(fmt = path)]`: what it prints per field."""

    name: str
    shows: list  # per field: "" (Display), "?" (Debug) or "-" (nothing)
    path_style: str = "plain"  # plain, self, Self, qualified


@dataclass(eq=False)
class Attr:
    kind: str  # error, transparent, fmt, source, from, backtrace, doc, deprecated, allow
    display: Display = None
    fmt: FmtFn = None
    text: str = ""


@dataclass(eq=False)
class Field:
    name: object  # as written (`r#type`), None in a tuple
    ty: v.Type
    spelled: str
    attrs: list = field(default_factory=list)
    vis: str = ""


@dataclass(eq=False)
class Body:
    """A struct's or a variant's field list with its attributes."""

    name: object  # the variant's name; None for a struct
    shape: str  # named, tuple, unit
    fields: list = field(default_factory=list)
    attrs: list = field(default_factory=list)


@dataclass(eq=False)
class Sample:
    variant: int  # index into the enum's variants; 0 for a struct
    values: list  # one per field, or for `via_from` the converted value only
    via_from: bool = False


@dataclass(eq=False)
class Decl:
    seed: int
    kind: str  # struct, enum
    name: str
    edition: int
    bodies: list  # one Body for a struct, the variants for an enum
    attrs: list = field(default_factory=list)  # the enum's own attributes
    vis: str = ""
    lifetime: bool = False
    params: list = field(default_factory=list)  # (name, inline bound text) of the type parameters
    default: str = ""  # the last type parameter's default type
    const_param: bool = False  # a trailing `const N: usize`, which no field uses
    where: str = ""
    instances: dict = field(default_factory=dict)  # parameter -> type key
    wrap: str = "none"  # none, pass, derive, fragments
    derive: str = "path"  # path, import, plain (2015's #[macro_use])
    samples: list = field(default_factory=list)
    fmt_fns: list = field(default_factory=list)
    invalid: str = ""  # the mutation that made it invalid

def all_helper(attrs, kind):
    return [a for a in attrs if a.kind == kind]


def unraw(name):
    return name[2:] if name and name.startswith("r#") else name


def shorthand(body, f):
    """`.name` or `.0` for field `f`."""
    return "." + (f.name if f.name is not None else str(body.fields.index(f)))


def format_text(body, display):
    """The value of the format string: text escaped, placeholders written out."""
    out, position = [], 0
    pos_args = [a for a in display.args if a.name is None]
    for piece in display.pieces:
        if isinstance(piece, str):
            out.append(piece.replace("{", "{{").replace("}", "}}"))
            continue
        if piece.kind == "field":
            if piece.target.name is None:
                index = str(body.fields.index(piece.target))
                ref = ("0" + index) if piece.zeros else index
            else:
                ref = unraw(piece.target.name)
        elif piece.kind == "pos":
            index = pos_args.index(piece.target)
            if index == position and not piece.zeros:
                ref, position = "", position + 1
            else:
                ref = str(index)
        elif piece.kind == "named":
            ref = piece.target.name
        elif piece.kind == "index":
            ref = ("0" if piece.zeros else "") + str(piece.target)
        else:
            ref = piece.target
        out.append("{" + ref + (":" + piece.spec if piece.colon or piece.spec else "") + "}")
    return "".join(out)


def literal(text, raw):
    if raw:
        hashes = "#" * (1 + text.count('"#'))
        if '"' not in text:
            hashes = "" if "#" not in text else "#"
        return "r" + hashes + '"' + text + '"' + hashes
    return v.rust_str(text)


class Writer:
    """Text with the positions (line from 0, column from 1) of marked places."""

    def __init__(self):
        self.parts, self.line, self.col, self.marks = [], 0, 1, {}

    def write(self, text):
        self.parts.append(text)
        lines = text.split("\n")
        if len(lines) > 1:
            self.line += len(lines) - 1
            self.col = 1 + len(lines[-1])
        else:
            self.col += len(text)

    def mark(self, key):
        self.marks.setdefault(key, (self.line, self.col))

    def text(self):
        return "".join(self.parts)


def render(decl, fragments=None):
    """The declaration's Rust text and the positions of its parts.

    For a `fragments` wrapping, the pieces its macro takes (the name, field
    types, format strings) are written as `$name`, and (matcher, text) pairs
    are appended to `fragments`.
    """
    w = Writer()
    frag = fragments if decl.wrap == "fragments" else None
    if decl.wrap != "derive":
        w.write("#[derive(Debug, marrowkit::Error)]\n" if decl.derive == "path" else "#[derive(Error, Debug)]\n")
    container = decl.bodies[0] if decl.kind == "struct" else None
    _attrs(w, decl.attrs if decl.kind == "enum" else container.attrs, container, decl, frag, "\n")
    w.write(decl.vis + decl.kind + " ")
    if frag is not None:
        frag.append(("$name:ident", decl.name))
        w.write("$name")
    else:
        w.write(decl.name)
    w.write(_generics(decl))
    if decl.kind == "struct":
        if container.shape == "named":
            w.write(_where(decl) + " ")
            _fields(w, container, decl, frag, "")
            w.write("\n")
        elif container.shape == "tuple":
            _fields(w, container, decl, frag, "")
            w.write(_where(decl) + ";\n")
        else:
            w.write(";\n")
        return w.text(), w.marks
    w.write(_where(decl) + " {\n")
    for body in decl.bodies:
        w.write("    ")
        w.mark(("variant", id(body)))
        _attrs(w, body.attrs, body, decl, frag, "\n    ")
        w.write(body.name)
        if body.shape != "unit":
            _fields(w, body, decl, frag, "    ")
        w.write(",\n")
    w.write("}\n")
    return w.text(), w.marks


CONST_PARAM, CONST_ARG = "const N: usize", "3"


def generic_params(decl, with_defaults):
    """The parameters as a declaration (with defaults) or an impl header (without) lists them."""
    params = (["'a"] if decl.lifetime else []) + [name + (": " + bound if bound else "") for name, bound in decl.params]
    if with_defaults and decl.default and decl.params:
        params[-1] += " = " + decl.default
    if decl.const_param:
        # A parameter after a defaulted one needs a default too.
        params.append(CONST_PARAM + (" = " + CONST_ARG if with_defaults and decl.default else ""))
    return params


def generic_names(decl, lifetime):
    """The parameters as arguments: `'a, T, N` in an impl header, `'_, u32, 3` (`lifetime="'_"`) in code."""
    return ([lifetime] if decl.lifetime else []) + [name for name, _ in decl.params] + (["N"] if decl.const_param else [])


def _generics(decl):
    params = generic_params(decl, with_defaults=True)
    return "<" + ", ".join(params) + ">" if params else ""


def _where(decl):
    return " where " + decl.where if decl.where else ""


def _fields(w, body, decl, frag, indent):
    named = body.shape == "named"
    w.write(" {\n" if named else "(")
    for i, f in enumerate(body.fields):
        if named:
            w.write(indent + "    ")
        _attrs(w, f.attrs, body, decl, frag, "\n" + indent + "    " if named else " ")
        w.write(f.vis)
        if named:
            w.write(f.name + ": ")
        w.mark(("type", id(f)))
        if frag is not None and f.ty.fragment_ok and not f.ty.lifetime and not f.ty.generic:
            name = "$t%d_%d" % (decl.bodies.index(body), i)
            frag.append((name + ":ty", f.spelled))
            w.write(name)
        else:
            w.write(f.spelled)
        w.write(",\n" if named else (", " if i + 1 < len(body.fields) else ""))
    w.write(indent + "}" if named else ")")


def _attrs(w, attrs, body, decl, frag, after):
    for a in attrs:
        w.mark(("attr", id(a)))
        if a.kind == "error":
            _display_attr(w, a, body, decl, frag)
        elif a.kind == "transparent":
            w.write("#[error(transparent)]")
        elif a.kind == "fmt":
            w.write("#[error(fmt = %s)]" % fmt_path(a.fmt, decl))
        elif a.kind in ("source", "from", "backtrace"):
            w.write("#[%s]" % a.kind)
        elif a.kind == "doc":
            w.write("/// " + a.text if after != " " else "#[doc = %s]" % v.rust_str(a.text))
        elif a.kind == "deprecated":
            w.write("#[deprecated]")
        elif a.kind == "allow":
            w.write("#[allow(unused)]")
        w.write(after)


def fmt_path(fn, decl):
    return {"plain": fn.name, "self": "self::" + fn.name, "Self": "Self::" + fn.name,
            "qualified": "<Self>::" + fn.name}[fn.path_style]


def _display_attr(w, a, body, decl, frag):
    d = a.display
    # An enum's own message is written against the first variant's fields;
    # only names and constants appear in it (see gen.py).
    ref_body = body if body is not None else decl.bodies[0] if decl.bodies else Body(None, "unit")
    text = format_text(ref_body, d)
    close = {"(": ")", "[": "]", "{": "}"}[d.delimiter]
    w.write("#[error" + d.delimiter)
    lit = literal(text, d.raw)
    if frag is not None and len(frag) < 8:
        name = "$f%d" % len(frag)
        frag.append((name + ":literal", lit))
        w.write(name)
    else:
        w.write(lit)
    for arg in d.args:
        w.write(", ")
        if arg.name is None:
            w.mark(("arg", id(arg)))
        else:
            w.write(arg.name + " = ")
        if frag is not None and not arg.expr.uses:
            # An `expr` fragment reaches the derive as an invisible group,
            # which it passes on unscanned; one naming a field would not work.
            name = "$e%d" % len(frag)
            frag.append((name + ":expr", arg.expr.text(ref_body)))
            w.write(name)
        else:
            w.write(arg.expr.text(ref_body))
    if d.trailing_comma:
        w.write(",")
    w.write(close + "]")


def spec_of(text):
    return stdfmt._spec(text)
