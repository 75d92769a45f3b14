// Gives the tokens of a stream the macro's call-site span, so that they are
// this crate's own output, as the derive's are.

use crate::output::Tail;
use proc_macro::{Group, Span, TokenStream, TokenTree};

// The runtime's items nest a few groups deep; groups deeper than this keep
// their own tokens' spans, which bounds the recursion whatever the input.
const MAX_DEPTH: usize = 64;

pub fn at_call_site(stream: TokenStream) -> TokenStream {
    let mut trees = Vec::new();
    push_at_call_site(stream, Span::call_site(), 0, &mut trees);
    let mut respanned = TokenStream::new();
    respanned.extend(Tail { items: &mut trees, from: 0 });
    respanned
}

fn push_at_call_site(stream: TokenStream, span: Span, depth: usize, trees: &mut Vec<TokenTree>) {
    for mut tree in stream {
        if let TokenTree::Group(group) = &tree {
            if depth < MAX_DEPTH {
                let from = trees.len();
                push_at_call_site(group.stream(), span, depth + 1, trees);
                let mut contents = TokenStream::new();
                contents.extend(Tail { items: trees, from });
                tree = TokenTree::Group(Group::new(group.delimiter(), contents));
            }
        }
        tree.set_span(span);
        trees.push(tree);
    }
}
