// The byte format between the shim and the C++ core, little-endian, and a
// reader for the core's output that checks every byte of it: a malformed
// buffer becomes an error message, never a panic.
//
// Input:  u32 flags, u32 span_count, then token records.
// Output: u32 op_count, span ops (each makes span id span_count + i), then
//         token records. Records:
//   0 ident:   u32 span, u32 len, text (`r#name` for raw identifiers)
//   1 punct:   u32 span, u8 char, u8 spacing (0 alone, 1 joint)
//   2 literal: u32 span, u32 len, text
//   3 group:   u8 delimiter (0 paren, 1 brace, 2 bracket, 3 none), u32 span,
//              [input only: u32 open span, u32 close span,] u32 extent, the
//              number of records inside the group at all depths.
//   4 text:    u32 len, text (output only): call-site trees in text form, for
//              the compiler to lex in one go.

use crate::message::message;
use proc_macro::Delimiter;

// The tags and flags are the core's own, from its list
// (`core/bridge/wire.def`), which the build script hands to `wire_rows!`: a
// value missing from the list fails the build. Read by const evaluation, the
// list cost the shim's compile ten times what the macro costs (a twentieth of
// the whole). Constants keep the rows' names; rows the shim does not use are
// no fault.
#[allow(non_upper_case_globals, dead_code)]
mod wire {
    // Each row `MK_WIRE_<kind>(<name>, <number>)` becomes a constant of its
    // name; the preprocessor's lines are skipped. A row or line is one step of
    // the macro's recursion, which the compiler allows 128 of.
    macro_rules! wire_rows {
        () => {};
        (# ifndef $name:ident $($rest:tt)*) => { wire_rows! { $($rest)* } };
        (# define $name:ident ($($params:tt)*) $($rest:tt)*) => { wire_rows! { $($rest)* } };
        (# endif $($rest:tt)*) => { wire_rows! { $($rest)* } };
        (# undef $name:ident $($rest:tt)*) => { wire_rows! { $($rest)* } };
        ($kind:ident ($name:ident, $value:literal) $($rest:tt)*) => {
            pub const $name: u8 = $value;
            wire_rows! { $($rest)* }
        };
    }
    include!(concat!(env!("OUT_DIR"), "/wire.rs"));
}

pub const FLAG_GENERIC_MEMBER_ACCESS: u32 = 1 << wire::GenericMemberAccess;
pub const FLAG_CAN_JOIN: u32 = 1 << wire::CanJoin;

pub mod tag {
    use super::wire;
    pub const IDENT: u8 = wire::Ident;
    pub const PUNCT: u8 = wire::Punct;
    pub const LITERAL: u8 = wire::Literal;
    pub const GROUP: u8 = wire::Group;
    pub const TEXT: u8 = wire::Text;
}

mod op {
    use super::wire;
    pub const RESOLVED_AT: u8 = wire::ResolvedAt;
    pub const JOIN: u8 = wire::Join;
}

// Trait impls only where the tests compare values: each derive costs the
// crate's compile time, and the shim's only consumers match on these.
#[cfg_attr(test, derive(Debug, PartialEq))]
pub enum SpanOp {
    ResolvedAt { location: u32, resolution: u32 },
    Join { first: u32, last: u32, fallback: u32 },
}

#[cfg_attr(test, derive(Debug, PartialEq))]
pub enum Event<'a> {
    // `plain`: ASCII letters, digits and underscores, not starting with a
    // digit, so the compiler takes the text as it is.
    Ident { span: u32, text: &'a str, plain: bool },
    Punct { span: u32, ch: char, joint: bool },
    Literal { span: u32, text: &'a str },
    Text { text: &'a str },
    // `end`: the record index at which the group's contents end, which the
    // caller hands back while the group is the innermost open one.
    Open { delimiter: Delimiter, span: u32, end: usize },
    Close,
    // After the last record, or at the first fault; the last event read.
    End,
}

// The core's output: its span operations, then its tokens as a sequence of
// events in which every group's contents stand between `Open` and `Close`.
// The caller keeps the ends of the open groups, on the stack of groups it
// builds anyway: a stack of the reader's own would be one more vector type to
// compile.
//
// The shim is built without optimisation in debug profiles, as proc macros
// are, so the reader keeps its per-record path to plain indexing and
// arithmetic: no closures, no `?` and no generic helpers there.
pub struct Output<'a> {
    // The span operations not yet read, and where the next one is.
    ops_left: usize,
    ops_at: usize,
    bytes: &'a [u8],
    at: usize,
    records: usize,
    // The first fault and its byte, described only when asked for: the
    // reader's path then holds no message of its own.
    fault: Fault,
    fault_at: usize,
}

enum Fault {
    None,
    EndsEarly,
    NotUtf8,
    Invalid { what: &'static str, value: u8 },
    Outgrows,
    UnknownRecord(u8),
    InsideGroup,
}

#[inline(always)]
fn u32_of(b0: u8, b1: u8, b2: u8, b3: u8) -> u32 {
    b0 as u32 | (b1 as u32) << 8 | (b2 as u32) << 16 | (b3 as u32) << 24
}

impl<'a> Output<'a> {
    pub fn parse(bytes: &'a [u8]) -> Result<Self, String> {
        let [c0, c1, c2, c3, ..] = *bytes else { return Err(ends_early(0)) };
        let count = u32_of(c0, c1, c2, c3) as usize;
        // Each op takes at least 9 bytes.
        if count > bytes.len() / 9 {
            return Err(message(&[&"the core's output claims ", &count, &" span operations"]));
        }
        let mut at = 4;
        let mut i = 0;
        while i < count {
            match read_op(&bytes[at..]) {
                Some((_, size)) => at += size,
                None => return Err(op_fault(bytes, at)),
            }
            i += 1;
        }
        Ok(Output { ops_left: count, ops_at: 4, bytes, at, records: 0, fault: Fault::None, fault_at: 0 })
    }

    // The span operations, in order, read again: `parse` checked them, and a
    // vector of them would be one more instantiation to compile.
    pub fn next_op(&mut self) -> Option<SpanOp> {
        if self.ops_left == 0 {
            return None;
        }
        let (op, size) = match read_op(&self.bytes[self.ops_at..]) {
            Some(read) => read,
            None => return None,
        };
        self.ops_left -= 1;
        self.ops_at += size;
        Some(op)
    }

    // The first fault of the buffer, once `next_event` has returned `End`.
    pub fn take_fault(&mut self) -> Option<String> {
        let at = self.fault_at;
        let text = match self.fault {
            Fault::None => return None,
            Fault::EndsEarly => ends_early(at),
            Fault::NotUtf8 => message(&[&"the core's output has text that is not UTF-8 at byte ", &at]),
            Fault::Invalid { what, value } => {
                message(&[&"the core's output has an invalid ", &what, &" ", &value, &" at byte ", &at])
            }
            Fault::Outgrows => message(&[&"the core's output has a group at byte ", &at, &" that outgrows its parent"]),
            Fault::UnknownRecord(tag) => {
                message(&[&"the core's output has an unknown token record ", &tag, &" at byte ", &at])
            }
            Fault::InsideGroup => "the core's output ends inside a group".to_owned(),
        };
        self.fault = Fault::None;
        Some(text)
    }

    // `group_end`: the `end` of the innermost open group, `usize::MAX` at the
    // top level.
    pub fn next_event(&mut self, group_end: usize) -> Event<'a> {
        if self.records == group_end {
            return Event::Close;
        }
        let at = self.at;
        // Each record's fixed part is matched as a whole: one length check
        // instead of a bounds check per byte.
        let rest = &self.bytes[at..];
        let left = rest.len();
        self.records += 1;
        match *rest {
            [kind @ (tag::IDENT | tag::LITERAL), s0, s1, s2, s3, n0, n1, n2, n3, ref tail @ ..] => {
                let len = u32_of(n0, n1, n2, n3) as usize;
                if tail.len() < len {
                    return self.fail(Fault::EndsEarly, at);
                }
                let raw = &tail[..len];
                let span = u32_of(s0, s1, s2, s3);
                let is_ident = kind == tag::IDENT;
                // Most identifiers are plain; checking that first also proves
                // them UTF-8.
                if is_ident && is_ascii_ident(raw) {
                    self.at = at + 9 + len;
                    // SAFETY: `is_ascii_ident` accepts ASCII bytes only.
                    let text = unsafe { std::str::from_utf8_unchecked(raw) };
                    return Event::Ident { span, text, plain: true };
                }
                let Ok(text) = std::str::from_utf8(raw) else {
                    return self.fail(Fault::NotUtf8, at);
                };
                self.at = at + 9 + len;
                if is_ident {
                    Event::Ident { span, text, plain: false }
                } else {
                    Event::Literal { span, text }
                }
            }
            [tag::PUNCT, s0, s1, s2, s3, ch, spacing, ..] => {
                if !is_punct_byte(ch) {
                    return self.fail(Fault::Invalid { what: "punctuation byte", value: ch }, at);
                }
                let joint = match spacing {
                    0 => false,
                    1 => true,
                    other => return self.fail(Fault::Invalid { what: "spacing", value: other }, at),
                };
                self.at = at + 7;
                Event::Punct { span: u32_of(s0, s1, s2, s3), ch: ch as char, joint }
            }
            [tag::TEXT, n0, n1, n2, n3, ref tail @ ..] => {
                let len = u32_of(n0, n1, n2, n3) as usize;
                if tail.len() < len {
                    return self.fail(Fault::EndsEarly, at);
                }
                let Ok(text) = std::str::from_utf8(&tail[..len]) else {
                    return self.fail(Fault::NotUtf8, at);
                };
                self.at = at + 5 + len;
                Event::Text { text }
            }
            [tag::GROUP, delimiter, s0, s1, s2, s3, e0, e1, e2, e3, ..] => {
                let delimiter = match delimiter {
                    0 => Delimiter::Parenthesis,
                    1 => Delimiter::Brace,
                    2 => Delimiter::Bracket,
                    3 => Delimiter::None,
                    other => return self.fail(Fault::Invalid { what: "delimiter", value: other }, at),
                };
                let extent = u32_of(e0, e1, e2, e3) as usize;
                // Records are at least five bytes, so a real extent fits in the
                // buffer; this also keeps `end` from overflowing.
                let end = self.records + extent;
                if extent > left || end > group_end {
                    return self.fail(Fault::Outgrows, at);
                }
                self.at = at + 10;
                Event::Open { delimiter, span: u32_of(s0, s1, s2, s3), end }
            }
            [tag::IDENT | tag::LITERAL | tag::PUNCT | tag::TEXT | tag::GROUP, ..] => self.fail(Fault::EndsEarly, at),
            [other, ..] => self.fail(Fault::UnknownRecord(other), at),
            [] => match group_end {
                usize::MAX => Event::End,
                _ => self.fail(Fault::InsideGroup, at),
            },
        }
    }

    #[cold]
    fn fail(&mut self, fault: Fault, at: usize) -> Event<'a> {
        if let Fault::None = self.fault {
            self.fault = fault;
            self.fault_at = at;
        }
        // Nothing more is read.
        self.at = self.bytes.len();
        Event::End
    }
}

// The op at the start of `rest`, matched whole, and its size.
fn read_op(rest: &[u8]) -> Option<(SpanOp, usize)> {
    match *rest {
        [op::RESOLVED_AT, l0, l1, l2, l3, r0, r1, r2, r3, ..] => {
            Some((SpanOp::ResolvedAt { location: u32_of(l0, l1, l2, l3), resolution: u32_of(r0, r1, r2, r3) }, 9))
        }
        [op::JOIN, f0, f1, f2, f3, l0, l1, l2, l3, b0, b1, b2, b3, ..] => Some((
            SpanOp::Join {
                first: u32_of(f0, f1, f2, f3),
                last: u32_of(l0, l1, l2, l3),
                fallback: u32_of(b0, b1, b2, b3),
            },
            13,
        )),
        _ => None,
    }
}

#[cold]
fn op_fault(bytes: &[u8], at: usize) -> String {
    match bytes[at..] {
        [op::JOIN, ..] => ends_early(at),
        [other, _, _, _, _, _, _, _, _, ..] => message(&[&"the core's output has an unknown span operation ", &other]),
        _ => ends_early(at),
    }
}

#[cold]
fn ends_early(at: usize) -> String {
    message(&[&"the core's output ends early at byte ", &at])
}

#[inline(always)]
fn is_punct_byte(c: u8) -> bool {
    matches!(
        c,
        b'=' | b'<'
            | b'>'
            | b'!'
            | b'~'
            | b'+'
            | b'-'
            | b'*'
            | b'/'
            | b'%'
            | b'^'
            | b'&'
            | b'|'
            | b'@'
            | b'.'
            | b','
            | b';'
            | b':'
            | b'#'
            | b'$'
            | b'?'
            | b'\''
    )
}

// Whether `name` is an identifier the shim can make without asking the
// compiler: ASCII letters, digits and underscores, not starting with a digit.
// A table lookup per byte: range tests cost several branches each in a debug
// build.
pub fn is_ascii_ident(name: &[u8]) -> bool {
    let [first, ref rest @ ..] = *name else { return false };
    if IDENT_BYTES[first as usize] != IDENT_START {
        return false;
    }
    // Stepping through subslices: no bounds check per byte.
    let mut rest = rest;
    while let [c, ref tail @ ..] = *rest {
        if IDENT_BYTES[c as usize] == NOT_IDENT {
            return false;
        }
        rest = tail;
    }
    true
}

// ASCII letters, digits and underscores, and the bytes of characters beyond
// ASCII (all of them 0x80 or above): what an identifier beyond ASCII may hold.
pub fn has_only_ident_bytes(name: &[u8]) -> bool {
    let mut rest = name;
    while let [c, ref tail @ ..] = *rest {
        if c < 0x80 && IDENT_BYTES[c as usize] == NOT_IDENT {
            return false;
        }
        rest = tail;
    }
    true
}

// By byte: `s` starts an identifier, `c` only continues one, `.` is neither.
// A literal, where a table built by const evaluation would pay for each step.
static IDENT_BYTES: [u8; 256] = *b"\
    ................\
    ................\
    ................\
    cccccccccc......\
    .sssssssssssssss\
    sssssssssss....s\
    .sssssssssssssss\
    sssssssssss.....\
    ................\
    ................\
    ................\
    ................\
    ................\
    ................\
    ................\
    ................";
const IDENT_START: u8 = b's';
const NOT_IDENT: u8 = b'.';

// Names that cannot be written as raw identifiers.
pub fn is_unraw_only(name: &str) -> bool {
    matches!(name, "_" | "crate" | "self" | "super" | "Self")
}

// Out of line, so that a build without tests does not parse them.
#[cfg(test)]
#[path = "codec_tests.rs"]
mod tests;
