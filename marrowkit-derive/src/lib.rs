//! The derive behind `marrowkit::Error`. Use it through the `marrowkit`
//! crate; this crate only carries tokens to and from its C++ core.

#![cfg_attr(marrowkit_span_join, feature(proc_macro_span))]
// Where the compiler has generic member access the derive writes `provide`,
// which names unstable items; the derive vouches for its own tokens, so that
// the user's crate needs no feature gate for a backtrace field.
#![cfg_attr(error_generic_member_access, feature(allow_internal_unstable))]
#![cfg_attr(error_generic_member_access, allow(internal_features))]
// Errors are passed on by `match`: `?` instantiates `Try` and `FromResidual`
// for every `Result` type it meets, which this crate's compile time pays for.
#![allow(clippy::question_mark)]

extern crate proc_macro;

// Only where the items are kept: elsewhere its code would be compiled for
// nothing.
#[cfg(error_generic_member_access)]
mod call_site;
mod codec;
mod encode;
mod message;
mod output;

use proc_macro::TokenStream;
use std::ffi::c_void;
use std::panic::{self, AssertUnwindSafe};

extern "C" {
    // The C++ core: expands one derive input buffer and hands the output
    // buffer to `write` exactly once. Never unwinds.
    fn marrowkit_expand(
        input: *const u8,
        len: usize,
        sink: *mut c_void,
        write: unsafe extern "C" fn(sink: *mut c_void, bytes: *const u8, len: usize),
    );
}

// Derives `Error` and `Display` (and `From` for `#[from]` fields); see the
// `marrowkit` crate for the attributes it reads.
#[proc_macro_derive(Error, attributes(backtrace, error, from, source))]
#[cfg_attr(error_generic_member_access, allow_internal_unstable(error_generic_member_access))]
pub fn derive_error(input: TokenStream) -> TokenStream {
    match panic::catch_unwind(AssertUnwindSafe(|| expand(input))) {
        Ok(Ok(output)) => output,
        Ok(Err(message)) => output::internal_error(&message),
        Err(_) => output::internal_error("the derive panicked"),
    }
}

// The runtime crate's items that name unstable items of the standard
// library: kept where this crate's probe found generic member access, and
// dropped elsewhere, so that the runtime needs no build script of its own to
// ask again. Their tokens take the call-site span, so that this macro
// vouches for them as the derive does for its own. Not for use by hand.
#[doc(hidden)]
#[proc_macro]
#[cfg_attr(error_generic_member_access, allow_internal_unstable(error_generic_member_access))]
pub fn __with_generic_member_access(items: TokenStream) -> TokenStream {
    kept_items(items)
}

#[cfg(error_generic_member_access)]
fn kept_items(items: TokenStream) -> TokenStream {
    call_site::at_call_site(items)
}

#[cfg(not(error_generic_member_access))]
fn kept_items(_: TokenStream) -> TokenStream {
    TokenStream::new()
}

fn expand(input: TokenStream) -> Result<TokenStream, String> {
    let encoded = match encode::encode(input, compiler_flags()) {
        Ok(encoded) => encoded,
        Err(message) => return Err(message),
    };
    let bytes = encoded.bytes.written();
    let mut output: Vec<u8> = Vec::new();
    // SAFETY: the buffer outlives the call, `sink` points to `output`, and
    // `write_output` only reads `len` bytes from `bytes`.
    unsafe {
        marrowkit_expand(bytes.as_ptr(), bytes.len(), (&mut output as *mut Vec<u8>).cast::<c_void>(), write_output);
    }
    output::build(&output, encoded.spans)
}

unsafe extern "C" fn write_output(sink: *mut c_void, bytes: *const u8, len: usize) {
    // SAFETY: `sink` is the `Vec<u8>` that `expand` passed, and the core
    // hands over `len` readable bytes at `bytes`.
    let output = unsafe { &mut *sink.cast::<Vec<u8>>() };
    output.clear();
    if !bytes.is_null() && len > 0 {
        // A zeroed buffer and a copy: the helpers the input's encoding
        // already needs, where `extend_from_slice` would bring its own.
        let mut copy = vec![0; len];
        copy.copy_from_slice(unsafe { std::slice::from_raw_parts(bytes, len) });
        *output = copy;
    }
}

fn compiler_flags() -> u32 {
    let mut flags = 0;
    if cfg!(error_generic_member_access) {
        flags |= codec::FLAG_GENERIC_MEMBER_ACCESS;
    }
    if cfg!(marrowkit_span_join) {
        flags |= codec::FLAG_CAN_JOIN;
    }
    flags
}
