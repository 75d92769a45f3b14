// The input buffer: the derive input's token trees, flattened in pre-order
// with an explicit stack (input may nest very deeply), and the table of the
// spans the records refer to.
//
// As in the output's reader, the per-token path is plain indexing into a
// buffer sized ahead: a debug build would call a generic helper per byte.

use crate::codec::tag;
use crate::message::message;
use proc_macro::{token_stream, Delimiter, Spacing, Span, TokenStream, TokenTree};
use std::fmt;

pub struct Encoded {
    pub bytes: Buffer,
    // Index 0 is the call site; every other index is a span of the input.
    pub spans: Vec<Span>,
}

struct Frame {
    rest: token_stream::IntoIter,
    // Where the group's extent goes, and the record count before its contents.
    extent_at: usize,
    records_before: usize,
}

// The bytes written so far are `bytes[..len]`; the rest is room.
pub struct Buffer {
    bytes: Vec<u8>,
    len: usize,
}

impl Buffer {
    pub fn with_room(n: usize) -> Buffer {
        Buffer { bytes: vec![0; n], len: 0 }
    }

    pub fn written(&self) -> &[u8] {
        let bytes: &[u8] = &self.bytes;
        &bytes[..self.len]
    }

    // Room for `n` more bytes.
    #[inline(always)]
    fn reserve(&mut self, n: usize) {
        if self.bytes.len() - self.len < n {
            self.grow(n);
        }
    }

    // A fresh zeroed buffer and one copy: `Vec::resize` would fill byte by
    // byte in a debug build.
    #[cold]
    fn grow(&mut self, n: usize) {
        let doubled = self.bytes.len() * 2;
        let size = if doubled > self.len + n { doubled } else { self.len + n };
        let mut bytes = vec![0; size];
        let (new, old): (&mut [u8], &[u8]) = (&mut bytes, &self.bytes);
        new[..self.len].copy_from_slice(&old[..self.len]);
        self.bytes = bytes;
    }

    // The room after the bytes written so far; each record's fixed part is
    // written through one pattern, checked once instead of once per byte.
    #[inline(always)]
    fn room(&mut self) -> &mut [u8] {
        let at = self.len;
        let bytes: &mut [u8] = &mut self.bytes;
        &mut bytes[at..]
    }

    fn punct(&mut self, span: u32, ch: u8, joint: bool) {
        let [tag, s0, s1, s2, s3, c, spacing, ..] = self.room() else { unreachable!("the record's room is reserved") };
        *tag = tag::PUNCT;
        *s0 = span as u8;
        *s1 = (span >> 8) as u8;
        *s2 = (span >> 16) as u8;
        *s3 = (span >> 24) as u8;
        *c = ch;
        *spacing = joint as u8;
        self.len += 7;
    }

    // A group record, its three span ids from `span` on; its extent is
    // patched in at the returned offset once its contents are written.
    fn group(&mut self, delimiter: u8, span: u32) -> usize {
        let [tag, d, s0, s1, s2, s3, o0, o1, o2, o3, c0, c1, c2, c3, e0, e1, e2, e3, ..] = self.room() else {
            unreachable!("the record's room is reserved")
        };
        let open = span + 1;
        let close = span + 2;
        *tag = tag::GROUP;
        *d = delimiter;
        *s0 = span as u8;
        *s1 = (span >> 8) as u8;
        *s2 = (span >> 16) as u8;
        *s3 = (span >> 24) as u8;
        *o0 = open as u8;
        *o1 = (open >> 8) as u8;
        *o2 = (open >> 16) as u8;
        *o3 = (open >> 24) as u8;
        *c0 = close as u8;
        *c1 = (close >> 8) as u8;
        *c2 = (close >> 16) as u8;
        *c3 = (close >> 24) as u8;
        *e0 = 0;
        *e1 = 0;
        *e2 = 0;
        *e3 = 0;
        self.len += 18;
        self.len - 4
    }

    #[inline(always)]
    fn patch_u32(&mut self, at: usize, value: u32) {
        let bytes: &mut [u8] = &mut self.bytes;
        let [b0, b1, b2, b3, ..] = &mut bytes[at..] else { unreachable!("the patched bytes are written") };
        *b0 = value as u8;
        *b1 = (value >> 8) as u8;
        *b2 = (value >> 16) as u8;
        *b3 = (value >> 24) as u8;
    }

    // An identifier or literal record: its span id, then its text's length
    // and bytes. The text is formatted straight into the buffer: a `String`
    // per token would cost an allocation and a copy.
    fn text_record(&mut self, tag: u8, span: u32, text: &dyn fmt::Display) -> Result<(), String> {
        let [t, s0, s1, s2, s3, ..] = self.room() else { unreachable!("the record's room is reserved") };
        *t = tag;
        *s0 = span as u8;
        *s1 = (span >> 8) as u8;
        *s2 = (span >> 16) as u8;
        *s3 = (span >> 24) as u8;
        let len_at = self.len + 5;
        self.len = len_at + 4;
        if let Err(fmt::Error) = fmt::write(self, format_args!("{text}")) {
            return Err("a token of the input cannot be written as text".to_owned());
        }
        let len = self.len - len_at - 4;
        if len >= MAX_COUNT {
            return Err(too_large());
        }
        self.patch_u32(len_at, len as u32);
        Ok(())
    }
}

impl fmt::Write for Buffer {
    fn write_str(&mut self, text: &str) -> fmt::Result {
        let len = text.len();
        self.reserve(len);
        self.room()[..len].copy_from_slice(text.as_bytes());
        self.len += len;
        Ok(())
    }
}

// Records are at most 18 bytes besides their text (a group's).
const RECORD_ROOM: usize = 18;

pub fn encode(input: TokenStream, flags: u32) -> Result<Encoded, String> {
    // The flags, then the span count, patched in at the end.
    let mut out = Buffer { bytes: vec![0; 1024], len: 8 };
    out.patch_u32(0, flags);
    let mut spans = Vec::with_capacity(64);
    spans.push(Span::call_site());
    let mut records = 0usize;
    let mut stack: Vec<Frame> = Vec::new();
    let mut trees = input.into_iter();
    loop {
        let Some(tree) = trees.next() else {
            let Some(frame) = stack.pop() else { break };
            let extent = records - frame.records_before;
            if extent >= MAX_COUNT {
                return Err(too_large());
            }
            out.patch_u32(frame.extent_at, extent as u32);
            trees = frame.rest;
            continue;
        };
        records += 1;
        out.reserve(RECORD_ROOM);
        if spans.len() >= MAX_COUNT {
            return Err(too_large());
        }
        let id = spans.len() as u32;
        match tree {
            TokenTree::Ident(ident) => {
                spans.push(ident.span());
                if let Err(message) = out.text_record(tag::IDENT, id, &ident) {
                    return Err(message);
                }
            }
            TokenTree::Punct(punct) => {
                let ch = punct.as_char();
                if !ch.is_ascii() {
                    return Err(message(&[&"unexpected punctuation `", &ch, &"` in the input"]));
                }
                spans.push(punct.span());
                out.punct(id, ch as u8, matches!(punct.spacing(), Spacing::Joint));
            }
            TokenTree::Literal(literal) => {
                spans.push(literal.span());
                if let Err(message) = out.text_record(tag::LITERAL, id, &literal) {
                    return Err(message);
                }
            }
            TokenTree::Group(group) => {
                let delimiter = match group.delimiter() {
                    Delimiter::Parenthesis => 0,
                    Delimiter::Brace => 1,
                    Delimiter::Bracket => 2,
                    Delimiter::None => 3,
                };
                spans.push(group.span());
                spans.push(group.span_open());
                spans.push(group.span_close());
                let extent_at = out.group(delimiter, id);
                let rest = std::mem::replace(&mut trees, group.stream().into_iter());
                stack.push(Frame { rest, extent_at, records_before: records });
            }
        }
    }
    if spans.len() >= MAX_COUNT {
        return Err(too_large());
    }
    out.patch_u32(4, spans.len() as u32);
    Ok(Encoded { bytes: out, spans })
}

// Two below the limit, so that a group's three span ids all fit.
const MAX_COUNT: usize = u32::MAX as usize - 2;

#[cold]
fn too_large() -> String {
    "the input is too large".to_owned()
}
