// The input buffer: the derive input's token trees, flattened in pre-order
// with an explicit stack (input may nest very deeply), and the table of the
// spans the records refer to.

use crate::codec::{tag, write_u32};
use proc_macro::{token_stream, Delimiter, Span, Spacing, TokenStream, TokenTree};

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

pub fn encode(input: TokenStream, flags: u32) -> Result<Encoded, String> {
    let mut bytes = Vec::with_capacity(4096);
    write_u32(&mut bytes, flags);
    write_u32(&mut bytes, 0);
    let mut spans = vec![Span::call_site()];
    let mut records = 0usize;
    let mut stack: Vec<Frame> = Vec::new();
    let mut trees = input.into_iter();
    loop {
        let Some(tree) = trees.next() else {
            let Some(frame) = stack.pop() else { break };
            let extent = to_u32(records - frame.records_before)?;
            bytes[frame.extent_at..frame.extent_at + 4].copy_from_slice(&extent.to_le_bytes());
            trees = frame.rest;
            continue;
        };
        records += 1;
        match tree {
            TokenTree::Ident(ident) => {
                bytes.push(tag::IDENT);
                push_span(&mut bytes, &mut spans, ident.span())?;
                push_text(&mut bytes, &ident.to_string())?;
            }
            TokenTree::Punct(punct) => {
                let ch = punct.as_char();
                if !ch.is_ascii() {
                    return Err(format!("unexpected punctuation `{ch}` in the input"));
                }
                bytes.push(tag::PUNCT);
                push_span(&mut bytes, &mut spans, punct.span())?;
                bytes.push(ch as u8);
                bytes.push(u8::from(punct.spacing() == Spacing::Joint));
            }
            TokenTree::Literal(literal) => {
                bytes.push(tag::LITERAL);
                push_span(&mut bytes, &mut spans, literal.span())?;
                push_text(&mut bytes, &literal.to_string())?;
            }
            TokenTree::Group(group) => {
                bytes.push(tag::GROUP);
                bytes.push(match group.delimiter() {
                    Delimiter::Parenthesis => 0,
                    Delimiter::Brace => 1,
                    Delimiter::Bracket => 2,
                    Delimiter::None => 3,
                });
                push_span(&mut bytes, &mut spans, group.span())?;
                push_span(&mut bytes, &mut spans, group.span_open())?;
                push_span(&mut bytes, &mut spans, group.span_close())?;
                let extent_at = bytes.len();
                write_u32(&mut bytes, 0);
                let rest = std::mem::replace(&mut trees, group.stream().into_iter());
                stack.push(Frame { rest, extent_at, records_before: records });
            }
        }
    }
    let count = to_u32(spans.len())?;
    bytes[4..8].copy_from_slice(&count.to_le_bytes());
    Ok(Encoded { bytes, spans })
}

#[inline(always)]
fn push_span(bytes: &mut Vec<u8>, spans: &mut Vec<Span>, span: Span) -> Result<(), String> {
    write_u32(bytes, to_u32(spans.len())?);
    spans.push(span);
    Ok(())
}

#[inline(always)]
fn push_text(bytes: &mut Vec<u8>, text: &str) -> Result<(), String> {
    write_u32(bytes, to_u32(text.len())?);
    bytes.extend_from_slice(text.as_bytes());
    Ok(())
}

#[inline(always)]
fn to_u32(n: usize) -> Result<u32, String> {
    u32::try_from(n).map_err(|_| "the input is too large".to_string())
}
