// Gives every token of a stream the macro's call-site span, so that the
// tokens are this crate's own output, as the derive's are.

use proc_macro::{token_stream, Delimiter, Group, Span, TokenStream, TokenTree};

pub fn at_call_site(stream: TokenStream) -> TokenStream {
    let span = Span::call_site();
    // The groups being rebuilt, outermost first: each one's delimiter, the
    // trees made before it, and the rest of the stream it sits in. A stack
    // in place of recursion, however deep the groups nest.
    let mut open: Vec<(Delimiter, Vec<TokenTree>, token_stream::IntoIter)> = Vec::new();
    let mut trees: Vec<TokenTree> = Vec::new();
    let mut rest = stream.into_iter();
    loop {
        match rest.next() {
            Some(TokenTree::Group(group)) => {
                let inner = group.stream().into_iter();
                open.push((group.delimiter(), std::mem::take(&mut trees), std::mem::replace(&mut rest, inner)));
            }
            Some(mut tree) => {
                tree.set_span(span);
                trees.push(tree);
            }
            None => match open.pop() {
                Some((delimiter, outer, outer_rest)) => {
                    let mut group = Group::new(delimiter, trees.into_iter().collect());
                    group.set_span(span);
                    trees = outer;
                    trees.push(TokenTree::Group(group));
                    rest = outer_rest;
                }
                None => return trees.into_iter().collect(),
            },
        }
    }
}
