"""Field types, the sample values the checking code builds, and their Rust text.

Each `Type` knows how it is written in a declaration, which format traits it
implements, whether it can be a source, how to draw a sample value and how
to write that value as a Rust expression. Values are plain records that the
model formats (`stdfmt.py`) and follows as sources (`model.py`).
"""

from dataclasses import dataclass, field


@dataclass
class Int:
    value: int
    bits: int


@dataclass
class Float:
    value: float


@dataclass
class Bool:
    value: bool


@dataclass
class Char:
    value: str


@dataclass
class Str:
    value: str


@dataclass
class Path:
    value: str
    displayed: bool = False  # the result of `.display()`, which implements Display


@dataclass
class Opt:
    inner: object  # a value or None


@dataclass
class Tuple:
    items: list


@dataclass
class Slice:
    items: list


@dataclass
class Err:
    """An error value: its own message, then the messages down its sources."""

    messages: list

    def source(self):
        return Err(self.messages[1:]) if len(self.messages) > 1 else None


@dataclass
class Backtrace:
    pass


# Text for string samples: plain words, text the debug form escapes, and
# letters beyond ASCII (none of them combining, all printable).
WORDS = ["disk", "line", "key", "x", "", "a b", "tab\there", 'say "hi"', "back\\slash",
         "new\nline", "nul\0", "esc\x1b", "it's", "café", "日本語", "✓ ok", "🦀", "Ωmega", "ß"]
MESSAGES = ["denied", "not found", "broken pipe", "bad magic", "too deep", "end of file",
            "übel", "失败", "quote \" in", "{braces}"]
PATHS = ["a/b.txt", "/etc/passwd", "dir/", "naïve/ü.rs", "with space", "q\"uote"]
CHARS = ["c", "é", "'", '"', "\n", "🦀"]


@dataclass
class Type:
    """One field type. `traits` holds the format types it implements as is."""

    key: str
    traits: frozenset
    adapter: bool = False  # displays with `{field}` through the derive's adapter only
    error: bool = False  # usable as a source
    option: bool = False  # an `Option` of an error: a source that may be absent
    backtrace: bool = False
    lifetime: bool = False  # mentions the declaration's lifetime `'a`
    generic: str = ""  # the type parameter it mentions
    fragment_ok: bool = True  # may be handed to a macro as `$t:ty`
    inner: object = None  # the element type of Option, the instance of a parameter
    spelled: list = field(default_factory=list)  # ways to write it


INT_TRAITS = frozenset(["", "?", "x?", "X?", "x", "X", "o", "b", "e", "E"])
TEXT_TRAITS = frozenset(["", "?"])
DEBUG_ONLY = frozenset(["?", "x?", "X?"])
ERROR_TRAITS = frozenset([""])

INT_BITS = {"u8": 8, "u16": 16, "u32": 32, "u64": 64, "usize": 64, "i8": 8, "i32": 32, "i64": 64, "i128": 128}


def int_type(name):
    return Type(name, INT_TRAITS, spelled=[name])


TYPES = {name: int_type(name) for name in INT_BITS}
TYPES.update({
    "f64": Type("f64", frozenset(["", "?", "e", "E"]), spelled=["f64"]),
    "bool": Type("bool", frozenset(["", "?"]), spelled=["bool"]),
    "char": Type("char", frozenset(["", "?"]), spelled=["char"]),
    "String": Type("String", TEXT_TRAITS, spelled=["String", "std::string::String", "::std::string::String"]),
    "&'static str": Type("&'static str", TEXT_TRAITS, spelled=["&'static str"]),
    "&'a str": Type("&'a str", TEXT_TRAITS, lifetime=True, spelled=["&'a str"]),
    "Box<str>": Type("Box<str>", TEXT_TRAITS, spelled=["Box<str>"]),
    "Cow<str>": Type("Cow<str>", TEXT_TRAITS, spelled=["std::borrow::Cow<'static, str>"]),
    "Option<u32>": Type("Option<u32>", DEBUG_ONLY, inner="u32", spelled=["Option<u32>", "core::option::Option<u32>"], fragment_ok=False),
    "Option<String>": Type("Option<String>", DEBUG_ONLY, inner="String", spelled=["Option<String>"], fragment_ok=False),
    "Option<&'a str>": Type("Option<&'a str>", DEBUG_ONLY, inner="&'a str", lifetime=True, spelled=["Option<&'a str>"], fragment_ok=False),
    "(u8, String)": Type("(u8, String)", DEBUG_ONLY, spelled=["(u8, String)"]),
    "&'a [u16]": Type("&'a [u16]", DEBUG_ONLY, lifetime=True, spelled=["&'a [u16]"]),
    "PathBuf": Type("PathBuf", frozenset(["?"]), adapter=True, spelled=["PathBuf", "std::path::PathBuf"]),
    "&'a Path": Type("&'a Path", frozenset(["?"]), adapter=True, lifetime=True, spelled=["&'a Path", "&'a std::path::Path"]),
    "io::Error": Type("io::Error", ERROR_TRAITS, error=True, spelled=["io::Error", "std::io::Error", "::std::io::Error"]),
    "BoxError": Type("BoxError", ERROR_TRAITS, error=True,
                     spelled=["Box<dyn std::error::Error + Send + Sync>", "Box<dyn StdError + Send + Sync + 'static>"]),
    "Chain": Type("Chain", ERROR_TRAITS, error=True, spelled=["Chain", "super::prelude::Chain"]),
    "Box<Chain>": Type("Box<Chain>", ERROR_TRAITS, error=True, spelled=["Box<Chain>"]),
    "Option<io::Error>": Type("Option<io::Error>", frozenset(), error=True, option=True, inner="io::Error",
                              spelled=["Option<io::Error>", "std::option::Option<io::Error>"], fragment_ok=False),
    "Option<Chain>": Type("Option<Chain>", frozenset(), error=True, option=True, inner="Chain",
                          spelled=["Option<Chain>"], fragment_ok=False),
    "Option<BoxError>": Type("Option<BoxError>", frozenset(), error=True, option=True, inner="BoxError",
                             spelled=["Option<Box<dyn std::error::Error + Send + Sync>>"], fragment_ok=False),
    "Backtrace": Type("Backtrace", frozenset(), backtrace=True, spelled=["Backtrace", "std::backtrace::Backtrace"]),
    "Option<Backtrace>": Type("Option<Backtrace>", frozenset(), backtrace=True, option=True,
                              spelled=["Option<Backtrace>"], fragment_ok=False),
})

# Types a plain field takes, and types a source takes.
PLAIN = [k for k, t in TYPES.items() if not t.error and not t.backtrace]
SOURCES = [k for k, t in TYPES.items() if t.error]

# What a type parameter stands for in the checking code.
PARAM_INSTANCES = {"T": ["u32", "String", "i64"], "E": ["Chain", "io::Error"]}


def generic_type(param, instance, wrap=""):
    """A field type that mentions parameter `param`, instantiated as `instance`."""
    base = TYPES[instance]
    if wrap == "Option":
        return Type("Option<%s>" % param, DEBUG_ONLY if not base.error else frozenset(), error=base.error,
                    option=base.error, generic=param, inner=instance, fragment_ok=False,
                    spelled=["Option<%s>" % param])
    if wrap == "Vec":
        return Type("Vec<%s>" % param, frozenset(["?"]), generic=param, inner=instance, fragment_ok=False,
                    spelled=["Vec<%s>" % param])
    return Type(param, base.traits, error=base.error, generic=param, inner=instance, fragment_ok=False,
                spelled=[param])


def sample(rng, ty):
    """A random value of type `ty`."""
    key = ty.key
    if ty.generic:
        inner = sample(rng, TYPES[ty.inner])
        if key.startswith("Option<"):
            return Opt(inner if rng.random() < 0.7 else None)
        if key.startswith("Vec<"):
            return Slice([inner, sample(rng, TYPES[ty.inner])][: rng.randrange(3)])
        return inner
    if key in INT_BITS:
        bits = INT_BITS[key]
        signed = key.startswith("i")
        low, high = (-(1 << (bits - 1)), (1 << (bits - 1)) - 1) if signed else (0, (1 << bits) - 1)
        pick = rng.choice([0, 1, 7, 42, 255, 1000, 65535, 123456789, low, high, -1, -300])
        return Int(min(max(pick, low), high), bits)
    if key == "f64":
        return Float(rng.choice([0.5, 1.25, -3.75, 100.125, 0.0625, -0.5, 2.5]))
    if key == "bool":
        return Bool(rng.random() < 0.5)
    if key == "char":
        return Char(rng.choice(CHARS))
    if key in ("String", "&'static str", "&'a str", "Box<str>", "Cow<str>"):
        return Str(rng.choice(WORDS))
    if key in ("Option<u32>", "Option<String>", "Option<&'a str>"):
        return Opt(sample(rng, TYPES[ty.inner]) if rng.random() < 0.7 else None)
    if key == "(u8, String)":
        return Tuple([sample(rng, TYPES["u8"]), sample(rng, TYPES["String"])])
    if key == "&'a [u16]":
        return Slice([sample(rng, TYPES["u16"]) for _ in range(rng.randrange(4))])
    if key in ("PathBuf", "&'a Path"):
        return Path(rng.choice(PATHS))
    if ty.error and ty.option:
        return Opt(sample(rng, TYPES[ty.inner]) if rng.random() < 0.7 else None)
    if ty.error:
        depth = rng.choice([1, 1, 2, 3])
        return Err(rng.sample(MESSAGES, depth))
    if ty.backtrace:
        return Opt(Backtrace()) if ty.option else Backtrace()
    raise ValueError(key)


def rust_str(text):
    """A Rust string literal with the value `text`."""
    out = []
    for c in text:
        if c in '"\\':
            out.append("\\" + c)
        elif c == "\n":
            out.append("\\n")
        elif c == "\t":
            out.append("\\t")
        elif c == "\0":
            out.append("\\0")
        elif ord(c) < 0x20:
            out.append("\\u{%x}" % ord(c))
        else:
            out.append(c)
    return '"' + "".join(out) + '"'


def rust_expr(ty, value):
    """A Rust expression of type `ty` (as instantiated) whose value is `value`."""
    key = ty.key
    if ty.generic:
        if key.startswith("Option<"):
            return "None" if value.inner is None else "Some(%s)" % rust_expr(TYPES[ty.inner], value.inner)
        if key.startswith("Vec<"):
            return "vec![%s]" % ", ".join(rust_expr(TYPES[ty.inner], item) for item in value.items)
        return rust_expr(TYPES[ty.inner], value)
    if isinstance(value, Int):
        return "%d%s" % (value.value, key)
    if isinstance(value, Float):
        return repr(value.value)
    if isinstance(value, Bool):
        return "true" if value.value else "false"
    if isinstance(value, Char):
        c = value.value
        return {"'": "'\\''", "\n": "'\\n'"}.get(c, "'%s'" % c)
    if isinstance(value, Str):
        lit = rust_str(value.value)
        return {"String": "String::from(%s)", "Box<str>": "Box::<str>::from(%s)",
                "Cow<str>": "std::borrow::Cow::Borrowed(%s)"}.get(key, "%s") % lit
    if isinstance(value, Tuple):
        return "(%s, %s)" % (rust_expr(TYPES["u8"], value.items[0]), rust_expr(TYPES["String"], value.items[1]))
    if isinstance(value, Slice):
        return "&[%s]" % ", ".join(rust_expr(TYPES["u16"], item) for item in value.items)
    if isinstance(value, Path):
        lit = rust_str(value.value)
        return "std::path::PathBuf::from(%s)" % lit if key == "PathBuf" else "std::path::Path::new(%s)" % lit
    if isinstance(value, Opt):
        if value.inner is None:
            return "None"
        inner = TYPES[ty.inner] if ty.inner else TYPES["Backtrace"]
        return "Some(%s)" % rust_expr(inner, value.inner)
    if isinstance(value, Err):
        chain = chain_expr(value.messages)
        return {"Chain": "%s", "Box<Chain>": "Box::new(%s)",
                "io::Error": "std::io::Error::new(std::io::ErrorKind::Other, %s)",
                "BoxError": "Box::<dyn std::error::Error + Send + Sync>::from(%s)"}[key] % chain
    if isinstance(value, Backtrace):
        return "std::backtrace::Backtrace::capture()"
    raise ValueError(key)


def chain_expr(messages):
    """The checking code's `Chain` whose messages, down its sources, are `messages`."""
    expr = "None"
    for message in reversed(messages):
        expr = "Some(super::prelude::Chain::new(%s, %s))" % (rust_str(message), expr)
    return expr[len("Some("):-1]
