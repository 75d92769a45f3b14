"""Random valid error declarations, each from a seed of its own.

`generate(seed)` draws a struct or an enum with fields of many types, its
display attributes (format strings with field references, specs, escapes,
positional and named arguments with field shorthands), sources and `From`
fields, generics, raw and Unicode names, an edition and a way of reaching
the derive through `macro_rules!`, and sample values for the checking code.
A draw the model finds unusable (a trait a type lacks, an argument never
used) is drawn again from the same random stream, so a seed always gives
the same declaration.
"""

import random

from . import model, stdfmt
from . import values as v
from .decl import Arg, Attr, Body, Decl, Display, Expr, Field, FmtFn, Ph, Sample, unraw

EDITIONS = [2015, 2018, 2021, 2024]
TYPE_NAMES = ["ConfigError", "Error", "ParseFailure", "IoProblem", "Oops", "E", "Ünïcode", "r#Raw",
              "Fehler", "LoadError", "r#Union"]
VARIANT_NAMES = ["Io", "Parse", "Missing", "Other", "Denied", "Timeout", "Ünknown", "r#Raw", "r#Type", "A", "B",
                 "Config", "Nested", "Écrit", "Empty", "Wrapped", "Fatal", "Retry"]
PLAIN_NAMES = ["code", "path", "line", "kind", "detail", "count", "name", "value", "inner", "cause", "err",
               "reason", "msg", "level", "id", "x", "y", "a", "b", "_hidden", "len", "width", "fill"]
RAW_NAMES = ["r#type", "r#fn", "r#match", "r#loop", "r#struct", "r#as", "r#in", "r#ref", "r#mut", "r#where",
             "r#use", "r#move", "r#impl", "r#trait", "r#static", "r#const", "r#enum", "r#mod", "r#return",
             "r#while", "r#if", "r#else", "r#for", "r#let", "r#break", "r#extern", "r#abstract", "r#become",
             "r#box", "r#do", "r#final", "r#macro", "r#override", "r#priv", "r#typeof", "r#unsized",
             "r#virtual", "r#yield", "r#unsafe", "r#async", "r#await", "r#dyn", "r#try", "r#gen", "r#union",
             "r#default", "r#raw", "r#safe", "r#auto", "r#foo", "r#source", "r#true", "r#false", "r#pub"]
UNICODE_NAMES = ["café", "naïve", "größe", "日本", "ñandú", "über"]
# Words that are plain names where they stand: `gen` before 2024, and the
# contextual keywords in every edition. The 2018 keywords (`async`, `dyn`, ...)
# are not among them in 2015: the derive's parser reserves them everywhere.
LATER_KEYWORDS = {2015: ["gen"], 2018: ["gen"], 2021: ["gen"], 2024: []}
WEAK_KEYWORDS = ["union", "default", "auto", "safe", "raw", "macro_rules"]
TEXTS = ["", "failed", "cannot read", " ", ": ", "-", "(", ")", "'", '"', "\\", "\n", "\t", "é", "日本語",
         "✓", "🦀", "Ω", "{", "}", "a{b}c", "x = ", "#", "$", "%", "100%", " at ", "…"]
FILLS = [" ", "*", "-", "★", "<", "0", "^", "_", "日"]
ARG_NAMES = ["n", "w", "what", "detail", "code", "extra", "p"]


class Retry(Exception):
    """The draw cannot be completed; the generator draws again."""


def generate(seed):
    """A valid declaration, the same for the same seed."""
    rng = random.Random(seed)
    for _ in range(200):
        try:
            decl = _draw(rng, seed)
            _accept(decl)
            return decl
        except (Retry, stdfmt.Unsupported, stdfmt.BadFormat):
            continue
    raise RuntimeError("no declaration from seed %d" % seed)


def _accept(decl):
    """Raises unless the model finds the declaration valid and every sample formattable."""
    if model.expected_error(decl) is not None:
        raise Retry()
    for sample in decl.samples:
        model.display(decl, sample)
        model.sources(decl, sample)


class Ctx:
    def __init__(self, rng, decl):
        self.rng, self.decl = rng, decl
        self.from_keys = []  # the `From` source types of the declaration
        self.fn_count = 0

    def chance(self, p):
        return self.rng.random() < p


def _draw(rng, seed):
    decl = Decl(seed=seed, kind="struct" if rng.random() < 0.55 else "enum", name=rng.choice(TYPE_NAMES),
                edition=rng.choice(EDITIONS), bodies=[])
    ctx = Ctx(rng, decl)
    decl.vis = rng.choice(["", "pub ", "pub(crate) "])
    if ctx.chance(0.25):
        decl.params.append(("T", rng.choice(["", "", "fmt::Debug", "Clone", "fmt::Display + Clone"])))
        decl.instances["T"] = rng.choice(v.PARAM_INSTANCES["T"])
    if ctx.chance(0.15):
        decl.params.append(("E", rng.choice(["", "StdError + 'static", "fmt::Debug", "Send"])))
        decl.instances["E"] = rng.choice(v.PARAM_INSTANCES["E"])
    if decl.params and ctx.chance(0.2):
        # The type the checking code instantiates it with meets every bound.
        decl.default = v.TYPES[decl.instances[decl.params[-1][0]]].spelled[0]
    decl.const_param = ctx.chance(0.1)
    if decl.name in decl.instances:
        decl.name += "rror"
    if decl.instances and ctx.chance(0.3):
        name = rng.choice(sorted(decl.instances))
        decl.where = name + ": " + ("Sized" if name == "E" else rng.choice(["Clone", "fmt::Debug"]))
    decl.wrap = rng.choice(["none", "none", "none", "pass", "derive", "fragments"])
    if decl.edition == 2015:
        decl.derive = rng.choice(["path", "plain"])
    else:
        decl.derive = rng.choice(["path", "path", "import"])
    if decl.kind == "struct":
        decl.bodies.append(_body(ctx, None, rng.choice(["message", "message", "message", "transparent"])))
    else:
        count = rng.choice([0, 1, 1, 2, 2, 3, 3, 4, 5]) if ctx.chance(0.95) else 0
        names = rng.sample(VARIANT_NAMES, count)
        names = [n for i, n in enumerate(names) if unraw(n) not in map(unraw, names[:i])]
        enum_level = rng.choice(["none", "none", "message", "transparent", "fmt"])
        for name in names:
            role = rng.choice(["message", "message", "transparent", "fmt"])
            if enum_level != "none" and ctx.chance(0.5):
                role = "inherit-" + enum_level
            decl.bodies.append(_body(ctx, name, role))
        _enum_level(ctx, enum_level)
    used = {p for b in decl.bodies for f in b.fields for p in [f.ty.generic] if p}
    if any(p not in used for p, _ in decl.params):
        raise Retry()
    decl.lifetime = any(f.ty.lifetime for b in decl.bodies for f in b.fields)
    _samples(ctx)
    return decl


def _field_name(ctx, taken):
    rng, edition = ctx.rng, ctx.decl.edition
    pool = rng.choice([PLAIN_NAMES, PLAIN_NAMES, RAW_NAMES, UNICODE_NAMES, WEAK_KEYWORDS + LATER_KEYWORDS[edition]])
    name = rng.choice(pool)
    if unraw(name) in {unraw(t) for t in taken}:
        raise Retry()
    return name


def _plain_type(ctx):
    rng, decl = ctx.rng, ctx.decl
    if decl.instances.get("T") and ctx.chance(0.35):
        return v.generic_type("T", decl.instances["T"], rng.choice(["", "", "Option", "Vec"]))
    return v.TYPES[rng.choice(v.PLAIN)]


def _source_type(ctx, optional_ok=True):
    rng, decl = ctx.rng, ctx.decl
    if decl.instances.get("E") and ctx.chance(0.5):
        return v.generic_type("E", decl.instances["E"], "Option" if optional_ok and ctx.chance(0.3) else "")
    keys = [k for k in v.SOURCES if optional_ok or not v.TYPES[k].option]
    return v.TYPES[rng.choice(keys)]


def _field(ctx, shape, taken, ty, attrs=()):
    rng = ctx.rng
    name = None
    if shape == "named":
        name = _field_name(ctx, taken)
        if name in UNICODE_NAMES and ty.adapter:
            raise Retry()
    extra = []
    if ctx.chance(0.12):
        extra.append(Attr("doc", text=rng.choice(["the cause", "où", "x"])))
    if ctx.chance(0.06):
        extra.append(Attr("deprecated"))
    all_attrs = extra + list(attrs)
    rng.shuffle(all_attrs)
    return Field(name, ty, rng.choice(ty.spelled), all_attrs,
                 vis=rng.choice(["", "", "pub ", "pub(crate) "]) if ctx.decl.kind == "struct" else "")


def _from_key(ctx, ty):
    key = ty.generic or (v.TYPES[ty.inner].key if ty.option else ty.key)
    if key in ctx.from_keys or (ctx.from_keys and (ty.generic or any(k in ("E",) for k in ctx.from_keys))):
        return False
    ctx.from_keys.append(key)
    return True


def _body(ctx, name, role):
    """A struct's or a variant's fields and attributes for a role: message, transparent, fmt or inherit-*."""
    rng = ctx.rng
    shape = rng.choice(["named", "named", "tuple", "tuple", "unit"])
    body = Body(name, shape)
    taken = []

    def add(ty, attrs=()):
        f = _field(ctx, shape, taken, ty, attrs)
        taken.append(f.name)
        body.fields.append(f)
        return f

    if role in ("transparent", "inherit-transparent"):
        if shape == "unit":
            shape = body.shape = "tuple"
        ty = _source_type(ctx, optional_ok=False)
        add(ty, [Attr("from")] if ctx.chance(0.4) and _from_key(ctx, ty) else [])
        if role == "transparent":
            body.attrs.append(Attr("transparent"))
        _other_attrs(ctx, body)
        return body
    if shape != "unit":
        mode = rng.choice(["none", "none", "source", "from", "named_source"])
        if mode == "named_source" and shape != "named":
            mode = "source"
        if mode == "from":
            ty = _source_type(ctx)
            if _from_key(ctx, ty):
                add(ty, [Attr("from")] + ([Attr("source")] if ctx.chance(0.15) else []))
                if ctx.chance(0.3):
                    _backtrace(ctx, add)
                _finish(ctx, body, role)
                return body
            mode = "source"
        count = rng.choice([0, 1, 1, 2, 2, 3, 4])
        for _ in range(count):
            add(_plain_type(ctx))
        if mode == "source":
            f = add(_source_type(ctx), [Attr("source")])
            # A field named `source` is the source only when no other field is marked.
            if shape == "named" and ctx.chance(0.2) and "source" not in {unraw(t) for t in taken}:
                plain = Field(rng.choice(["source", "r#source"]), _plain_type(ctx), "", [])
                plain.spelled = rng.choice(plain.ty.spelled)
                body.fields.insert(rng.randrange(len(body.fields) + 1), plain)
                taken.append("source")
        elif mode == "named_source":
            if "source" in {unraw(t) for t in taken}:
                raise Retry()
            f = Field("source", _source_type(ctx), "", [])
            f.spelled = rng.choice(f.ty.spelled)
            body.fields.append(f)
            taken.append("source")
        if mode != "none":
            body.fields.remove(f)
            body.fields.insert(rng.randrange(len(body.fields) + 1), f)
        if ctx.chance(0.1):
            _backtrace(ctx, add)
        if shape == "tuple" and not body.fields:
            add(_plain_type(ctx))
    _finish(ctx, body, role)
    return body


def _backtrace(ctx, add):
    if ctx.chance(0.5):
        add(v.TYPES["Backtrace"])
    else:
        add(v.TYPES[ctx.rng.choice(["Backtrace", "Option<Backtrace>"])], [Attr("backtrace")])


def _finish(ctx, body, role):
    if role == "message":
        body.attrs.append(Attr("error", display=_display(ctx, body)))
    elif role == "fmt":
        body.attrs.append(Attr("fmt", fmt=_fmt_fn(ctx, [body])))
    _other_attrs(ctx, body)


def _other_attrs(ctx, body):
    if ctx.chance(0.15):
        body.attrs.insert(ctx.rng.randrange(len(body.attrs) + 1), Attr("doc", text="docs"))
    if ctx.chance(0.05):
        body.attrs.insert(ctx.rng.randrange(len(body.attrs) + 1), Attr("allow"))
    if body.name is not None and ctx.chance(0.05):
        body.attrs.append(Attr("deprecated"))


def _show(ty):
    """What a display function prints of a field: Display, Debug or nothing."""
    if ty.generic or ty.backtrace or (ty.error and ty.option):
        return "-"
    return "" if "" in ty.traits and not ty.adapter else "?"


def _fmt_fn(ctx, bodies):
    arity = {len(b.fields) for b in bodies}
    if len(arity) != 1:
        raise Retry()
    shows = []
    for i in range(arity.pop()):
        options = {_show(b.fields[i].ty) for b in bodies}
        shows.append(options.pop() if len(options) == 1 else "-")
    ctx.fn_count += 1
    style = ctx.rng.choice(["plain", "plain", "self", "Self", "qualified"])
    fn = FmtFn("show%d" % ctx.fn_count, shows, style)
    ctx.decl.fmt_fns.append(fn)
    return fn


def _enum_level(ctx, level):
    decl = ctx.decl
    heirs = [b for b in decl.bodies if not any(a.kind in ("error", "transparent", "fmt") for a in b.attrs)]
    if level == "none" or not heirs and ctx.chance(0.5):
        if heirs and not all(any(a.kind == "transparent" for a in b.attrs) for b in decl.bodies):
            raise Retry()
        return
    if level == "transparent":
        decl.attrs.append(Attr("transparent"))
    elif level == "fmt":
        decl.attrs.append(Attr("fmt", fmt=_fmt_fn(ctx, heirs or decl.bodies[:1])))
    else:
        decl.attrs.append(Attr("error", display=_enum_display(ctx, heirs)))
    if ctx.chance(0.2):
        decl.attrs.insert(0, Attr("doc", text="an enum"))


# Format strings.

def _text(ctx):
    return "".join(ctx.rng.choice(TEXTS) for _ in range(ctx.rng.choice([0, 1, 1, 2, 3])))


def _spec(ctx, traits, value_kind=None, width_arg=None):
    """A format spec for a value with `traits`; None when it has none."""
    rng = ctx.rng
    if not traits:
        return None
    trait = rng.choice(sorted(traits))
    out = ""
    numeric = trait in ("x", "X", "o", "b", "e", "E") or value_kind == "number"
    if ctx.chance(0.3):
        out += rng.choice(["", rng.choice(FILLS)]) + rng.choice("<>^")
    if numeric and ctx.chance(0.2):
        out += "+"
    if ctx.chance(0.2) and (trait in ("x", "X", "o", "b") or trait.endswith("?")):
        out += "#"
    if numeric and ctx.chance(0.2) and not out[-1:] in "<>^":
        out += "0"
    if ctx.chance(0.4):
        out += width_arg + "$" if width_arg and ctx.chance(0.3) else str(rng.choice([1, 3, 6, 12]))
    if ctx.chance(0.2) and trait not in ("e", "E"):
        out += "." + str(rng.choice([0, 1, 2, 5]))
    if trait.startswith("#"):
        trait = trait[1:]
    return out + ("" if trait == "" else trait)


def _kind(ty):
    key = ty.inner if ty.generic else ty.key
    return "number" if key in v.INT_BITS or key == "f64" else None


def _field_ph(ctx, body, f, width_arg):
    ty = f.ty
    name_ascii = f.name is None or unraw(f.name).isascii()
    traits = set(ty.traits)
    if ty.adapter and name_ascii:
        traits.add("")
    if not traits:
        return None
    if ty.adapter and name_ascii and ctx.chance(0.5):
        return Ph("field", f, "", zeros=ctx.chance(0.2))
    spec = _spec(ctx, ty.traits, _kind(ty), width_arg) if ty.traits else ""
    if spec is None:
        return None
    colon = bool(spec) or (ctx.chance(0.1) and not ty.adapter)
    return Ph("field", f, spec, colon=colon, zeros=ctx.chance(0.2))


def _display(ctx, body):
    rng = ctx.rng
    d = Display([], raw=ctx.chance(0.15), delimiter=rng.choice("((((([{"), trailing_comma=ctx.chance(0.1))
    tuple_like = body.shape == "tuple"
    shown = [f for f in body.fields if not f.ty.backtrace and not (f.ty.error and f.ty.option)]
    width_arg = None
    if ctx.chance(0.15):
        width_arg = rng.choice(["w", "width", "p"])
        width = rng.choice([4, 6, 9])
        d.args.append(Arg(width_arg, Expr(str(width), lambda: v.Int(width, 64), v.TYPES["usize"])))
    placeholders = []
    for _ in range(rng.choice([0, 1, 1, 2, 3])):
        if shown:
            ph = _field_ph(ctx, body, rng.choice(shown), width_arg)
            if ph is not None:
                placeholders.append(ph)
    positional = []
    count = rng.choice([0, 0, 0, 1, 1, 2])
    for _ in range(count):
        expr = _expr(ctx, body)
        arg = Arg(None, expr)
        d.args.append(arg)
        positional.append(arg)
    for _ in range(rng.choice([0, 0, 1, 2])):
        name = rng.choice(ARG_NAMES + ["__display_" + unraw(f.name) for f in body.fields
                                       if f.name and unraw(f.name).isascii()])
        if any(a.name == name for a in d.args):
            continue
        arg = Arg(name, _expr(ctx, body))
        d.args.append(arg)
        placeholders.append(Ph("named", arg, _spec(ctx, arg.expr.result.traits, _kind(arg.expr.result)) or ""))
    if width_arg and not any(width_arg + "$" in p.spec for p in placeholders):
        placeholders.append(Ph("named", d.args[0], ""))
    # `format_args!` takes positional arguments before named ones.
    d.args.sort(key=lambda a: a.name is not None)
    rng.shuffle(placeholders)
    # Positional arguments: each once, in order, among the rest.
    for arg in positional:
        spec = _spec(ctx, arg.expr.result.traits, _kind(arg.expr.result)) or ""
        ph = Ph("pos", arg, spec, zeros=not tuple_like and ctx.chance(0.3))
        placeholders.insert(rng.randrange(len(placeholders) + 1), ph)
    _order_positional(placeholders, positional)
    if not tuple_like and positional and ctx.chance(0.3):
        again = Ph("pos", rng.choice(positional), "", zeros=True)
        placeholders.insert(rng.randrange(len(placeholders) + 1), again)
    for ph in placeholders:
        if ph.spec:
            ph.colon = True
    for ph in placeholders:
        d.pieces.append(_text(ctx))
        d.pieces.append(ph)
    d.pieces.append(_text(ctx))
    d.pieces = [p for p in d.pieces if p != ""]
    if d.raw and any(isinstance(p, str) and ("\\" in p or "\n" in p or "\t" in p) for p in d.pieces):
        d.raw = False
    return d


def _order_positional(placeholders, positional):
    slots = [i for i, p in enumerate(placeholders) if p.kind == "pos"]
    for slot, arg in zip(slots, positional):
        placeholders[slot].target = arg


def _enum_display(ctx, heirs):
    """An enum's own message: names every inheriting variant has, and constants."""
    rng = ctx.rng
    d = Display([], raw=ctx.chance(0.1))
    placeholders = []
    if heirs and all(b.shape == "named" for b in heirs):
        common = set(unraw(f.name) for f in heirs[0].fields)
        for b in heirs[1:]:
            common &= {unraw(f.name) for f in b.fields}
        for name in sorted(common):
            if ctx.chance(0.6):
                f = next(f for f in heirs[0].fields if unraw(f.name) == name)
                ph = _field_ph(ctx, heirs[0], f, None)
                if ph is not None:
                    placeholders.append(Ph("name", name, ph.spec, colon=ph.colon))
    elif heirs and all(b.shape == "tuple" for b in heirs):
        for i in range(min(len(b.fields) for b in heirs)):
            if ctx.chance(0.6):
                ph = _field_ph(ctx, heirs[0], heirs[0].fields[i], None)
                if ph is not None:
                    placeholders.append(Ph("index", i, ph.spec, colon=ph.colon, zeros=ph.zeros))
    if ctx.chance(0.3):
        arg = Arg(rng.choice(ARG_NAMES), _const(ctx))
        d.args.append(arg)
        placeholders.append(Ph("named", arg, ""))
    rng.shuffle(placeholders)
    for ph in placeholders:
        d.pieces.extend([_text(ctx), ph])
    d.pieces.append(_text(ctx))
    d.pieces = [p for p in d.pieces if p != ""]
    if d.raw and any(isinstance(p, str) and ("\\" in p or "\n" in p or "\t" in p) for p in d.pieces):
        d.raw = False
    return d


# Argument expressions: Rust tokens with field shorthands, and their values.

CONSTANTS = [
    ("42", v.Int(42, 32), "i32"),
    ('"lit"', v.Str("lit"), "&'static str"),
    ('"日本"', v.Str("日本"), "&'static str"),
    ("1 + 2 * 3", v.Int(7, 32), "i32"),
    ("-5", v.Int(-5, 32), "i32"),
    ("Vec::<u8>::new().len()", v.Int(0, 64), "usize"),
    ("<u64 as From<u8>>::from(7)", v.Int(7, 64), "u64"),
    ("[1u8, 2, 3].len()", v.Int(3, 64), "usize"),
    ("true", v.Bool(True), "bool"),
    ("if 1 > 2 { 'y' } else { 'n' }", v.Char("n"), "char"),
    ("match 3 { 0 => \"zero\", _ => \"many\" }", v.Str("many"), "&'static str"),
    ("(|x: i32| x * 2)(21)", v.Int(42, 32), "i32"),
    ("{ let v = 2; v + 1 }", v.Int(3, 32), "i32"),
]


def _const(ctx):
    text, value, key = ctx.rng.choice(CONSTANTS)
    return Expr(text, lambda: value, v.TYPES[key])


def _expr(ctx, body):
    rng = ctx.rng
    usable = [f for f in body.fields if not f.ty.generic and not f.ty.backtrace and not (f.ty.error and f.ty.option)]
    if not usable or ctx.chance(0.25):
        return _const(ctx)
    narrow = [f for f in usable if v.INT_BITS.get(f.ty.key, 128) < 128]
    if len(narrow) >= 2 and ctx.chance(0.3):
        return _two_field_expr(ctx, rng.sample(narrow, 2))
    f = rng.choice(usable)
    key = f.ty.key
    options = [("@", lambda x: x, f.ty)]
    # Arithmetic in i128 cannot overflow for the narrower integers only.
    if key in v.INT_BITS and v.INT_BITS[key] < 128:
        options += [
            ("*@ as i128 + 3", lambda x: v.Int(x.value + 3, 128), v.TYPES["i128"]),
            ("(|n: i128| n * 2)(*@ as i128)", lambda x: v.Int(x.value * 2, 128),
             v.TYPES["i128"]),
            ("{ let n = *@ as i128; n - 1 }", lambda x: v.Int(x.value - 1, 128),
             v.TYPES["i128"]),
            ("-(*@ as i128)", lambda x: v.Int(-x.value, 128), v.TYPES["i128"]),
            ("0 < *@", lambda x: v.Bool(0 < x.value), v.TYPES["bool"]),
            ("Some(*@).map(|n| n as i128 + 1).unwrap()", lambda x: v.Int(x.value + 1, 128), v.TYPES["i128"]),
            ("(*@ as i128) >= 0 && (*@ as i128) != 1", lambda x: v.Bool(x.value >= 0 and x.value != 1),
             v.TYPES["bool"]),
        ]
    if key == "u8":
        options.append(("<u64 as From<u8>>::from(*@)", lambda x: v.Int(x.value, 64), v.TYPES["u64"]))
    if key in v.INT_BITS:
        options += [
            ("match *@ { 0 => \"zero\", _ => \"some\" }",
             lambda x: v.Str("zero" if x.value == 0 else "some"), v.TYPES["&'static str"]),
            ("*@ > 5", lambda x: v.Bool(x.value > 5), v.TYPES["bool"]),
            ("[*@, *@][1]", lambda x: x, f.ty),
            ("&@", lambda x: x, f.ty),
        ]
        if not key.startswith("i") and key != "usize":
            options.append(("u128::from(*@)", lambda x: v.Int(x.value, 128),
                            v.TYPES["i128"]))
    if v.TYPES.get(key) is not None and key in ("String", "&'static str", "&'a str", "Box<str>", "Cow<str>"):
        options += [
            ("@.len()", lambda x: v.Int(len(x.value.encode()), 64), v.TYPES["usize"]),
            ("@.chars().count()", lambda x: v.Int(len(x.value), 64), v.TYPES["usize"]),
            ("@.chars().rev().collect::<String>()", lambda x: v.Str(x.value[::-1]),
             v.TYPES["String"]),
            ("@.is_empty()", lambda x: v.Bool(x.value == ""), v.TYPES["bool"]),
        ]
    if key == "bool":
        options.append(("!*@", lambda x: v.Bool(not x.value), v.TYPES["bool"]))
        options.append(('if *@ { "yes" } else { "no" }',
                        lambda x: v.Str("yes" if x.value else "no"), v.TYPES["&'static str"]))
    if key.startswith("Option<") and not f.ty.error:
        options.append(("@.is_some()", lambda x: v.Bool(x.inner is not None),
                        v.TYPES["bool"]))
    if key == "(u8, String)":
        options += [
            ("@.0", lambda x: x.items[0], v.TYPES["u8"]),
            ("@.1", lambda x: x.items[1], v.TYPES["String"]),
        ]
    if f.ty.error:
        options.append(("@.to_string()", lambda x: v.Str(x.messages[0]),
                        v.TYPES["String"]))
    if key in ("PathBuf", "&'a Path"):
        options.append(("@.display()", lambda x: v.Path(x.value, displayed=True),
                        v.Type("path::Display", frozenset([""]))))
    text, evaluate, result = rng.choice(options)
    return Expr(text, evaluate, result, [f])


def _two_field_expr(ctx, fields):
    text, evaluate, result = ctx.rng.choice([
        ("*@ as i128 - *$ as i128", lambda x, y: v.Int(x.value - y.value, 128), v.TYPES["i128"]),
        ("(*@ as i128) < (*$ as i128)", lambda x, y: v.Bool(x.value < y.value), v.TYPES["bool"]),
        ("[*@ as i128, *$ as i128].len()", lambda x, y: v.Int(2, 64), v.TYPES["usize"]),
        ("if *@ as i128 > *$ as i128 { *@ as i128 } else { *$ as i128 }",
         lambda x, y: v.Int(max(x.value, y.value), 128), v.TYPES["i128"]),
    ])
    return Expr(text, evaluate, result, list(fields))


# Sample values.

def _samples(ctx):
    decl, rng = ctx.decl, ctx.rng
    for index, body in enumerate(decl.bodies):
        for _ in range(1 if decl.kind == "enum" else rng.choice([1, 2, 3])):
            decl.samples.append(Sample(index, [v.sample(rng, f.ty) for f in body.fields]))
        from_field = next((f for f in body.fields if any(a.kind == "from" for a in f.attrs)), None)
        if from_field is not None:
            ty = from_field.ty
            inner = v.TYPES[ty.inner] if ty.option and not ty.generic else ty
            if ty.generic and ty.option:
                inner = v.generic_type(ty.generic, ty.inner)
            decl.samples.append(Sample(index, [v.sample(rng, inner)], via_from=True))
