// Rebuilds the compiler's tokens from the core's output, checking every
// identifier, punctuation and literal before handing it to a constructor
// that would panic on bad text.

use crate::codec::{is_ascii_ident, is_unraw_only, Delim, Event, Output, SpanOp};
use proc_macro::{Delimiter, Group, Ident, Literal, Punct, Spacing, Span, TokenStream, TokenTree};

pub fn build(bytes: &[u8], mut spans: Vec<Span>) -> Result<TokenStream, String> {
    let mut output = Output::parse(bytes)?;
    spans.reserve(output.ops.len());
    for op in std::mem::take(&mut output.ops) {
        let span = match op {
            SpanOp::ResolvedAt { location, resolution } => {
                span_of(&spans, location).resolved_at(span_of(&spans, resolution))
            }
            SpanOp::Join { first, last, fallback } => join(span_of(&spans, first), span_of(&spans, last))
                .unwrap_or_else(|| span_of(&spans, fallback)),
        };
        spans.push(span);
    }

    let mut open: Vec<(Delimiter, Span, Contents)> = Vec::new();
    let mut contents = Contents::default();
    for event in output {
        match event? {
            Event::Ident { span, text } => contents.trees.push(make_ident(text, span_of(&spans, span))?.into()),
            Event::Punct { span, ch, joint } => {
                let mut punct = Punct::new(ch, if joint { Spacing::Joint } else { Spacing::Alone });
                punct.set_span(span_of(&spans, span));
                contents.trees.push(punct.into());
            }
            Event::Literal { span, text } => {
                let mut literal: Literal =
                    text.parse().map_err(|_| format!("the core produced an invalid literal `{text}`"))?;
                literal.set_span(span_of(&spans, span));
                contents.trees.push(literal.into());
            }
            Event::Text { text } => {
                let stream = text.parse().map_err(|_| format!("the core produced text that does not lex: `{text}`"))?;
                contents.push_stream(stream);
            }
            Event::Open { delimiter, span } => {
                let delimiter = match delimiter {
                    Delim::Parenthesis => Delimiter::Parenthesis,
                    Delim::Brace => Delimiter::Brace,
                    Delim::Bracket => Delimiter::Bracket,
                    Delim::None => Delimiter::None,
                };
                open.push((delimiter, span_of(&spans, span), std::mem::take(&mut contents)));
            }
            Event::Close => {
                let (delimiter, span, outer) = open.pop().ok_or("the core's output closes a group it never opened")?;
                let mut group = Group::new(delimiter, std::mem::replace(&mut contents, outer).finish());
                group.set_span(span);
                contents.trees.push(group.into());
            }
        }
    }
    Ok(contents.finish())
}

// The contents of a group as they are rebuilt: the streams lexed from text so
// far, then the trees made since, which become one stream before the next.
#[derive(Default)]
struct Contents {
    streams: Vec<TokenStream>,
    trees: Vec<TokenTree>,
}

impl Contents {
    fn push_stream(&mut self, stream: TokenStream) {
        self.end_trees();
        self.streams.push(stream);
    }

    fn end_trees(&mut self) {
        if !self.trees.is_empty() {
            self.streams.push(self.trees.drain(..).collect());
        }
    }

    fn finish(mut self) -> TokenStream {
        if self.streams.is_empty() {
            return self.trees.into_iter().collect();
        }
        self.end_trees();
        match self.streams.len() {
            1 => self.streams.pop().unwrap_or_default(),
            _ => self.streams.into_iter().collect(),
        }
    }
}

// Ids the table does not hold stand for the call site.
#[inline(always)]
fn span_of(spans: &[Span], id: u32) -> Span {
    spans.get(id as usize).copied().unwrap_or_else(Span::call_site)
}

#[cfg(marrowkit_span_join)]
fn join(first: Span, last: Span) -> Option<Span> {
    first.join(last)
}

#[cfg(not(marrowkit_span_join))]
fn join(_: Span, _: Span) -> Option<Span> {
    None
}

fn make_ident(text: &str, span: Span) -> Result<Ident, String> {
    let (raw, name) = match text.strip_prefix("r#") {
        Some(name) => (true, name),
        None => (false, text),
    };
    if is_ascii_ident(name) {
        return match (raw, is_unraw_only(name)) {
            (false, _) => Ok(Ident::new(name, span)),
            (true, false) => Ok(Ident::new_raw(name, span)),
            (true, true) => Err(format!("the core produced an invalid raw identifier `{text}`")),
        };
    }
    // Identifiers beyond ASCII are left to the compiler's own lexer, which
    // reports bad text as an error instead of panicking.
    let bad = || format!("the core produced an invalid identifier `{text}`");
    if name.is_empty() || !name.chars().all(|c| c == '_' || c.is_alphanumeric()) {
        return Err(bad());
    }
    let mut parsed = text.parse::<TokenStream>().map_err(|_| bad())?.into_iter();
    match (parsed.next(), parsed.next()) {
        (Some(TokenTree::Ident(mut ident)), None) if ident.to_string() == text => {
            ident.set_span(span);
            Ok(ident)
        }
        _ => Err(bad()),
    }
}

// `::core::compile_error! { "internal error in marrowkit: <message>" }` at
// the call site, for failures of the derive itself rather than of its input.
pub fn internal_error(message: &str) -> TokenStream {
    let span = Span::call_site();
    let text = format!("internal error in marrowkit: {message}");
    let colons = || -> [TokenTree; 2] {
        [Punct::new(':', Spacing::Joint).into(), Punct::new(':', Spacing::Alone).into()]
    };
    let mut trees: Vec<TokenTree> = Vec::with_capacity(8);
    trees.extend(colons());
    trees.push(Ident::new("core", span).into());
    trees.extend(colons());
    trees.push(Ident::new("compile_error", span).into());
    trees.push(Punct::new('!', Spacing::Alone).into());
    trees.push(Group::new(Delimiter::Brace, TokenTree::from(Literal::string(&text)).into()).into());
    trees.into_iter().collect()
}
