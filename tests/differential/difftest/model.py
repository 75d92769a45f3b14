"""The model the derive is checked against.

Written from the rules the derive documents, sharing none of its code: for
one declaration it tells which compile error the derive must report first
(the message and the place it points at), and for one sample value what
`Display` must print and which messages `source()` and the sources below it
must give. It reads the declaration as data (`decl.py`) and the format
string as the text the declaration carries.
"""

import re

from . import stdfmt
from . import values as v
from .decl import format_text, unraw

DUPLICATE = {
    "error": "only one #[error(...)] attribute is allowed",
    "transparent": "duplicate #[error(transparent)] attribute",
    "fmt": "duplicate #[error(fmt = ...)] attribute",
    "source": "duplicate #[source] attribute",
    "backtrace": "duplicate #[backtrace] attribute",
    "from": "duplicate #[from] attribute",
}
DISPLAY_KINDS = ("error", "transparent", "fmt")
NOT_ON_CONTAINER = "not expected here; the #[%s] attribute belongs on a specific field"
NON_STATIC = ("non-static lifetimes are not allowed in the source of an error, because std::error::Error "
              "requires the source is dyn Error + 'static")


class Rejected(Exception):
    def __init__(self, message, place):
        super().__init__(message)
        self.message, self.place = message, place


def expected_error(decl):
    """(message, place) of the derive's first error, or None for a valid declaration.

    A place is ("attr", Attr), ("variant", Body), ("type", Field) or ("arg", Arg).
    """
    try:
        if decl.kind == "struct":
            _check_struct(decl.bodies[0])
        else:
            _check_enum(decl)
    except Rejected as rejected:
        return rejected.message, rejected.place
    return None


def _collect(attrs):
    record = {}
    for a in attrs:
        if a.kind in DUPLICATE:
            if a.kind in record:
                raise Rejected(DUPLICATE[a.kind], ("attr", a))
            record[a.kind] = a
    return record


def _check_positional(body, record, kind):
    """Numbered references beside positional arguments, in a tuple's message."""
    display = record.get("error")
    if display is None or not any(f.name is None for f in body.fields):
        return
    positional = [a for a in display.display.args if a.name is None]
    if not positional:
        return
    try:
        pieces = stdfmt.parse(format_text(body, display.display))
    except stdfmt.BadFormat:
        return
    if any(isinstance(p, stdfmt.Placeholder) and isinstance(p.arg, int) for p in pieces):
        raise Rejected("ambiguous reference to positional arguments by number in a %s; "
                       "change this to a named argument" % kind, ("arg", positional[0]))


def _check_struct(body):
    record = _collect(body.attrs)
    field_records = [_collect(f.attrs) for f in body.fields]
    _check_positional(body, record, "tuple struct")
    _check_container_attrs(record)
    if "transparent" in record:
        if len(body.fields) != 1:
            raise Rejected("#[error(transparent)] requires exactly one field", ("attr", record["transparent"]))
        if "source" in field_records[0]:
            raise Rejected("transparent error struct can't contain #[source]", ("attr", field_records[0]["source"]))
    if "fmt" in record:
        raise Rejected("#[error(fmt = ...)] is only supported in enums; for a struct, handwrite your own "
                       "Display impl", ("attr", record["fmt"]))
    _check_fields(body.fields, field_records)


def effective_record(decl, body):
    """A variant's display attributes, inherited from the enum when it has none."""
    record = _collect(body.attrs)
    if decl.kind == "enum" and not any(k in record for k in DISPLAY_KINDS):
        own = _collect(decl.attrs)
        record.update({k: own[k] for k in DISPLAY_KINDS if k in own})
    return record


def _check_enum(decl):
    own = _collect(decl.attrs)
    records = []
    for body in decl.bodies:
        _collect(body.attrs)
        field_records = [_collect(f.attrs) for f in body.fields]
        record = effective_record(decl, body)
        _check_positional(body, record, "tuple variant")
        records.append((record, field_records))
    _check_container_attrs(own)
    has_display = (any(k in own for k in DISPLAY_KINDS)
                   or any("error" in r or "fmt" in r for r, _ in records)
                   or all("transparent" in r for r, _ in records))
    for body, (record, field_records) in zip(decl.bodies, records):
        _check_container_attrs(record)
        if "transparent" in record:
            if len(body.fields) != 1:
                raise Rejected("#[error(transparent)] requires exactly one field", ("variant", body))
            if "source" in field_records[0]:
                raise Rejected("transparent variant can't contain #[source]", ("attr", field_records[0]["source"]))
        _check_fields(body.fields, field_records)
        if has_display and not any(k in record for k in DISPLAY_KINDS):
            raise Rejected('missing #[error("...")] display attribute', ("variant", body))


def _check_container_attrs(record):
    for kind in ("from", "source", "backtrace"):
        if kind in record:
            raise Rejected(NOT_ON_CONTAINER % kind, ("attr", record[kind]))
    if "transparent" in record and "error" in record:
        raise Rejected("cannot have both #[error(transparent)] and a display attribute", ("attr", record["error"]))
    if "transparent" in record and "fmt" in record:
        raise Rejected("cannot have both #[error(transparent)] and #[error(fmt = ...)]", ("attr", record["fmt"]))
    if "transparent" not in record and "error" in record and "fmt" in record:
        raise Rejected("cannot have both #[error(fmt = ...)] and a format arguments attribute",
                       ("attr", record["error"]))


def _check_fields(fields, records):
    from_field = source = backtrace = None
    has_backtrace = False
    for f, record in zip(fields, records):
        if "from" in record:
            if from_field is not None:
                raise Rejected(DUPLICATE["from"], ("attr", record["from"]))
            from_field = f
        if "source" in record:
            if source is not None:
                raise Rejected(DUPLICATE["source"], ("attr", record["source"]))
            source = f
        if "backtrace" in record:
            if backtrace is not None:
                raise Rejected(DUPLICATE["backtrace"], ("attr", record["backtrace"]))
            backtrace, has_backtrace = f, True
        if "transparent" in record:
            raise Rejected("#[error(transparent)] needs to go outside the enum or struct, not on an individual field",
                           ("attr", record["transparent"]))
        if is_backtrace(f.spelled):
            has_backtrace = True
    from_attr = lambda: ("attr", _collect(from_field.attrs)["from"])
    if from_field is not None and source is not None and from_field is not source:
        raise Rejected("#[from] is only supported on the source field, not any other field", from_attr())
    if from_field is not None:
        if backtrace is not None:
            allowed = 1 + (backtrace is not from_field)
        else:
            allowed = 1 + has_backtrace
        if len(fields) > allowed:
            raise Rejected("deriving From requires no fields other than source and backtrace", from_attr())
    checked = source or from_field
    if checked is not None and contains_non_static_lifetime(parse_type(checked.spelled)):
        raise Rejected(NON_STATIC, ("type", checked))
    for record in records:
        for kind in ("error", "fmt"):
            if kind in record:
                raise Rejected("not expected here; the #[error(...)] attribute belongs on top of a struct or an "
                               "enum variant", ("attr", record[kind]))


# Types, as far as the rules look at them: references, paths with generic
# arguments, and everything else.

def parse_type(text):
    tokens = re.findall(r"'\w+|::|[A-Za-z_]\w*|\S", text)
    node, _ = _type(tokens, 0)
    return node


def _type(tokens, i):
    if tokens[i] == "&":
        i += 1
        lifetime = None
        if tokens[i].startswith("'"):
            lifetime, i = tokens[i], i + 1
        if tokens[i] == "mut":
            i += 1
        inner, i = _type(tokens, i)
        return ("ref", lifetime, inner), i
    if tokens[i] == "::" or re.match(r"[A-Za-z_]", tokens[i]) and tokens[i] != "dyn":
        segments = []
        if tokens[i] == "::":
            i += 1
        while True:
            name, i, args = tokens[i], i + 1, None
            if i < len(tokens) and tokens[i] == "<":
                args, i = _args(tokens, i + 1)
            segments.append((name, args))
            if i < len(tokens) and tokens[i] == "::":
                i += 1
                continue
            return ("path", segments), i
    depth = 0
    while i < len(tokens) and not (depth == 0 and tokens[i] in (",", ">")):
        depth += tokens[i] in "<([" and 1 or (-1 if tokens[i] in ")]" else 0)
        i += 1
    return ("other",), i


def _args(tokens, i):
    args = []
    while tokens[i] != ">":
        if tokens[i].startswith("'"):
            args.append(("lifetime", tokens[i]))
            i += 1
        else:
            node, i = _type(tokens, i)
            args.append(node)
        if tokens[i] == ",":
            i += 1
    return args, i + 1


def contains_non_static_lifetime(node):
    if node[0] == "ref":
        return node[1] is not None and node[1] != "'static"
    if node[0] == "path":
        args = node[1][-1][1] or []
        return any(a[1] != "'static" if a[0] == "lifetime" else contains_non_static_lifetime(a) for a in args)
    return False


def is_backtrace(text):
    node = parse_type(text)
    return node[0] == "path" and node[1][-1][0] == "Backtrace" and not node[1][-1][1]


def is_option(text):
    node = parse_type(text)
    if node[0] != "path":
        return False
    name, args = node[1][-1]
    return name == "Option" and args is not None and len(args) == 1 and args[0][0] != "lifetime"


# What a valid declaration does with one sample value.

def field_values(decl, sample):
    body = decl.bodies[sample.variant]
    if not sample.via_from:
        return body, dict(zip(body.fields, sample.values))
    values = {}
    for f in body.fields:
        if "from" in _collect(f.attrs):
            value = sample.values[0]
            values[f] = v.Opt(value) if is_option(f.spelled) else value
        else:
            values[f] = v.Opt(v.Backtrace()) if is_option(f.spelled) else v.Backtrace()
    return body, values


def display(decl, sample):
    """What `to_string()` gives for the sample."""
    body, values = field_values(decl, sample)
    record = effective_record(decl, body)
    if "transparent" in record:
        return values[body.fields[0]].messages[0]
    if "fmt" in record:
        fn = record["fmt"].fmt
        shown = [stdfmt.format_value(values[f], stdfmt.Spec(ty=show)) if show != "-" else "_"
                 for f, show in zip(body.fields, fn.shows)]
        return fn.name + "(" + "|".join(shown) + ")"
    return _format(body, record["error"].display, values)


def _format(body, d, values):
    positional = [a for a in d.args if a.name is None]
    named = {a.name: a for a in d.args if a.name is not None}
    used = set()

    def arg(a):
        used.add(id(a))
        return a.expr.evaluate(*[values[f] for f in a.expr.uses])

    def count(c):
        if isinstance(c, tuple):
            value = arg(named[c[1]]) if isinstance(c[1], str) else arg(positional[c[1]])
            return value.value
        return c

    out, next_positional = [], 0
    tuple_fields = any(f.name is None for f in body.fields)
    for piece in stdfmt.parse(format_text(body, d)):
        if isinstance(piece, str):
            out.append(piece)
            continue
        adapter, ref = False, piece.arg
        try:
            if ref is None:
                value = arg(positional[next_positional])
                next_positional += 1
            elif isinstance(ref, int):
                if tuple_fields and ref < len(body.fields):
                    value, adapter = values[body.fields[ref]], not piece.colon
                else:
                    value = arg(positional[ref])
            elif ref in named:
                value = arg(named[ref])
            else:
                field = next(f for f in body.fields if f.name is not None and unraw(f.name) == ref)
                # Names beyond ASCII are left to `format_args!`, which finds
                # the pattern's binding of the field itself.
                value, adapter = values[field], not piece.colon and ref.isascii()
        except (IndexError, KeyError, StopIteration):
            raise stdfmt.BadFormat("no argument for {%s}" % ref)
        spec = piece.spec
        spec.width, spec.precision = count(spec.width), count(spec.precision)
        if isinstance(value, v.Path) and spec.ty == "" and not adapter and not value.displayed:
            raise stdfmt.Unsupported("a path displays only through the adapter")
        out.append(stdfmt.format_value(value, spec))
    if len(used) != len(d.args):
        raise stdfmt.BadFormat("an argument is never used")
    return "".join(out)


def sources(decl, sample):
    """The messages of `source()`, its `source()`, and so on."""
    body, values = field_values(decl, sample)
    record = effective_record(decl, body)
    if "transparent" in record:
        inner = values[body.fields[0]]
        return inner.messages[1:]
    source = next((f for f in body.fields if {"from", "source"} & set(_collect(f.attrs))), None)
    if source is None:
        source = next((f for f in body.fields if f.name == "source"), None)
    if source is None:
        return []
    value = values[source]
    if is_option(source.spelled):
        value = value.inner
    return value.messages if value is not None else []
