"""Invalid declarations: a valid one with one mistake the derive must report.

The mistakes are those users make: an attribute written twice, transparent
on a list of other than one field or on a field, `#[from]` beside another
field or beside a different `#[source]`, a variant left without a display
while others have one, a source borrowed for a non-static lifetime, two
display forms on one node, `fmt` on a struct, field attributes on the
container, a display on a field, numbered references beside positional
arguments in a tuple's message. The model, not the mutation, says which
message the derive must give and where.
"""

import random

from . import gen, model
from . import values as v
from .decl import Arg, Attr, Display, Ph


def invalid(seed):
    """An invalid declaration, the same for the same seed."""
    decl = gen.generate(seed)
    rng = random.Random("mutate%d" % seed)
    decl.samples = []
    if decl.wrap == "fragments":
        decl.wrap = rng.choice(["none", "pass", "derive"])
    mutations = list(MUTATIONS)
    rng.shuffle(mutations)
    for mutation in mutations:
        if mutation(rng, decl) and model.expected_error(decl) is not None:
            decl.invalid = mutation.__name__
            return decl
        decl = gen.generate(seed)
        decl.samples = []
        if decl.wrap == "fragments":
            decl.wrap = "none"
    raise RuntimeError("no mistake fits seed %d" % seed)


def _nodes(decl):
    """The struct, or the enum's variants and the enum itself: (attribute list, body or None)."""
    if decl.kind == "struct":
        return [(decl.bodies[0].attrs, decl.bodies[0])]
    return [(b.attrs, b) for b in decl.bodies] + [(decl.attrs, None)]


def _insert(rng, attrs, attr, after=None):
    start = attrs.index(after) + 1 if after is not None else 0
    attrs.insert(rng.randrange(start, len(attrs) + 1), attr)


def _message(text="again"):
    return Display([text])


def dup_display(rng, decl):
    nodes = [(attrs, a) for attrs, _ in _nodes(decl) for a in attrs if a.kind == "error"]
    if not nodes:
        return False
    attrs, first = rng.choice(nodes)
    _insert(rng, attrs, Attr("error", display=_message()), after=first)
    return True


def dup_field_attr(rng, decl):
    found = [(f, a) for b in decl.bodies for f in b.fields for a in f.attrs if a.kind in ("source", "from", "backtrace")]
    if not found:
        return False
    f, first = rng.choice(found)
    _insert(rng, f.attrs, Attr(first.kind), after=first)
    return True


def dup_transparent_or_fmt(rng, decl):
    found = [(attrs, a) for attrs, _ in _nodes(decl) for a in attrs if a.kind in ("transparent", "fmt")]
    if not found:
        return False
    attrs, first = rng.choice(found)
    _insert(rng, attrs, Attr(first.kind, fmt=first.fmt), after=first)
    return True


def transparent_two_fields(rng, decl):
    bodies = [b for b in decl.bodies if len(b.fields) != 1]
    if not bodies:
        return False
    body = rng.choice(bodies)
    attrs = decl.bodies[0].attrs if decl.kind == "struct" else body.attrs
    attrs[:] = [a for a in attrs if a.kind not in ("error", "fmt")]
    _insert(rng, attrs, Attr("transparent"))
    return True


def transparent_on_field(rng, decl):
    fields = [f for b in decl.bodies for f in b.fields]
    if not fields:
        return False
    f = rng.choice(fields)
    _insert(rng, f.attrs, Attr("transparent"))
    return True


def from_beside_field(rng, decl):
    bodies = [b for b in decl.bodies if len(b.fields) >= 2]
    if not bodies:
        return False
    body = rng.choice(bodies)
    f = rng.choice(body.fields)
    _insert(rng, f.attrs, Attr("from"))
    return True


def from_and_source(rng, decl):
    bodies = [b for b in decl.bodies if len(b.fields) >= 2 and any(a.kind == "source" for f in b.fields for a in f.attrs)]
    if not bodies:
        return False
    body = rng.choice(bodies)
    others = [f for f in body.fields if not any(a.kind in ("source", "from") for a in f.attrs)]
    if not others:
        return False
    _insert(rng, rng.choice(others).attrs, Attr("from"))
    return True


def missing_display(rng, decl):
    if decl.kind != "enum" or any(a.kind in ("error", "transparent", "fmt") for a in decl.attrs):
        return False
    bodies = [b for b in decl.bodies if any(a.kind in ("error", "fmt", "transparent") for a in b.attrs)]
    if len(bodies) < 2:
        return False
    body = rng.choice(bodies)
    body.attrs[:] = [a for a in body.attrs if a.kind not in ("error", "fmt", "transparent")]
    return True


BORROWED = ["&'a Chain", "&'a io::Error", "Option<&'a Chain>", "Box<Cow<'a, str>>"]


def non_static_source(rng, decl):
    found = [f for b in decl.bodies for f in b.fields if any(a.kind in ("source", "from") for a in f.attrs)]
    if not found:
        return False
    f = rng.choice(found)
    f.spelled = rng.choice(BORROWED)
    f.ty = v.Type(f.spelled, frozenset(), error=True, lifetime=True, spelled=[f.spelled])
    decl.lifetime = True
    return True


def transparent_and_display(rng, decl):
    found = [(attrs, a) for attrs, _ in _nodes(decl) for a in attrs if a.kind in ("error", "fmt")]
    if not found:
        return False
    attrs, other = rng.choice(found)
    _insert(rng, attrs, Attr("transparent"))
    return True


def fmt_on_struct(rng, decl):
    if decl.kind != "struct":
        return False
    fn = gen.FmtFn("show_struct", ["-"] * len(decl.bodies[0].fields))
    decl.fmt_fns.append(fn)
    _insert(rng, decl.bodies[0].attrs, Attr("fmt", fmt=fn))
    return True


def helper_on_container(rng, decl):
    attrs, _ = rng.choice(_nodes(decl))
    _insert(rng, attrs, Attr(rng.choice(["source", "from", "backtrace"])))
    return True


def display_on_field(rng, decl):
    fields = [f for b in decl.bodies for f in b.fields]
    if not fields:
        return False
    f = rng.choice(fields)
    _insert(rng, f.attrs, Attr("error", display=_message("on a field")))
    return True


def positional_ambiguity(rng, decl):
    bodies = [b for b in decl.bodies if b.shape == "tuple" and b.fields]
    if not bodies:
        return False
    body = rng.choice(bodies)
    arg = Arg(None, gen._const(gen.Ctx(rng, decl)))
    display = Display(["at ", Ph("field", body.fields[0], ""), " and ", Ph("pos", arg, "")], args=[arg])
    attrs = decl.bodies[0].attrs if decl.kind == "struct" else body.attrs
    attrs[:] = [a for a in attrs if a.kind not in ("error", "fmt", "transparent")]
    _insert(rng, attrs, Attr("error", display=display))
    return True


def transparent_with_source(rng, decl):
    found = [(attrs, b) for attrs, b in _nodes(decl) if b is not None and len(b.fields) == 1
             and any(a.kind == "transparent" for a in attrs)]
    if not found:
        return False
    _, body = rng.choice(found)
    _insert(rng, body.fields[0].attrs, Attr("source"))
    return True


MUTATIONS = [dup_display, dup_field_attr, dup_transparent_or_fmt, transparent_two_fields, transparent_on_field,
             from_beside_field, from_and_source, missing_display, non_static_source, transparent_and_display,
             fmt_on_struct, helper_on_container, display_on_field, positional_ambiguity, transparent_with_source]
