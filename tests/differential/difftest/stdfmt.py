"""What Rust's `std::fmt` prints, for the values the generator uses.

A small model of the format mini-language: parsing a format string into
text and placeholders, and formatting one value under one spec. It covers
the types of `values.py` and nothing else; a combination it does not know
raises `Unsupported`, so that the generator never relies on a guess.
"""

from dataclasses import dataclass
from decimal import Decimal

from . import values as v


class Unsupported(Exception):
    """A value and a trait that do not go together (it would not compile)."""


class BadFormat(Exception):
    """A format string that `format_args!` rejects."""


@dataclass
class Spec:
    fill: str = " "
    align: str = ""  # "", "<", ">", "^"
    sign: str = ""  # "", "+"
    alt: bool = False
    zero: bool = False
    width: object = None  # None, int, or ("arg", name)
    precision: object = None  # None, int, ("arg", name) or "*"
    ty: str = ""  # "", "?", "x?", "X?", "x", "X", "o", "b", "e", "E"


@dataclass
class Placeholder:
    arg: object  # None (next positional), int (index) or str (name)
    spec: Spec
    colon: bool = False  # written with a `:`, even if nothing follows it


def parse(text):
    """Splits a format string into text pieces and placeholders."""
    pieces, out, i = [], [], 0
    while i < len(text):
        c = text[i]
        if c == "{" and text.startswith("{{", i):
            out.append("{")
            i += 2
        elif c == "}" and text.startswith("}}", i):
            out.append("}")
            i += 2
        elif c == "}":
            raise BadFormat("unmatched `}`")
        elif c == "{":
            end = text.find("}", i)
            if end < 0:
                raise BadFormat("unterminated placeholder")
            if out:
                pieces.append("".join(out))
                out = []
            pieces.append(_placeholder(text[i + 1 : end]))
            i = end + 1
        else:
            out.append(c)
            i += 1
    if out:
        pieces.append("".join(out))
    return pieces


def _placeholder(inner):
    arg_text, colon, spec_text = inner.partition(":")
    arg_text = arg_text.strip()
    if arg_text == "":
        arg = None
    elif arg_text.isdigit():
        arg = int(arg_text)
    else:
        arg = arg_text
    return Placeholder(arg, _spec(spec_text), bool(colon))


def _spec(s):
    spec, i = Spec(), 0
    if len(s) >= 2 and s[1] in "<>^":
        spec.fill, spec.align, i = s[0], s[1], 2
    elif s[:1] in ("<", ">", "^"):
        spec.align, i = s[0], 1
    if s[i : i + 1] == "+":
        spec.sign, i = "+", i + 1
    if s[i : i + 1] == "#":
        spec.alt, i = True, i + 1
    if s[i : i + 1] == "0" and not s[i + 1 : i + 2] == "$":
        spec.zero, i = True, i + 1
    spec.width, i = _count(s, i)
    if s[i : i + 1] == ".":
        if s[i + 1 : i + 2] == "*":
            spec.precision, i = "*", i + 2
        else:
            spec.precision, i = _count(s, i + 1)
            if spec.precision is None:
                raise BadFormat("missing precision")
    spec.ty = s[i:]
    if spec.ty not in ("", "?", "x?", "X?", "x", "X", "o", "b", "e", "E"):
        raise BadFormat("unknown format trait " + spec.ty)
    return spec


def _count(s, i):
    j = i
    while j < len(s) and (s[j].isascii() and (s[j].isalnum() or s[j] == "_")):
        j += 1
    word = s[i:j]
    if word and s[j : j + 1] == "$":
        return ("arg", int(word) if word.isdigit() else word), j + 1
    k = i
    while k < len(s) and s[k].isdigit():
        k += 1
    return (int(s[i:k]) if k > i else None), k


def pad(text, spec, default_align="<"):
    """`Formatter::pad`: precision truncates, width pads with the fill."""
    if isinstance(spec.precision, int):
        text = text[: spec.precision]
    return _fill(text, spec, default_align)


def _fill(text, spec, default_align):
    width = spec.width or 0
    if len(text) >= width:
        return text
    gap = width - len(text)
    align = spec.align or default_align
    if align == "<":
        return text + spec.fill * gap
    if align == ">":
        return spec.fill * gap + text
    left = gap // 2
    return spec.fill * left + text + spec.fill * (gap - left)


def pad_integral(nonneg, prefix, digits, spec):
    """`Formatter::pad_integral`: sign, `#` prefix, zero padding or fill."""
    sign = "-" if not nonneg else ("+" if spec.sign == "+" else "")
    head = sign + (prefix if spec.alt else "")
    width = spec.width or 0
    if spec.zero:
        return head + digits.rjust(width - len(head), "0")
    return _fill(head + digits, spec, ">")


def format_value(value, spec):
    """The text that `{:spec}` prints for `value`."""
    ty = spec.ty
    if ty == "":
        return _display(value, spec)
    if ty.endswith("?"):
        return _debug(value, spec, ty[:-1])
    if ty in ("x", "X", "o", "b"):
        if not isinstance(value, v.Int):
            raise Unsupported(ty)
        return _radix(value, spec, ty)
    if ty in ("e", "E"):
        return _exp(value, spec, ty)
    raise Unsupported(ty)


def _display(value, spec):
    if isinstance(value, v.Int):
        return pad_integral(value.value >= 0, "", str(abs(value.value)), spec)
    if isinstance(value, v.Float):
        return _float(value.value, spec)
    if isinstance(value, v.Bool):
        return pad("true" if value.value else "false", spec)
    if isinstance(value, (v.Char, v.Str)):
        return pad(value.value, spec)
    if isinstance(value, v.Err):
        return pad(value.messages[0], spec)
    if isinstance(value, v.Path):
        # `Path::display()` pads to the width but ignores the precision.
        return _fill(value.value, spec, "<")
    raise Unsupported("no Display for " + type(value).__name__)


def _float(x, spec):
    if isinstance(spec.precision, int):
        digits = format(abs(x), ".%df" % spec.precision)
    else:
        digits = repr(abs(x))
        if digits.endswith(".0"):
            digits = digits[:-2]
    return pad_integral(x >= 0, "", digits, spec)


def _radix(value, spec, ty):
    n = value.value
    if n < 0:
        n += 1 << value.bits
    base = {"x": 16, "X": 16, "o": 8, "b": 2}[ty]
    digits = {16: "%x", 8: "%o"}.get(base, None)
    text = (digits % n) if digits else bin(n)[2:]
    if ty == "X":
        text = text.upper()
    prefix = {"x": "0x", "X": "0x", "o": "0o", "b": "0b"}[ty]
    return pad_integral(True, prefix, text, spec)


def _exp(value, spec, ty):
    if spec.precision is not None:
        raise Unsupported("precision with an exponent")
    if isinstance(value, v.Int):
        n = abs(value.value)
        digits = str(n)
        exponent = len(digits) - 1
        mantissa = digits.rstrip("0") or "0"
        nonneg = value.value >= 0
    elif isinstance(value, v.Float):
        sign, digit_tuple, exponent = Decimal(repr(abs(value.value))).normalize().as_tuple()
        mantissa = "".join(map(str, digit_tuple))
        exponent += len(mantissa) - 1
        nonneg = value.value >= 0
    else:
        raise Unsupported(ty)
    text = mantissa[0] + ("." + mantissa[1:] if len(mantissa) > 1 else "")
    return pad_integral(nonneg, "", text + ty + str(exponent), spec)


def _debug(value, spec, hex_case):
    if isinstance(value, v.Int):
        if hex_case:
            return _radix(value, spec, hex_case)
        return _display(value, spec)
    if isinstance(value, (v.Float, v.Bool)):
        return _display(value, spec)
    if isinstance(value, (v.Str, v.Path)):
        return '"' + "".join(_escape(c, '"') for c in value.value) + '"'
    if isinstance(value, v.Char):
        return "'" + _escape(value.value, "'") + "'"
    if isinstance(value, v.Opt):
        if value.inner is None:
            return "None"
        return _debug_tuple("Some", [value.inner], spec, hex_case)
    if isinstance(value, v.Tuple):
        return _debug_tuple("", value.items, spec, hex_case)
    if isinstance(value, v.Slice):
        return _debug_list(value.items, spec, hex_case)
    raise Unsupported("no Debug model for " + type(value).__name__)


def _debug_tuple(name, items, spec, hex_case):
    inner = [_debug(item, spec, hex_case) for item in items]
    if spec.alt:
        return name + "(\n" + "".join(_indent(text) + ",\n" for text in inner) + ")"
    trailing = "," if name == "" and len(items) == 1 else ""
    return name + "(" + ", ".join(inner) + trailing + ")"


def _debug_list(items, spec, hex_case):
    inner = [_debug(item, spec, hex_case) for item in items]
    if spec.alt and inner:
        return "[\n" + "".join(_indent(text) + ",\n" for text in inner) + "]"
    return "[" + ", ".join(inner) + "]"


def _indent(text):
    return "\n".join("    " + line for line in text.split("\n"))


_ESCAPES = {"\t": "\\t", "\r": "\\r", "\n": "\\n", "\\": "\\\\", "\0": "\\0"}


def _escape(c, quote):
    if c in _ESCAPES:
        return _ESCAPES[c]
    if c == quote:
        return "\\" + c
    if ord(c) < 0x20 or ord(c) == 0x7F:
        return "\\u{%x}" % ord(c)
    return c
