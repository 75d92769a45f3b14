// Compiles the C++ core into a static library with the system's C++ compiler,
// one unity translation unit per layer, in parallel, and finds out what the
// Rust compiler offers (generic member access, span joins) for the shim.

use std::collections::VecDeque;
use std::env;
use std::ffi::OsString;
use std::fs;
use std::io;
use std::path::{Path, PathBuf};
use std::process::{self, Child, Command, Stdio};

// The layers the derive needs, in build order; `lex` serves only tests and tools.
const LAYERS: &[&str] = &["token", "syntax", "quote", "derive", "bridge"];
// The derive layer is the largest; it is split into this many translation
// units of similar size so that it does not hold up the parallel build.
const DERIVE_UNITS: usize = 3;

const REQUEST_PROBE: &str = r#"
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

const JOIN_PROBE: &str = r#"
#![feature(proc_macro_span)]
extern crate proc_macro;
#[allow(dead_code)]
fn join(a: proc_macro::Span, b: proc_macro::Span) -> Option<proc_macro::Span> {
    a.join(b)
}
"#;

fn main() {
    let manifest_dir = PathBuf::from(env::var_os("CARGO_MANIFEST_DIR").expect("cargo sets CARGO_MANIFEST_DIR"));
    let out_dir = PathBuf::from(env::var_os("OUT_DIR").expect("cargo sets OUT_DIR"));
    let core_dir = manifest_dir.join("core");

    println!("cargo:rerun-if-changed=build.rs");
    println!("cargo:rerun-if-changed=core");
    for var in ["CXX", "CXXFLAGS", "AR", "RUSTC_BOOTSTRAP"] {
        println!("cargo:rerun-if-env-changed={var}");
    }

    println!("cargo:rustc-check-cfg=cfg(error_generic_member_access)");
    println!("cargo:rustc-check-cfg=cfg(marrowkit_span_join)");
    if rustc_accepts(&out_dir, "request", "lib", REQUEST_PROBE) {
        println!("cargo:rustc-cfg=error_generic_member_access");
    }
    if rustc_accepts(&out_dir, "join", "proc-macro", JOIN_PROBE) {
        println!("cargo:rustc-cfg=marrowkit_span_join");
    }

    if let Err(message) = build_core(&core_dir, &out_dir) {
        eprintln!("\nerror: marrowkit-derive could not build its C++ core: {message}\n");
        process::exit(1);
    }
}

// Whether rustc, with the flags cargo builds this crate with, accepts `code`.
fn rustc_accepts(out_dir: &Path, name: &str, crate_type: &str, code: &str) -> bool {
    let rustc: OsString = env::var_os("RUSTC").unwrap_or_else(|| "rustc".into());
    let dir = out_dir.join(format!("probe-{name}"));
    let source = dir.join("probe.rs");
    if fs::create_dir_all(&dir).is_err() || fs::write(&source, code).is_err() {
        return false;
    }
    let mut cmd = Command::new(rustc);
    cmd.arg("--edition=2021")
        .arg(format!("--crate-name=marrowkit_probe_{name}"))
        .arg(format!("--crate-type={crate_type}"))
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
    if let Ok(flags) = env::var("CARGO_ENCODED_RUSTFLAGS") {
        cmd.args(flags.split('\x1f').filter(|flag| !flag.is_empty()));
    }
    cmd.arg(&source).stdin(Stdio::null()).stdout(Stdio::null()).stderr(Stdio::null());
    cmd.status().map(|status| status.success()).unwrap_or(false)
}

fn build_core(core_dir: &Path, out_dir: &Path) -> Result<(), String> {
    let units = write_unity_units(core_dir, out_dir)?;
    let (cxx, mut flags) = tool_command("CXX", "c++");
    flags.extend(compiler_flags(core_dir));

    let jobs = env::var("NUM_JOBS").ok().and_then(|n| n.parse::<usize>().ok()).unwrap_or(1).max(1);
    let mut pending: VecDeque<&PathBuf> = units.iter().collect();
    let mut running: Vec<(Child, &PathBuf)> = Vec::new();
    let mut objects = Vec::new();
    let mut failure = None;
    while failure.is_none() && (!pending.is_empty() || !running.is_empty()) {
        while running.len() < jobs {
            let Some(unit) = pending.pop_front() else { break };
            let object = unit.with_extension("o");
            let child = Command::new(&cxx)
                .args(&flags)
                .arg("-c")
                .arg(unit)
                .arg("-o")
                .arg(&object)
                .stdin(Stdio::null())
                .spawn()
                .map_err(|e| missing_tool(&cxx, "CXX", &e))?;
            objects.push(object);
            running.push((child, unit));
        }
        let (mut child, unit) = running.remove(0);
        match child.wait() {
            Ok(status) if status.success() => {}
            Ok(status) => failure = Some(format!("{} failed on {} ({status})", show(&cxx), unit.display())),
            Err(e) => failure = Some(format!("waiting for {} failed: {e}", show(&cxx))),
        }
    }
    for (mut child, _) in running {
        let _ = child.wait();
    }
    if let Some(message) = failure {
        return Err(message);
    }

    let (ar, ar_flags) = tool_command("AR", "ar");
    let library = out_dir.join("libmarrowkit_core.a");
    let _ = fs::remove_file(&library);
    let status = Command::new(&ar)
        .args(&ar_flags)
        .arg("crs")
        .arg(&library)
        .args(&objects)
        .stdin(Stdio::null())
        .status()
        .map_err(|e| missing_tool(&ar, "AR", &e))?;
    if !status.success() {
        return Err(format!("{} could not make {} ({status})", show(&ar), library.display()));
    }

    println!("cargo:rustc-link-search=native={}", out_dir.display());
    println!("cargo:rustc-link-lib=static=marrowkit_core");
    println!("cargo:rustc-link-lib={}", cxx_runtime(&flags));
    Ok(())
}

// Writes the unity translation units into `out_dir`, each including the
// `.cpp` files of one layer (or of one share of the derive layer).
fn write_unity_units(core_dir: &Path, out_dir: &Path) -> Result<Vec<PathBuf>, String> {
    let mut units = Vec::new();
    for layer in LAYERS {
        let dir = core_dir.join(layer);
        let mut sources: Vec<(String, u64)> = Vec::new();
        let entries = fs::read_dir(&dir).map_err(|e| format!("cannot read {}: {e}", dir.display()))?;
        for entry in entries {
            let entry = entry.map_err(|e| format!("cannot read {}: {e}", dir.display()))?;
            let name = entry.file_name().to_string_lossy().into_owned();
            if name.ends_with(".cpp") {
                let size = entry.metadata().map(|m| m.len()).unwrap_or(0);
                sources.push((name, size));
            }
        }
        sources.sort();
        let groups = if *layer == "derive" { split_by_size(sources, DERIVE_UNITS) } else { vec![sources] };
        for (index, group) in groups.into_iter().enumerate() {
            if group.is_empty() {
                continue;
            }
            let mut text = String::from("// Generated by marrowkit-derive's build script.\n");
            for (name, _) in &group {
                text.push_str(&format!("#include \"{layer}/{name}\"\n"));
            }
            let unit = out_dir.join(format!("unity_{layer}_{index}.cpp"));
            // Rewriting an unchanged file would only cost a rebuild of nothing; keep it cheap anyway.
            if fs::read_to_string(&unit).ok().as_deref() != Some(text.as_str()) {
                fs::write(&unit, &text).map_err(|e| format!("cannot write {}: {e}", unit.display()))?;
            }
            units.push(unit);
        }
    }
    // Largest first, so that the longest compile starts at once.
    units.sort_by_key(|unit| std::cmp::Reverse(unit_size(core_dir, unit)));
    Ok(units)
}

// Splits files into `count` groups of similar total size, keeping each
// group's files in name order.
fn split_by_size(mut files: Vec<(String, u64)>, count: usize) -> Vec<Vec<(String, u64)>> {
    files.sort_by_key(|(_, size)| std::cmp::Reverse(*size));
    let mut groups: Vec<(u64, Vec<(String, u64)>)> = (0..count).map(|_| (0, Vec::new())).collect();
    for file in files {
        let lightest = groups.iter_mut().min_by_key(|(total, _)| *total).expect("count > 0");
        lightest.0 += file.1;
        lightest.1.push(file);
    }
    groups
        .into_iter()
        .map(|(_, mut group)| {
            group.sort();
            group
        })
        .collect()
}

fn unit_size(core_dir: &Path, unit: &Path) -> u64 {
    let text = fs::read_to_string(unit).unwrap_or_default();
    text.lines()
        .filter_map(|line| line.strip_prefix("#include \"")?.strip_suffix('"'))
        .map(|path| fs::metadata(core_dir.join(path)).map(|m| m.len()).unwrap_or(0))
        .sum()
}

fn compiler_flags(core_dir: &Path) -> Vec<OsString> {
    let mut flags: Vec<OsString> = vec!["-std=c++20".into(), "-fPIC".into()];
    let mut include = OsString::from("-I");
    include.push(core_dir);
    flags.push(include);
    let opt = match env::var("OPT_LEVEL").as_deref() {
        Ok("0") | Err(_) => "-O0",
        Ok("1") => "-O1",
        Ok("2") => "-O2",
        Ok("s") | Ok("z") => "-Os",
        Ok(_) => "-O3",
    };
    flags.push(opt.into());
    match env::var("DEBUG").as_deref() {
        Ok("true") | Ok("2") | Ok("full") => flags.push("-g".into()),
        Ok("1") | Ok("limited") | Ok("line-tables-only") | Ok("line-directives-only") => flags.push("-g1".into()),
        _ => {}
    }
    if env::var("PROFILE").as_deref() == Ok("release") {
        flags.push("-DNDEBUG".into());
    }
    if let Ok(extra) = env::var("CXXFLAGS") {
        flags.extend(extra.split_whitespace().map(OsString::from));
    }
    flags
}

// A tool named by an environment variable, which may carry arguments of its
// own (`CXX="ccache g++"`), or the default.
fn tool_command(var: &str, default: &str) -> (OsString, Vec<OsString>) {
    let value = env::var(var).ok().filter(|v| !v.trim().is_empty()).unwrap_or_else(|| default.to_string());
    let mut words = value.split_whitespace().map(OsString::from);
    let program = words.next().unwrap_or_else(|| default.into());
    (program, words.collect())
}

// The C++ standard library to link: libc++ where it is the platform's or
// where the compiler flags ask for it, else libstdc++.
fn cxx_runtime(flags: &[OsString]) -> &'static str {
    let target = env::var("TARGET").unwrap_or_default();
    let wants_libcxx = flags.iter().any(|flag| flag == "-stdlib=libc++");
    if target.contains("apple") || target.contains("freebsd") || target.contains("openbsd") || wants_libcxx {
        "c++"
    } else {
        "stdc++"
    }
}

fn missing_tool(tool: &OsString, var: &str, error: &io::Error) -> String {
    if error.kind() == io::ErrorKind::NotFound {
        format!(
            "the C++ tool `{}` was not found; install a C++20 compiler (for example `apt-get install g++`) or set {var}",
            show(tool)
        )
    } else {
        format!("cannot run `{}`: {error}", show(tool))
    }
}

fn show(tool: &OsString) -> String {
    tool.to_string_lossy().into_owned()
}
