// Compiles the C++ core into a static library with the system's C++ compiler,
// as a few unity translation units built in parallel, and finds out what the
// Rust compiler offers (generic member access, span joins) for the shim.
// Cutting the core into units, choosing the compiler and its flags, the
// jobserver client, and running the compilers and the archiver live in
// build/, which marrowkit-expand's build script includes too.

#[path = "build/compile.rs"]
mod compile;
#[path = "build/jobserver.rs"]
mod jobserver;
#[path = "build/library.rs"]
mod library;
#[path = "build/tool.rs"]
mod tool;

use library::Sources;
use std::env;
use std::ffi::{OsStr, OsString};
use std::fs;
use std::mem::ManuallyDrop;
use std::path::{Path, PathBuf};
use std::process::{self, Child, Command, Stdio};
use tool::{BuildEnv, Heat};

// The layers the derive needs, cold ones first, so that few units mix them;
// `lex` serves only tests and tools. Token streams, the quote engine and the
// bridge handle every token of every expansion, and build hot. The rest
// builds cold (at `-O0` in debug builds): the parsers, the derive's model and
// generators, and the containers, whose smallest members `-O0` still inlines.
// Cold, `base` and `derive` cost the expansion 1.3% more instructions than
// hot, and the C++ build a tenth less.
const LAYERS: &[(&str, Heat)] = &[
    ("syntax", Heat::Cold),
    ("base", Heat::Cold),
    ("derive", Heat::Cold),
    ("token", Heat::Hot),
    ("quote", Heat::Hot),
    ("bridge", Heat::Hot),
];

// The derive's `provide` also needs the shim to vouch for its unstable tokens.
const REQUEST_PROBE: &str = r#"
#![feature(error_generic_member_access, allow_internal_unstable)]
#![no_std]
#[allow_internal_unstable(error_generic_member_access)]
macro_rules! vouched { () => {} }
vouched!();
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

const JOIN_PROBE: &str = r#"
#![feature(proc_macro_span)]
extern crate proc_macro;
#[allow(dead_code)]
fn join(a: proc_macro::Span, b: proc_macro::Span) -> Option<proc_macro::Span> {
    a.join(b)
}
"#;

fn main() {
    // One print for the fixed lines: each `println!` is code of its own.
    println!(
        "cargo:rerun-if-changed=build.rs\n\
         cargo:rerun-if-changed=build\n\
         cargo:rerun-if-changed=core\n\
         cargo:rerun-if-env-changed=RUSTC_BOOTSTRAP"
    );

    let manifest_dir = PathBuf::from(env::var_os("CARGO_MANIFEST_DIR").expect("cargo sets CARGO_MANIFEST_DIR"));
    let out_dir = PathBuf::from(env::var_os("OUT_DIR").expect("cargo sets OUT_DIR"));
    let core_dir = manifest_dir.join("core");

    // The probes are short rustc runs; they overlap with the C++ build.
    let rustc = match env::var_os("RUSTC") {
        Some(rustc) => rustc,
        None => OsString::from("rustc"),
    };
    let (mut request, mut join) = (None, None);
    if takes_feature_gates(&|name| env::var_os(name).is_some()) {
        request = start_probe(&rustc, &out_dir, "request", "lib", REQUEST_PROBE);
        join = start_probe(&rustc, &out_dir, "join", "proc-macro", JOIN_PROBE);
    }
    // The shim's `codec::wire`: the core's list of tags and flags, which lexes
    // as Rust, as the argument of the macro that makes constants of its rows.
    // Should either file fail, so does the C++ build, which includes the list
    // and writes its units beside this one.
    let wire_def = core_dir.join("bridge").join("wire.def");
    match fs::read_to_string(&wire_def) {
        Ok(rows) => {
            let wire_rows = out_dir.join("wire.rs");
            let text = tool::joined(&["wire_rows! {\n", &rows, "}\n"]);
            tool::succeeded(fs::write(&wire_rows, text.as_str()));
        }
        Err(error) => tool::let_go(error),
    }
    let built = build_core(&core_dir, &out_dir);
    let request = passed(request);
    let join = passed(join);

    println!(
        "cargo:rustc-check-cfg=cfg(error_generic_member_access)\n\
         cargo:rustc-check-cfg=cfg(marrowkit_span_join)"
    );
    if request {
        println!("cargo:rustc-cfg=error_generic_member_access");
    }
    if join {
        println!("cargo:rustc-cfg=marrowkit_span_join");
    }

    if let Err(message) = built {
        eprintln!("\nerror: marrowkit-derive could not build its C++ core: {message}\n");
        process::exit(1);
    }
}

// Only a nightly or development compiler, or one told to act as one, takes
// the probes' feature gates; elsewhere they would only fail, and are not run.
// Such a compiler also prints its unstable cfgs, which cargo hands on as
// `CARGO_CFG_` variables: a look at those spares asking the compiler for its
// version before the C++ can start. Some are printed always, some only in
// some builds; the probes still check what the compiler really offers.
const UNSTABLE_CFGS: &[&str] = &[
    "CARGO_CFG_FMT_DEBUG",
    "CARGO_CFG_RELOCATION_MODEL",
    "CARGO_CFG_UB_CHECKS",
    "CARGO_CFG_OVERFLOW_CHECKS",
    "CARGO_CFG_TARGET_THREAD_LOCAL",
];

fn takes_feature_gates(is_set: &dyn Fn(&str) -> bool) -> bool {
    if is_set("RUSTC_BOOTSTRAP") {
        return true;
    }
    let mut rest = UNSTABLE_CFGS;
    while let [name, more @ ..] = rest {
        if is_set(name) {
            return true;
        }
        rest = more;
    }
    false
}

// Starts rustc, with the flags cargo builds this crate with, on `code`.
fn start_probe(rustc: &OsStr, out_dir: &Path, name: &str, crate_type: &str, code: &str) -> Option<ManuallyDrop<Child>> {
    let dir = out_dir.join(tool::joined(&["probe-", name]));
    let source = dir.join("probe.rs");
    if !tool::succeeded(fs::create_dir_all(&dir)) || !tool::succeeded(fs::write(&source, code)) {
        return None;
    }
    // Neither the command nor its process is dropped, as tool.rs says of
    // its commands.
    let mut cmd = ManuallyDrop::new(Command::new(rustc));
    cmd.arg("--edition=2021")
        .arg(tool::joined(&["--crate-name=marrowkit_probe_", name]))
        .arg(tool::joined(&["--crate-type=", crate_type]))
        .arg("--emit=metadata")
        .arg("--cap-lints=allow")
        .arg("--out-dir")
        .arg(&dir);
    // Generated code is compiled for the target; the shim itself for the host.
    if crate_type == "lib" {
        if let Some(target) = env::var_os("TARGET") {
            cmd.arg("--target").arg(target);
        }
    }
    if let Some(flags) = tool::env_text("CARGO_ENCODED_RUSTFLAGS") {
        tool::for_each_item(&flags, 0x1f, &mut |flag| {
            if !flag.is_empty() {
                cmd.arg(flag);
            }
        });
    }
    cmd.arg(&source).stdin(Stdio::null()).stdout(Stdio::null()).stderr(Stdio::null());
    match cmd.spawn() {
        Ok(child) => Some(ManuallyDrop::new(child)),
        Err(error) => {
            tool::let_go(error);
            None
        }
    }
}

// Whether the probe, if it was run, found that rustc accepted its code.
fn passed(probe: Option<ManuallyDrop<Child>>) -> bool {
    let Some(mut probe) = probe else { return false };
    match probe.wait() {
        Ok(status) => status.success(),
        Err(error) => {
            tool::let_go(error);
            false
        }
    }
}

#[allow(clippy::question_mark)]
fn build_core(core_dir: &Path, out_dir: &Path) -> Result<(), String> {
    let jobs = library::jobs();
    let mut sources = Sources::default();
    // Matches in place of `?`, which brings two instances for each type it is
    // used on.
    if let Err(message) = sources.add_core_layers(core_dir, LAYERS) {
        return Err(message);
    }
    let count = if jobs < library::MAX_UNITS { jobs } else { library::MAX_UNITS };
    let units = match sources.write_units(out_dir, "unity", count, "marrowkit-derive") {
        Ok(units) => units,
        Err(message) => return Err(message),
    };
    library::build_static_library(&BuildEnv::from_cargo(), "marrowkit_core", &[core_dir], &units, out_dir, jobs)
}

// Out of line, so that a build without tests does not parse them.
#[cfg(test)]
#[path = "build/build_tests.rs"]
mod tests;
