//! The floor of the expansion benchmark: a derive that does no work of its
//! own. It walks its input as any derive must, finds the type's name, and
//! returns marrowkit's implementations for that type, which gen.py rendered
//! ahead of time into `impls.rs` (next to this file in the generated crate).

extern crate proc_macro;

use proc_macro::{TokenStream, TokenTree};

mod impls;

#[proc_macro_derive(Error, attributes(backtrace, error, from, source))]
pub fn derive_error(input: TokenStream) -> TokenStream {
    let mut name = None;
    let mut after_keyword = false;
    let mut tokens = 0usize;
    walk(input, &mut |tree| {
        tokens += 1;
        if let TokenTree::Ident(ident) = tree {
            let text = ident.to_string();
            if after_keyword && name.is_none() {
                name = Some(text);
            } else {
                after_keyword = text == "struct" || text == "enum";
            }
        }
    });
    let name = name.unwrap_or_default();
    match impls::IMPLS.binary_search_by(|(entry, _)| (*entry).cmp(name.as_str())) {
        Ok(index) if tokens > 0 => impls::IMPLS[index].1.parse().unwrap_or_default(),
        _ => format!("compile_error!(\"floor: no implementations for `{name}`\");").parse().unwrap_or_default(),
    }
}

// Visits every token, descending into groups, as a derive's parser does.
fn walk(stream: TokenStream, visit: &mut dyn FnMut(&TokenTree)) {
    for tree in stream {
        visit(&tree);
        if let TokenTree::Group(group) = &tree {
            walk(group.stream(), visit);
        }
    }
}
