// Writes the behaviour fixtures again as declarations that reach the derive
// through `macro_rules!`, for the edition test crates (`editions/*`):
//
// - `caller_derive.rs`: each fixture module's whole text passed through a
//   macro that re-emits its tokens, so the derive written by the caller
//   sees tokens that a macro handed on;
// - `macro_derive.rs`: each declaration's `Error` derive taken out and added
//   back by a macro around the declaration, so the derive's call site lies
//   in the macro while the declaration's tokens come from the caller.

use std::env;
use std::fmt::Write as _;
use std::fs;
use std::path::PathBuf;

const FIXTURES: [&str; 7] = ["enums", "format", "fragments", "generics", "large_inputs", "smoke", "structs"];

const CALLER_DERIVE_MACRO: &str = "macro_rules! through_macro { ($($tokens:tt)*) => { $($tokens)* } }\n";
const MACRO_DERIVE_MACRO: &str =
    "macro_rules! derive_error { ($($tokens:tt)*) => { #[derive(marrowkit::Error)] $($tokens)* } }\n";

fn main() {
    let manifest = PathBuf::from(env::var_os("CARGO_MANIFEST_DIR").expect("cargo sets CARGO_MANIFEST_DIR"));
    let fixtures = manifest.join("../../tests/behaviour");
    let out = PathBuf::from(env::var_os("OUT_DIR").expect("cargo sets OUT_DIR"));
    let mut caller_derive = String::from(CALLER_DERIVE_MACRO);
    let mut macro_derive = String::from(MACRO_DERIVE_MACRO);
    for name in FIXTURES {
        let path = fixtures.join(format!("{name}.rs"));
        println!("cargo:rerun-if-changed={}", path.display());
        let text = fs::read_to_string(&path).unwrap_or_else(|e| panic!("{}: {e}", path.display()));
        let body = without_inner_attributes(&text);
        writeln!(caller_derive, "mod {name} {{ through_macro! {{\n{body}\n}} }}").unwrap();
        let body = without_derive_import(&body);
        writeln!(macro_derive, "mod {name} {{\n{}\n}}", with_derive_from_macro(&body)).unwrap();
    }
    println!("cargo:rerun-if-changed=build.rs");
    fs::write(out.join("caller_derive.rs"), caller_derive).expect("write caller_derive.rs");
    fs::write(out.join("macro_derive.rs"), macro_derive).expect("write macro_derive.rs");
}

// A macro's output cannot hold inner attributes; the including crate sets its own.
fn without_inner_attributes(text: &str) -> String {
    text.lines().filter(|line| !line.trim_start().starts_with("#![")).collect::<Vec<_>>().join("\n")
}

// The macro names the derive by its path, so the import would go unused.
fn without_derive_import(text: &str) -> String {
    text.lines().filter(|line| line.trim() != "use marrowkit::Error;").collect::<Vec<_>>().join("\n")
}

// Every `#[derive(..., Error, ...)]` line loses `Error`, and the declaration
// it starts goes inside `derive_error! { ... }`.
fn with_derive_from_macro(text: &str) -> String {
    let mut out = String::with_capacity(text.len() * 2);
    let mut rest = text;
    while let Some(line_start) = find_error_derive(rest) {
        out.push_str(&rest[..line_start]);
        let line_end = rest[line_start..].find('\n').map_or(rest.len(), |n| line_start + n);
        let others = other_derives(&rest[line_start..line_end]);
        let item_end = line_end + item_length(&rest[line_end..]);
        out.push_str("derive_error! {");
        if !others.is_empty() {
            write!(out, " #[derive({})]", others.join(", ")).unwrap();
        }
        out.push_str(&rest[line_end..item_end]);
        out.push_str(" }");
        rest = &rest[item_end..];
    }
    out.push_str(rest);
    out
}

// The byte offset of the next line that derives `Error`.
fn find_error_derive(text: &str) -> Option<usize> {
    let mut offset = 0;
    for line in text.split_inclusive('\n') {
        let trimmed = line.trim();
        if trimmed.starts_with("#[derive(") && derive_list(trimmed).iter().any(|d| is_error_derive(d)) {
            return Some(offset + (line.len() - line.trim_start().len()));
        }
        offset += line.len();
    }
    None
}

fn derive_list(line: &str) -> Vec<&str> {
    let inside = line.trim().trim_start_matches("#[derive(").trim_end_matches(")]");
    inside.split(',').map(str::trim).filter(|d| !d.is_empty()).collect()
}

fn is_error_derive(name: &str) -> bool {
    name == "Error" || name == "marrowkit::Error"
}

fn other_derives(line: &str) -> Vec<&str> {
    derive_list(line).into_iter().filter(|d| !is_error_derive(d)).collect()
}

// The length of the item at the start of `text`: up to a `;` outside any
// bracket, or to the `}` that closes a body opened outside any bracket.
// Strings, characters and comments are stepped over whole.
fn item_length(text: &str) -> usize {
    let bytes = text.as_bytes();
    let mut depth = 0usize;
    let mut i = 0;
    while i < bytes.len() {
        match bytes[i] {
            b'/' if bytes.get(i + 1) == Some(&b'/') => {
                i = text[i..].find('\n').map_or(bytes.len(), |n| i + n);
            }
            b'/' if bytes.get(i + 1) == Some(&b'*') => {
                i = text[i..].find("*/").map_or(bytes.len(), |n| i + n + 2);
            }
            b'r' if is_raw_string_start(&bytes[i..]) => i += raw_string_length(&text[i..]),
            b'"' => i += quoted_length(&bytes[i..], b'"'),
            b'\'' => i += char_or_lifetime_length(&bytes[i..]),
            b'(' | b'[' | b'{' => {
                depth += 1;
                i += 1;
            }
            b')' | b']' | b'}' => {
                depth = depth.saturating_sub(1);
                i += 1;
                if depth == 0 && bytes[i - 1] == b'}' {
                    return i;
                }
            }
            b';' if depth == 0 => return i + 1,
            _ => i += 1,
        }
    }
    bytes.len()
}

fn is_raw_string_start(bytes: &[u8]) -> bool {
    let hashes = bytes[1..].iter().take_while(|&&b| b == b'#').count();
    bytes.get(1 + hashes) == Some(&b'"')
}

fn raw_string_length(text: &str) -> usize {
    let hashes = text[1..].bytes().take_while(|&b| b == b'#').count();
    let close = format!("\"{}", "#".repeat(hashes));
    let body = 2 + hashes;
    text[body..].find(&close).map_or(text.len(), |n| body + n + close.len())
}

fn quoted_length(bytes: &[u8], quote: u8) -> usize {
    let mut i = 1;
    while i < bytes.len() && bytes[i] != quote {
        i += if bytes[i] == b'\\' { 2 } else { 1 };
    }
    (i + 1).min(bytes.len())
}

// `'x'` and `'\n'` are characters; `'a` in `&'a str` is a lifetime.
fn char_or_lifetime_length(bytes: &[u8]) -> usize {
    if bytes.get(1) == Some(&b'\\') {
        return quoted_length(bytes, b'\'');
    }
    let char_len = bytes.get(1).map_or(1, |&b| utf8_length(b));
    if bytes.get(1 + char_len) == Some(&b'\'') {
        2 + char_len
    } else {
        1
    }
}

const fn utf8_length(first: u8) -> usize {
    match first {
        0xF0.. => 4,
        0xE0.. => 3,
        0xC0.. => 2,
        _ => 1,
    }
}
