// Rebuilds the compiler's tokens from the core's output, checking every
// identifier, punctuation and literal before handing it to a constructor
// that would panic on bad text.
//
// Like the reader, the loop avoids generic helpers and closures: in a debug
// build each would be a call per token, and each instantiation adds to the
// shim's own compile time.

use crate::codec::{has_only_ident_bytes, is_ascii_ident, is_unraw_only, Event, Output, SpanOp};
use crate::encode::Buffer;
use crate::message::message;
use proc_macro::{Delimiter, Group, Ident, Literal, Punct, Spacing, Span, TokenStream, TokenTree};
use std::fmt;
use std::str::FromStr;

pub fn build(bytes: &[u8], mut spans: Vec<Span>) -> Result<TokenStream, String> {
    let mut output = match Output::parse(bytes) {
        Ok(output) => output,
        Err(message) => return Err(message),
    };
    add_op_spans(&mut spans, &mut output);
    build_trees(output, &spans)
}

// Each span operation makes the next span id.
fn add_op_spans(spans: &mut Vec<Span>, output: &mut Output<'_>) {
    let call_site = Span::call_site();
    while let Some(op) = output.next_op() {
        let span = match op {
            SpanOp::ResolvedAt { location, resolution } => {
                span_of(spans, location, call_site).resolved_at(span_of(spans, resolution, call_site))
            }
            SpanOp::Join { first, last, fallback } => {
                match join(span_of(spans, first, call_site), span_of(spans, last, call_site)) {
                    Some(span) => span,
                    None => span_of(spans, fallback, call_site),
                }
            }
        };
        spans.push(span);
    }
}

fn build_trees(mut output: Output<'_>, spans: &[Span]) -> Result<TokenStream, String> {
    let call_site = Span::call_site();
    // The trees and streams of all open groups, innermost last; each open
    // group remembers where its own begin.
    let mut trees: Vec<TokenTree> = Vec::with_capacity(64);
    let mut streams: Vec<TokenStream> = Vec::with_capacity(16);
    let mut open: Vec<OpenGroup> = Vec::with_capacity(16);
    let mut current =
        OpenGroup { delimiter: Delimiter::None, span: call_site, trees_from: 0, streams_from: 0, end: usize::MAX };
    loop {
        match output.next_event(current.end) {
            Event::Ident { span, text, plain } => {
                let span = span_of(spans, span, call_site);
                let ident = if plain {
                    Ident::new(text, span)
                } else {
                    match make_unusual_ident(text, span) {
                        Ok(ident) => ident,
                        Err(message) => return Err(message),
                    }
                };
                trees.push(TokenTree::Ident(ident));
            }
            Event::Punct { span, ch, joint } => {
                let mut punct = Punct::new(ch, if joint { Spacing::Joint } else { Spacing::Alone });
                punct.set_span(span_of(spans, span, call_site));
                trees.push(TokenTree::Punct(punct));
            }
            Event::Literal { span, text } => {
                let mut literal = match small_integer(text) {
                    Some(literal) => literal,
                    None => match Literal::from_str(text) {
                        Ok(literal) => literal,
                        Err(_) => return Err(produced("an invalid literal", text)),
                    },
                };
                literal.set_span(span_of(spans, span, call_site));
                trees.push(TokenTree::Literal(literal));
            }
            Event::Text { text } => {
                let Ok(stream) = TokenStream::from_str(text) else {
                    return Err(produced("text that does not lex:", text));
                };
                end_trees(&mut trees, &mut streams, &current);
                streams.push(stream);
            }
            Event::Open { delimiter, span, end } => {
                let span = span_of(spans, span, call_site);
                open.push(current);
                current = OpenGroup { delimiter, span, trees_from: trees.len(), streams_from: streams.len(), end };
            }
            Event::Close => {
                let contents = finish(&mut trees, &mut streams, &current);
                let mut group = Group::new(current.delimiter, contents);
                group.set_span(current.span);
                let Some(outer) = open.pop() else {
                    return Err("the core's output closes a group it never opened".to_owned());
                };
                current = outer;
                trees.push(TokenTree::Group(group));
            }
            Event::End => break,
        }
    }
    if let Some(fault) = output.take_fault() {
        return Err(fault);
    }
    Ok(finish(&mut trees, &mut streams, &current))
}

struct OpenGroup {
    delimiter: Delimiter,
    span: Span,
    trees_from: usize,
    streams_from: usize,
    // The reader's record index at which the group's contents end.
    end: usize,
}

// The trees made since the group's last stream join that stream, or become
// its first. Appending is one call into the compiler, as a stream of their own
// would be, but leaves one stream fewer to concatenate, and the compiler then
// extends the stream in place instead of copying it.
fn end_trees(trees: &mut Vec<TokenTree>, streams: &mut Vec<TokenStream>, group: &OpenGroup) {
    if trees.len() == group.trees_from {
        return;
    }
    let run = Tail { items: trees, from: group.trees_from };
    if streams.len() > group.streams_from {
        let last = streams.len() - 1;
        streams[last].extend(run);
    } else {
        let mut stream = TokenStream::new();
        stream.extend(run);
        streams.push(stream);
    }
}

// A group's contents as one stream: its streams, lexed from text or made of
// trees, in order. The first stream is extended by the others, so the
// compiler copies only those.
fn finish(trees: &mut Vec<TokenTree>, streams: &mut Vec<TokenStream>, group: &OpenGroup) -> TokenStream {
    if streams.len() == group.streams_from {
        let mut stream = TokenStream::new();
        if trees.len() > group.trees_from {
            stream.extend(Tail { items: trees, from: group.trees_from });
        }
        return stream;
    }
    end_trees(trees, streams, group);
    let mut stream = std::mem::replace(&mut streams[group.streams_from], TokenStream::new());
    if streams.len() > group.streams_from + 1 {
        stream.extend(Tail { items: streams, from: group.streams_from + 1 });
    }
    streams.truncate(group.streams_from);
    stream
}

// The items from `from` on, moved out in order; the vector keeps its room.
// The compiler's collectors take items through `for_each`, which here is one
// plain loop: `Drain` would cost several calls per item in a debug build, and
// more code to compile. Extending is the one way in, as an empty stream
// extended by trees is the stream collected from them.
pub struct Tail<'a, T> {
    pub items: &'a mut Vec<T>,
    pub from: usize,
}

impl<T> Iterator for Tail<'_, T> {
    type Item = T;

    fn next(&mut self) -> Option<T> {
        if self.items.len() > self.from {
            Some(self.items.remove(self.from))
        } else {
            None
        }
    }

    fn size_hint(&self) -> (usize, Option<usize>) {
        let n = self.items.len() - self.from;
        (n, Some(n))
    }

    fn for_each<F: FnMut(T)>(self, mut f: F) {
        let end = self.items.len();
        let mut at = self.from;
        // SAFETY: the vector first forgets the items from `from` to `end`,
        // which stay initialised in its buffer; each is then read once, and
        // the buffer cannot move while `self` borrows the vector. Should `f`
        // panic, the items not yet read leak instead of being dropped twice.
        unsafe {
            self.items.set_len(at);
            let base = self.items.as_ptr();
            while at < end {
                f(std::ptr::read(base.add(at)));
                at += 1;
            }
        }
    }
}

#[inline(always)]
fn span_of(spans: &[Span], id: u32, call_site: Span) -> Span {
    // Ids the table does not hold stand for the call site.
    if (id as usize) < spans.len() {
        spans[id as usize]
    } else {
        call_site
    }
}

#[cfg(marrowkit_span_join)]
fn join(first: Span, last: Span) -> Option<Span> {
    first.join(last)
}

#[cfg(not(marrowkit_span_join))]
fn join(_: Span, _: Span) -> Option<Span> {
    None
}

// A literal the shim can make without a call into the compiler's lexer: a
// small decimal integer without suffix, the same token the lexer would make
// of the text. (`Literal::string` escapes char by char and would cost more
// than the lexer.)
fn small_integer(text: &str) -> Option<Literal> {
    match *text.as_bytes() {
        [b'0'] => Some(Literal::usize_unsuffixed(0)),
        [first @ b'1'..=b'9', ref rest @ ..] if rest.len() < 9 => {
            let mut value = (first - b'0') as usize;
            let mut i = 0;
            while i < rest.len() {
                let digit = rest[i].wrapping_sub(b'0');
                if digit > 9 {
                    return None;
                }
                value = value * 10 + digit as usize;
                i += 1;
            }
            Some(Literal::usize_unsuffixed(value))
        }
        _ => None,
    }
}

// Raw identifiers and those beyond ASCII.
fn make_unusual_ident(text: &str, span: Span) -> Result<Ident, String> {
    let raw = matches!(*text.as_bytes(), [b'r', b'#', ..]);
    // SAFETY: the text after an ASCII prefix is still UTF-8.
    let name = if raw { unsafe { std::str::from_utf8_unchecked(&text.as_bytes()[2..]) } } else { text };
    if is_ascii_ident(name.as_bytes()) {
        return match (raw, is_unraw_only(name)) {
            (false, _) => Ok(Ident::new(name, span)),
            (true, false) => Ok(Ident::new_raw(name, span)),
            (true, true) => Err(produced("an invalid raw identifier", text)),
        };
    }
    // Identifiers beyond ASCII are left to the compiler's own lexer, which
    // knows which characters continue one (combining marks, `·`, ...) and
    // reports bad text as an error instead of panicking.
    if name.is_empty() || !has_only_ident_bytes(name.as_bytes()) {
        return Err(invalid_ident(text));
    }
    let Ok(parsed) = TokenStream::from_str(text) else {
        return Err(invalid_ident(text));
    };
    let mut parsed = parsed.into_iter();
    match (parsed.next(), parsed.next()) {
        (Some(TokenTree::Ident(mut ident)), None) if prints_as(&ident, text) => {
            ident.set_span(span);
            Ok(ident)
        }
        _ => Err(invalid_ident(text)),
    }
}

// Whether the compiler writes `ident` as `text`: it takes some identifiers in
// another form (NFC) than the one written. The text is written into the
// encoder's buffer, whose `fmt::Write` the shim compiles anyway.
fn prints_as(ident: &Ident, text: &str) -> bool {
    let mut printed = Buffer::with_room(text.len());
    // As a trait object, it shares the formatting instance of the other texts.
    let ident: &dyn fmt::Display = ident;
    if let Err(fmt::Error) = fmt::write(&mut printed, format_args!("{ident}")) {
        return false;
    }
    // SAFETY: the buffer holds only what `fmt::Write` handed it, whole `str`s.
    unsafe { std::str::from_utf8_unchecked(printed.written()) == text }
}

#[cold]
fn invalid_ident(text: &str) -> String {
    produced("an invalid identifier", text)
}

// Out of the builder's loop, which then holds no message of its own.
#[cold]
fn produced(what: &str, text: &str) -> String {
    message(&[&"the core produced ", &what, &" `", &text, &"`"])
}

// `::core::compile_error! { "internal error in marrowkit: <message>" }` at
// the call site, for failures of the derive itself rather than of its input.
pub fn internal_error(text: &str) -> TokenStream {
    // Written as text and lexed in one call: the lexer gives every token the
    // call-site span, as the builder would.
    let literal = Literal::string(&message(&[&"internal error in marrowkit: ", &text]));
    let source = message(&[&"::core::compile_error! { ", &literal, &" }"]);
    match TokenStream::from_str(&source) {
        Ok(stream) => stream,
        // The literal comes escaped, so this is only a compiler that cannot
        // lex what it printed: the error still shows, without its details.
        Err(_) => match TokenStream::from_str(r#"::core::compile_error! { "internal error in marrowkit" }"#) {
            Ok(stream) => stream,
            Err(_) => TokenStream::new(),
        },
    }
}
