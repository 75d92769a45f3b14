// Compiles the C++ core into a static library with the system's C++ compiler,
// as a few unity translation units built in parallel, and finds out what the
// Rust compiler offers (generic member access, span joins) for the shim.

use std::env;
use std::ffi::OsString;
use std::fs::{self, File};
use std::io::{self, Read, Write};
use std::path::{Path, PathBuf};
use std::process::{self, Child, Command, Stdio};
use std::thread;
use std::time::Duration;

// The layers the derive needs, in build order; `lex` serves only tests and tools.
const LAYERS: &[&str] = &["token", "syntax", "quote", "derive", "bridge"];
// Every translation unit parses the same standard headers again (most of a
// unit's cost), so the core is cut into no more units than can run at once,
// and never into more than this.
const MAX_UNITS: usize = 4;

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
    let manifest_dir = PathBuf::from(env::var_os("CARGO_MANIFEST_DIR").expect("cargo sets CARGO_MANIFEST_DIR"));
    let out_dir = PathBuf::from(env::var_os("OUT_DIR").expect("cargo sets OUT_DIR"));
    let core_dir = manifest_dir.join("core");

    println!("cargo:rerun-if-changed=build.rs");
    println!("cargo:rerun-if-changed=core");
    for var in ["CXX", "CXXFLAGS", "AR", "RUSTC_BOOTSTRAP"] {
        println!("cargo:rerun-if-env-changed={var}");
    }

    // The probes are short rustc runs; they overlap with the C++ build.
    let probes = {
        let out_dir = out_dir.clone();
        thread::spawn(move || {
            (
                rustc_accepts(&out_dir, "request", "lib", REQUEST_PROBE),
                rustc_accepts(&out_dir, "join", "proc-macro", JOIN_PROBE),
            )
        })
    };
    let built = build_core(&core_dir, &out_dir);
    let (request, join) = probes.join().unwrap_or((false, false));

    println!("cargo:rustc-check-cfg=cfg(error_generic_member_access)");
    println!("cargo:rustc-check-cfg=cfg(marrowkit_span_join)");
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
    let jobs = env::var("NUM_JOBS").ok().and_then(|n| n.parse::<usize>().ok()).unwrap_or(1).max(1);
    let units = write_unity_units(core_dir, out_dir, jobs.min(MAX_UNITS))?;
    let (cxx, mut flags) = tool_command("CXX", "c++");
    let is_clang = Command::new(&cxx)
        .args(&flags)
        .arg("--version")
        .stdin(Stdio::null())
        .stderr(Stdio::null())
        .output()
        .is_ok_and(|out| String::from_utf8_lossy(&out.stdout).contains("clang"));
    flags.extend(compiler_flags(core_dir, is_clang));

    // The build script holds one job slot of its own; each further compiler
    // runs on a token from cargo's jobserver, or, without one, up to NUM_JOBS.
    let mut jobserver = Jobserver::from_env();
    let mut pending = units.iter();
    let mut running: Vec<(Child, &PathBuf, Option<u8>)> = Vec::new();
    let mut objects = Vec::new();
    let mut failure = None;
    loop {
        while failure.is_none() && running.len() < jobs && pending.len() > 0 {
            let token = if running.is_empty() {
                None
            } else {
                match jobserver.as_mut() {
                    Some(server) => match server.try_acquire() {
                        Some(token) => Some(token),
                        None => break,
                    },
                    None => None,
                }
            };
            let Some(unit) = pending.next() else { break };
            let object = unit.with_extension("o");
            let spawned = Command::new(&cxx)
                .args(&flags)
                .arg("-c")
                .arg(unit)
                .arg("-o")
                .arg(&object)
                .stdin(Stdio::null())
                .spawn();
            match spawned {
                Ok(child) => running.push((child, unit, token)),
                Err(e) => {
                    release(&mut jobserver, token);
                    failure = Some(missing_tool(&cxx, "CXX", &e));
                    break;
                }
            }
            objects.push(object);
        }
        if running.is_empty() {
            break;
        }
        let mut finished = None;
        for (index, (child, unit, _)) in running.iter_mut().enumerate() {
            match child.try_wait() {
                Ok(None) => {}
                Ok(Some(status)) => {
                    if !status.success() && failure.is_none() {
                        failure = Some(format!("{} failed on {} ({status})", show(&cxx), unit.display()));
                    }
                    finished = Some(index);
                    break;
                }
                Err(e) => {
                    failure.get_or_insert_with(|| format!("waiting for {} failed: {e}", show(&cxx)));
                    let _ = child.wait();
                    finished = Some(index);
                    break;
                }
            }
        }
        match finished {
            Some(index) => {
                let (_, _, token) = running.remove(index);
                release(&mut jobserver, token);
            }
            None => thread::sleep(Duration::from_millis(5)),
        }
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

fn release(jobserver: &mut Option<Jobserver>, token: Option<u8>) {
    if let (Some(server), Some(token)) = (jobserver.as_mut(), token) {
        server.release(token);
    }
}

// The client side of the GNU make jobserver that cargo hands to build scripts
// in CARGO_MAKEFLAGS: a pipe (or named FIFO) holding one byte per free job
// slot. Tokens are taken without blocking, so a busy build only means fewer
// compilers at once. Only where the pipe can be opened anew without touching
// cargo's own descriptors (Linux's /proc); elsewhere NUM_JOBS alone counts.
struct Jobserver {
    read: File,
    write: File,
}

impl Jobserver {
    fn from_env() -> Option<Jobserver> {
        if !cfg!(target_os = "linux") {
            return None;
        }
        let flags = env::var("CARGO_MAKEFLAGS").ok()?;
        let auth = flags
            .split_whitespace()
            .rev()
            .find_map(|flag| flag.strip_prefix("--jobserver-auth=").or_else(|| flag.strip_prefix("--jobserver-fds=")))?;
        let (read, write) = match auth.strip_prefix("fifo:") {
            Some(path) => (PathBuf::from(path), PathBuf::from(path)),
            None => {
                let (r, w) = auth.split_once(',')?;
                let (r, w) = (r.parse::<u32>().ok()?, w.parse::<u32>().ok()?);
                (PathBuf::from(format!("/proc/self/fd/{r}")), PathBuf::from(format!("/proc/self/fd/{w}")))
            }
        };
        // Something else may have the descriptor numbers; only a pipe will do.
        use std::os::unix::fs::{FileTypeExt, OpenOptionsExt};
        if !fs::metadata(&read).ok()?.file_type().is_fifo() {
            return None;
        }
        const O_NONBLOCK: i32 = 0o4000;
        let read = fs::OpenOptions::new().read(true).custom_flags(O_NONBLOCK).open(&read).ok()?;
        let write = fs::OpenOptions::new().write(true).open(&write).ok()?;
        Some(Jobserver { read, write })
    }

    fn try_acquire(&mut self) -> Option<u8> {
        let mut byte = [0u8; 1];
        match self.read.read(&mut byte) {
            Ok(1) => Some(byte[0]),
            _ => None,
        }
    }

    fn release(&mut self, token: u8) {
        let _ = self.write.write_all(&[token]);
    }
}

// Writes the unity translation units into `out_dir`: the `.cpp` files of all
// layers in build order, cut into `count` runs of similar size. Neighbouring
// files share the most headers and template instances.
fn write_unity_units(core_dir: &Path, out_dir: &Path, count: usize) -> Result<Vec<PathBuf>, String> {
    let mut sources: Vec<(String, u64)> = Vec::new();
    for layer in LAYERS {
        let dir = core_dir.join(layer);
        let mut files: Vec<(String, u64)> = Vec::new();
        let entries = fs::read_dir(&dir).map_err(|e| format!("cannot read {}: {e}", dir.display()))?;
        for entry in entries {
            let entry = entry.map_err(|e| format!("cannot read {}: {e}", dir.display()))?;
            let name = entry.file_name().to_string_lossy().into_owned();
            if name.ends_with(".cpp") {
                let size = entry.metadata().map(|m| m.len()).unwrap_or(0);
                files.push((format!("{layer}/{name}"), size));
            }
        }
        files.sort();
        sources.extend(files);
    }
    let total: u64 = sources.iter().map(|(_, size)| size).sum();
    let mut units = Vec::new();
    let mut files = sources.into_iter().peekable();
    let mut done: u64 = 0;
    for index in 0..count {
        // Each unit takes files until it reaches its share of the total.
        let goal = total * (index as u64 + 1) / count as u64;
        let mut text = String::from("// Generated by marrowkit-derive's build script.\n");
        let mut empty = true;
        while let Some((_, size)) = files.peek() {
            let last = index + 1 == count;
            if !empty && !last && done + size / 2 > goal {
                break;
            }
            let (name, size) = files.next().expect("peeked");
            text.push_str(&format!("#include \"{name}\"\n"));
            done += size;
            empty = false;
        }
        if empty {
            continue;
        }
        let unit = out_dir.join(format!("unity_{index}.cpp"));
        // An unchanged unit keeps its timestamp.
        if fs::read_to_string(&unit).ok().as_deref() != Some(text.as_str()) {
            fs::write(&unit, &text).map_err(|e| format!("cannot write {}: {e}", unit.display()))?;
        }
        units.push(unit);
    }
    Ok(units)
}

fn compiler_flags(core_dir: &Path, is_clang: bool) -> Vec<OsString> {
    let mut flags: Vec<OsString> = vec!["-std=c++20".into(), "-fPIC".into()];
    let mut include = OsString::from("-I");
    include.push(core_dir);
    flags.push(include);
    // The core's tests build it with every code template checked at compile
    // time; here that constant evaluation would only cost build time.
    flags.push("-DMARROWKIT_TEMPLATES_CHECKED".into());
    // Debug builds get -Og from g++ with its inlining of small functions
    // back, and early inlining as generous as at -O2 (else even a vector's
    // `back()` stays a call): that compiles as fast as -O0 (slightly faster:
    // less code to emit), and the core then runs more than ten times faster,
    // which every expansion pays for. Clang's -Og is its -O1, which doubles
    // the build.
    let opt: &[&str] = match env::var("OPT_LEVEL").as_deref() {
        Ok("0") | Err(_) if is_clang => &["-O0"],
        Ok("0") | Err(_) => &[
            "-Og",
            "-finline-small-functions",
            "-finline-functions-called-once",
            "--param=early-inlining-insns=14",
        ],
        Ok("1") => &["-O1"],
        Ok("2") => &["-O2"],
        Ok("s") | Ok("z") => &["-Os"],
        Ok(_) => &["-O3"],
    };
    flags.extend(opt.iter().map(OsString::from));
    // No debug info, whatever the profile asks for: even line tables cost a
    // twentieth of the build, and the core is debugged through its CMake
    // build (or with `CXXFLAGS=-g`, which comes later and wins).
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
