"""One-step reductions of a declaration, for shrinking a failing one.

Each candidate drops or plainly rewrites one part: a sample, a variant, a
field (with the placeholders and arguments that name it), a placeholder, an
argument, the literal text, an attribute, the macro around it, the edition.
Only candidates the model still accepts as valid (for a valid declaration)
or still rejects (for an invalid one) are offered, biggest steps first.
"""

import copy

from . import model, stdfmt
from .decl import Ph


def candidates(decl):
    out = []
    for make in STEPS:
        for option in make(decl):
            _drop_unused_generics(option)
            if _keeps_kind(decl, option):
                out.append(option)
    return out


def _keeps_kind(original, option):
    try:
        error = model.expected_error(option)
        if original.invalid:
            return error is not None
        if error is not None:
            return False
        for sample in option.samples:
            model.display(option, sample)
            model.sources(option, sample)
        return bool(option.samples)
    except (stdfmt.Unsupported, stdfmt.BadFormat, KeyError, IndexError, AttributeError, StopIteration):
        return False


def _drop_unused_generics(decl):
    """Rust rejects a parameter no field mentions, so a dropped field takes its parameters along."""
    fields = [f for b in decl.bodies for f in b.fields]
    decl.lifetime = any(f.ty.lifetime for f in fields)
    used = {f.ty.generic for f in fields}
    decl.params = [(name, bound) for name, bound in decl.params if name in used]
    if not decl.params:
        decl.default = ""
    decl.instances = {name: key for name, key in decl.instances.items() if name in used}
    if decl.where and decl.where.split(":")[0] not in used:
        decl.where = ""


def _copy(decl):
    return copy.deepcopy(decl)


def _samples(decl):
    """Drops one sample; each variant keeps one, since the model checks a variant's display on its samples."""
    for i, sample in enumerate(decl.samples):
        if sum(s.variant == sample.variant for s in decl.samples) > 1:
            d = _copy(decl)
            del d.samples[i]
            yield d


def _variants(decl):
    if decl.kind != "enum" or len(decl.bodies) <= 1:
        return
    for i in range(len(decl.bodies)):
        d = _copy(decl)
        del d.bodies[i]
        d.samples = [s for s in d.samples if s.variant != i]
        for s in d.samples:
            if s.variant > i:
                s.variant -= 1
        yield d


def _displays(decl):
    attrs = list(decl.attrs) + [a for b in decl.bodies for a in b.attrs]
    return [a.display for a in attrs if a.kind == "error" and a.display is not None]


def _fields(decl):
    for bi, body in enumerate(decl.bodies):
        own = [a.fmt for a in body.attrs if a.kind == "fmt"]
        inherits_fmt = decl.kind == "enum" and not any(a.kind in ("error", "transparent", "fmt") for a in body.attrs) \
            and any(a.kind == "fmt" for a in decl.attrs)
        if inherits_fmt:
            continue
        for fi, f in enumerate(body.fields):
            d = _copy(decl)
            b = d.bodies[bi]
            gone = b.fields.pop(fi)
            for display in _displays(d):
                _drop_field(display, gone)
            for fn in {id(a.fmt): a.fmt for a in b.attrs if a.kind == "fmt"}.values():
                del fn.shows[fi]
            was_from = any(a.kind == "from" for a in f.attrs)
            kept = []
            for s in d.samples:
                if s.variant == bi and s.via_from and was_from:
                    continue
                if s.variant == bi and not s.via_from:
                    del s.values[fi]
                kept.append(s)
            d.samples = kept
            yield d


def _drop_field(display, gone):
    dropped = [a for a in display.args if gone in a.expr.uses]
    display.args = [a for a in display.args if a not in dropped]
    display.pieces = [p for p in display.pieces
                      if not (isinstance(p, Ph) and (p.target is gone or p.target in dropped))]


def _placeholders(decl):
    for di, display in enumerate(_displays(decl)):
        for pi, piece in enumerate(display.pieces):
            d = _copy(decl)
            target = _displays(d)[di]
            removed = target.pieces.pop(pi)
            if isinstance(removed, Ph) and removed.kind in ("pos", "named"):
                still = any(isinstance(p, Ph) and p.target is removed.target for p in target.pieces)
                if not still:
                    target.args.remove(removed.target)
            yield d


def _args(decl):
    for di, display in enumerate(_displays(decl)):
        for ai in range(len(display.args)):
            d = _copy(decl)
            target = _displays(d)[di]
            arg = target.args.pop(ai)
            target.pieces = [p for p in target.pieces if not (isinstance(p, Ph) and p.target is arg)]
            yield d


def _plainer(decl):
    """Rewrites that keep the parts: plain text, specs, spellings, no macro, the 2021 edition."""
    d = _copy(decl)
    for display in _displays(d):
        display.pieces = [p for p in display.pieces if not isinstance(p, str)]
    yield d
    d = _copy(decl)
    for display in _displays(d):
        for p in display.pieces:
            if isinstance(p, Ph):
                p.spec, p.colon, p.zeros = "", False, False
    yield d
    d = _copy(decl)
    for display in _displays(d):
        display.raw, display.delimiter, display.trailing_comma = False, "(", False
    d.vis, d.where = "", ""
    d.params = [(name, "") for name, _ in d.params]
    d.default, d.const_param = "", False
    for body in d.bodies:
        for f in body.fields:
            f.spelled, f.vis = f.ty.spelled[0] if f.ty.spelled else f.spelled, ""
        body.attrs = [a for a in body.attrs if a.kind not in ("doc", "deprecated", "allow")]
        for f in body.fields:
            f.attrs = [a for a in f.attrs if a.kind not in ("doc", "deprecated", "allow")]
    d.attrs = [a for a in d.attrs if a.kind not in ("doc", "deprecated", "allow")]
    for fn in d.fmt_fns:
        fn.path_style = "plain"
    yield d
    if decl.wrap != "none":
        d = _copy(decl)
        d.wrap = "none"
        yield d
    if decl.derive != "path":
        d = _copy(decl)
        d.derive = "path"
        yield d
    if decl.edition != 2021:
        d = _copy(decl)
        d.edition = 2021
        yield d


STEPS = [_samples, _variants, _fields, _args, _placeholders, _plainer]
