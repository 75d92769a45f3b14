// Finds out whether the compiler offers `core::error::Request`, which the
// support for `provide` needs, and says so through the
// `error_generic_member_access` cfg.

use std::env;
use std::ffi::{OsStr, OsString};
use std::fs;
use std::path::Path;
use std::process::{Command, Stdio};

const PROBE: &str = r#"
#![feature(error_generic_member_access)]
#![no_std]
pub struct Probe;
impl core::fmt::Debug for Probe {
    fn fmt(&self, _: &mut core::fmt::Formatter<'_>) -> core::fmt::Result { Ok(()) }
}
impl core::fmt::Display for Probe {
    fn fmt(&self, _: &mut core::fmt::Formatter<'_>) -> core::fmt::Result { Ok(()) }
}
impl core::error::Error for Probe {
    fn provide<'a>(&'a self, request: &mut core::error::Request<'a>) {
        request.provide_ref::<Probe>(self);
    }
}
"#;

fn main() {
    println!("cargo:rerun-if-changed=build.rs");
    println!("cargo:rerun-if-env-changed=RUSTC_BOOTSTRAP");
    println!("cargo:rustc-check-cfg=cfg(error_generic_member_access)");
    let rustc = match env::var_os("RUSTC") {
        Some(rustc) => rustc,
        None => OsString::from("rustc"),
    };
    if takes_feature_gates() && compiles(&rustc, PROBE) {
        println!("cargo:rustc-cfg=error_generic_member_access");
    }
}

// Only a nightly or development compiler, or one told to act as one, takes
// the probe's feature gate; elsewhere the probe would only fail, and is not
// run. Such a compiler also prints its unstable cfgs, which cargo hands on as
// `CARGO_CFG_` variables, so no need to ask it for its version.
// (marrowkit-derive's build script decides the same way.)
fn takes_feature_gates() -> bool {
    // The variable that tells a compiler to act as one, then the cfgs.
    let signs = [
        "RUSTC_BOOTSTRAP",
        "CARGO_CFG_FMT_DEBUG",
        "CARGO_CFG_RELOCATION_MODEL",
        "CARGO_CFG_UB_CHECKS",
        "CARGO_CFG_OVERFLOW_CHECKS",
        "CARGO_CFG_TARGET_THREAD_LOCAL",
    ];
    for name in signs {
        if env::var_os(name).is_some() {
            return true;
        }
    }
    false
}

// Whether rustc, with the flags cargo builds this crate with, accepts `code`.
fn compiles(rustc: &OsStr, code: &str) -> bool {
    let Some(out_dir) = env::var_os("OUT_DIR") else { return false };
    let dir = Path::new(&out_dir).join("probe");
    if fs::create_dir_all(&dir).is_err() {
        return false;
    }
    let source = dir.join("probe.rs");
    if fs::write(&source, code).is_err() {
        return false;
    }
    let mut cmd = Command::new(rustc);
    cmd.arg("--edition=2021")
        .arg("--crate-name=marrowkit_probe")
        .arg("--crate-type=lib")
        .arg("--emit=metadata")
        .arg("--cap-lints=allow")
        .arg("--out-dir")
        .arg(&dir);
    if let Some(target) = env::var_os("TARGET") {
        cmd.arg("--target").arg(target);
    }
    if let Ok(flags) = env::var("CARGO_ENCODED_RUSTFLAGS") {
        // Split at the separator bytes by hand: `split` would cost this
        // script's compile more.
        let bytes = flags.as_bytes();
        let (mut start, mut end) = (0, 0);
        while end <= bytes.len() {
            if end == bytes.len() || bytes[end] == 0x1f {
                if end > start {
                    cmd.arg(&flags[start..end]);
                }
                start = end + 1;
            }
            end += 1;
        }
    }
    cmd.arg(&source).stdin(Stdio::null()).stdout(Stdio::null()).stderr(Stdio::null());
    match cmd.status() {
        Ok(status) => status.success(),
        Err(_) => false,
    }
}
