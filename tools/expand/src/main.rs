//! marrowkit-expand: what `#[derive(marrowkit::Error)]` generates for the
//! types of a Rust file, where its tokens point, and what the derive's error
//! messages mean. The program is C++ (the files beside this folder, over
//! marrowkit's core, built by build.rs); this `main` hands it the arguments
//! and exits with its status, as the C++ build's `main` does.

use std::ffi::{c_char, c_int, CString, OsString};
use std::process;

extern "C" {
    // The tool's C entry (cli.h): a C `main`'s arguments in, the exit status out.
    fn marrowkit_expand_main(argc: c_int, argv: *mut *mut c_char) -> c_int;
}

fn main() {
    let mut args = Vec::new();
    for arg in std::env::args_os() {
        match CString::new(os_bytes(arg)) {
            Ok(arg) => args.push(arg),
            Err(_) => {
                eprintln!("marrowkit-expand: an argument holds a NUL character");
                process::exit(2);
            }
        }
    }
    let Ok(argc) = c_int::try_from(args.len()) else {
        eprintln!("marrowkit-expand: too many arguments");
        process::exit(2);
    };
    // C's `argv`: the arguments, then a null pointer; `args` outlives the call.
    let mut argv: Vec<*mut c_char> = args.iter().map(|arg| arg.as_ptr().cast_mut()).collect();
    argv.push(std::ptr::null_mut());
    // SAFETY: `argv` holds `argc` NUL-terminated strings and a null pointer,
    // all alive until the call returns; the tool only reads them.
    let status = unsafe { marrowkit_expand_main(argc, argv.as_mut_ptr()) };
    // `exit` runs the C++ side's static destructors, which flush its output.
    process::exit(status);
}

// An argument's bytes as a C `main` would get them: as they are on Unix,
// UTF-8 elsewhere.
#[cfg(unix)]
fn os_bytes(arg: OsString) -> Vec<u8> {
    std::os::unix::ffi::OsStringExt::into_vec(arg)
}

#[cfg(not(unix))]
fn os_bytes(arg: OsString) -> Vec<u8> {
    arg.to_string_lossy().into_owned().into_bytes()
}
