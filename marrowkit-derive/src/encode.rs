// The input buffer: the derive input's token trees, flattened in pre-order
// with an explicit stack (input may nest very deeply), and the table of the
// spans the records refer to.
//
// As in the output's reader, the per-token path is plain indexing into a
// buffer sized ahead: a debug build would call a generic helper per byte.

use crate::codec::tag;
use proc_macro::{token_stream, Delimiter, Span, Spacing, TokenStream, TokenTree};
use std::fmt::{self, Write};

pub struct Encoded {
    pub bytes: Vec<u8>,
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
struct Buffer {
    bytes: Vec<u8>,
    len: usize,
}

impl Buffer {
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
        let size = (self.bytes.len() * 2).max(self.len + n);
        let mut bytes = vec![0; size];
        bytes[..self.len].copy_from_slice(&self.bytes[..self.len]);
        self.bytes = bytes;
    }

    #[inline(always)]
    fn u8(&mut self, value: u8) {
        let at = self.len;
        let bytes: &mut [u8] = &mut self.bytes;
        bytes[at] = value;
        self.len = at + 1;
    }

    #[inline(always)]
    fn u32(&mut self, value: u32) {
        let at = self.len;
        let bytes: &mut [u8] = &mut self.bytes;
        bytes[at] = value as u8;
        bytes[at + 1] = (value >> 8) as u8;
        bytes[at + 2] = (value >> 16) as u8;
        bytes[at + 3] = (value >> 24) as u8;
        self.len = at + 4;
    }

    #[inline(always)]
    fn patch_u32(&mut self, at: usize, value: u32) {
        let bytes: &mut [u8] = &mut self.bytes;
        bytes[at] = value as u8;
        bytes[at + 1] = (value >> 8) as u8;
        bytes[at + 2] = (value >> 16) as u8;
        bytes[at + 3] = (value >> 24) as u8;
    }

    // A record's span id, then its text's length and bytes. The text is
    // formatted straight into the buffer: a `String` per token would cost an
    // allocation and a copy.
    #[inline(always)]
    fn span_and_text(&mut self, span: u32, text: &dyn fmt::Display) -> Result<(), String> {
        self.u32(span);
        let len_at = self.len;
        self.u32(0);
        if write!(self, "{text}").is_err() {
            return Err("a token of the input cannot be written as text".to_string());
        }
        let len = to_u32(self.len - len_at - 4)?;
        self.patch_u32(len_at, len);
        Ok(())
    }
}

impl fmt::Write for Buffer {
    fn write_str(&mut self, text: &str) -> fmt::Result {
        self.reserve(text.len());
        let at = self.len;
        self.bytes[at..at + text.len()].copy_from_slice(text.as_bytes());
        self.len = at + text.len();
        Ok(())
    }
}

// Records are at most 17 bytes besides their text.
const RECORD_ROOM: usize = 17;

pub fn encode(input: TokenStream, flags: u32) -> Result<Encoded, String> {
    let mut out = Buffer { bytes: vec![0; 1024], len: 0 };
    out.u32(flags);
    out.u32(0);
    let mut spans = vec![Span::call_site()];
    let mut records = 0usize;
    let mut stack: Vec<Frame> = Vec::new();
    let mut trees = input.into_iter();
    loop {
        let Some(tree) = trees.next() else {
            let Some(frame) = stack.pop() else { break };
            out.patch_u32(frame.extent_at, to_u32(records - frame.records_before)?);
            trees = frame.rest;
            continue;
        };
        records += 1;
        out.reserve(RECORD_ROOM);
        // The check of `to_u32` without its `Result`, which a debug build
        // would pass through a call per record.
        if spans.len() >= MAX_COUNT {
            return Err(too_large());
        }
        let id = spans.len() as u32;
        match tree {
            TokenTree::Ident(ident) => {
                out.u8(tag::IDENT);
                spans.push(ident.span());
                out.span_and_text(id, &ident)?;
            }
            TokenTree::Punct(punct) => {
                let ch = punct.as_char();
                if !ch.is_ascii() {
                    return Err(format!("unexpected punctuation `{ch}` in the input"));
                }
                out.u8(tag::PUNCT);
                spans.push(punct.span());
                out.u32(id);
                out.u8(ch as u8);
                out.u8(matches!(punct.spacing(), Spacing::Joint) as u8);
            }
            TokenTree::Literal(literal) => {
                out.u8(tag::LITERAL);
                spans.push(literal.span());
                out.span_and_text(id, &literal)?;
            }
            TokenTree::Group(group) => {
                out.u8(tag::GROUP);
                out.u8(match group.delimiter() {
                    Delimiter::Parenthesis => 0,
                    Delimiter::Brace => 1,
                    Delimiter::Bracket => 2,
                    Delimiter::None => 3,
                });
                spans.push(group.span());
                spans.push(group.span_open());
                spans.push(group.span_close());
                out.u32(id);
                out.u32(id + 1);
                out.u32(id + 2);
                let extent_at = out.len;
                out.u32(0);
                let rest = std::mem::replace(&mut trees, group.stream().into_iter());
                stack.push(Frame { rest, extent_at, records_before: records });
            }
        }
    }
    let count = to_u32(spans.len())?;
    out.patch_u32(4, count);
    let mut bytes = out.bytes;
    bytes.truncate(out.len);
    Ok(Encoded { bytes, spans })
}

#[inline(always)]
fn to_u32(n: usize) -> Result<u32, String> {
    if n < MAX_COUNT {
        Ok(n as u32)
    } else {
        Err(too_large())
    }
}

// Two below the limit, so that a group's three span ids all fit.
const MAX_COUNT: usize = u32::MAX as usize - 2;

#[cold]
fn too_large() -> String {
    "the input is too large".to_string()
}
