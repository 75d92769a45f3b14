// The shim's own error messages, written part by part into one buffer: each
// `format!` would compile a template and arguments of its own.

use crate::encode::Buffer;
use std::fmt;

#[cold]
pub fn message(parts: &[&dyn fmt::Display]) -> String {
    let mut text = Buffer::with_room(96);
    let mut i = 0;
    while i < parts.len() {
        if let Err(fmt::Error) = fmt::write(&mut text, format_args!("{}", parts[i])) {
            break;
        }
        i += 1;
    }
    // SAFETY: the buffer holds only what `fmt::Write` handed it, whole `str`s.
    unsafe { std::str::from_utf8_unchecked(text.written()) }.to_owned()
}
