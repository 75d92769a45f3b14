// What the build scripts of marrowkit-derive and marrowkit-expand share above
// the compiler driver: cutting sources into a few unity translation units of
// similar compile cost, and compiling them into a static library that cargo
// links.
//
// Written to compile cheaply, as tool.rs says: slice patterns in place of
// slice iterators, and matches in place of `?`.
#![allow(clippy::question_mark)]

use crate::tool::{self, Archiver, BuildEnv, Compiler, Exceptions, Heat, UnitKind};
use crate::{compile, jobserver};
use std::ffi::OsString;
use std::fs;
use std::mem::ManuallyDrop;
use std::path::Path;

/// Every translation unit parses the same headers again, so a library is cut
/// into no more shares of its cost than can compile at once, and never into
/// more than this (a share that holds both cold and hot code is two units).
pub const MAX_UNITS: usize = 4;

/// How much a byte of a core layer's source costs to compile, relatively,
/// as g++ builds them: at -Og the derive's model and generators cost the
/// most per byte, the parsers (whose failures are a plain `false`) a little
/// less, and the token, quote and bridge layers, plain loops over flat
/// arrays, a third less again; cold code, at -O0, two thirds of its cost at
/// -Og.
pub fn core_weight(layer: &str, heat: Heat) -> u64 {
    let hot = match layer.as_bytes() {
        b"syntax" => 17,
        b"token" | b"quote" | b"bridge" => 12,
        _ => 18,
    };
    match heat {
        Heat::Hot => hot,
        Heat::Cold => hot * 2 / 3,
    }
}

/// The core's files that throw or catch: the one that raises a defect and
/// catches it for the entry point. It is built with exception support, in a
/// unit of its own; every other unit of the core lets exceptions pass.
const HANDLING_EXCEPTIONS: &[(&str, &str)] = &[("base", "defect.cpp")];

/// Sources to compile as unity units: the names their units include them
/// by, in order, with their compile costs and how they are compiled.
#[derive(Default)]
pub struct Sources {
    files: Vec<(String, u64, UnitKind)>,
}

impl Sources {
    /// Adds the `.cpp` files of `dir` but those in `skip`, sorted, each
    /// included as `prefix` + its name and costing its size times `weight`.
    // marrowkit-expand's build script adds its own files with it;
    // marrowkit-derive's, which includes this file too, adds only layers.
    #[allow(dead_code)]
    pub fn add_dir(
        &mut self,
        dir: &Path,
        prefix: &str,
        weight: u64,
        kind: UnitKind,
        skip: &[&str],
    ) -> Result<(), String> {
        self.add_layer_dir(dir, "", prefix, weight, kind, skip)
    }

    // `add_dir`, skipping also the files of `layer` that handle exceptions:
    // a list of their names made for each layer would be one more vector
    // type for the build script's compile. The folder is walked with `next`,
    // as a `for` loop would take it by value and drop it.
    #[allow(clippy::while_let_on_iterator)]
    fn add_layer_dir(
        &mut self,
        dir: &Path,
        layer: &str,
        prefix: &str,
        weight: u64,
        kind: UnitKind,
        skip: &[&str],
    ) -> Result<(), String> {
        let first = self.files.len();
        // The folder and its entries are never dropped, as tool.rs says of
        // commands: their drops are code of their own to compile, and the
        // few folders read stay open only until the script exits.
        let mut entries = match fs::read_dir(dir) {
            Ok(entries) => ManuallyDrop::new(entries),
            Err(e) => return Err(cannot_read(dir, &ManuallyDrop::new(e))),
        };
        while let Some(entry) = entries.next() {
            let entry = match entry {
                Ok(entry) => ManuallyDrop::new(entry),
                Err(e) => return Err(cannot_read(dir, &ManuallyDrop::new(e))),
            };
            let name = entry.file_name().to_string_lossy().into_owned();
            let mut skipped = false;
            let mut rest = skip;
            while let [file, more @ ..] = rest {
                skipped |= *file == name.as_str();
                rest = more;
            }
            let mut exceptional = HANDLING_EXCEPTIONS;
            while let [(dir, file), others @ ..] = exceptional {
                skipped |= *dir == layer && *file == name.as_str();
                exceptional = others;
            }
            if name.ends_with(".cpp") && !skipped {
                let size = match entry.metadata() {
                    Ok(metadata) => metadata.len(),
                    Err(e) => {
                        tool::let_go(e);
                        0
                    }
                };
                let name = tool::joined(&[prefix, &name]);
                // Each file goes straight to its sorted place: a slice sort's
                // or a binary search's generic code would cost the build
                // script's compile more.
                let mut at = self.files.len();
                while at > first && self.files[at - 1].0 > name {
                    at -= 1;
                }
                self.files.insert(at, (name, size * weight, kind));
            }
        }
        Ok(())
    }

    /// Adds the core's `layers` of `core_dir`, each of the given heat, and
    /// after them the files of those layers that handle exceptions.
    pub fn add_core_layers(&mut self, core_dir: &Path, layers: &[(&str, Heat)]) -> Result<(), String> {
        let mut rest = layers;
        while let [(layer, heat), more @ ..] = rest {
            rest = more;
            let (layer, heat) = (*layer, *heat);
            let kind = UnitKind { heat, exceptions: Exceptions::PassThrough };
            let weight = core_weight(layer, heat);
            let added =
                self.add_layer_dir(&core_dir.join(layer), layer, &tool::joined(&[layer, "/"]), weight, kind, &[]);
            if let Err(message) = added {
                return Err(message);
            }
        }
        let handling = UnitKind { heat: Heat::Hot, exceptions: Exceptions::Used };
        let mut exceptional = HANDLING_EXCEPTIONS;
        while let [(dir, file), others @ ..] = exceptional {
            exceptional = others;
            let (dir, file) = (*dir, *file);
            let mut rest = layers;
            while let [(layer, _), more @ ..] = rest {
                rest = more;
                if *layer == dir {
                    let weight = core_weight(dir, Heat::Hot);
                    let added = self.add_file(&core_dir.join(dir), &tool::joined(&[dir, "/"]), file, weight, handling);
                    if let Err(message) = added {
                        return Err(message);
                    }
                }
            }
        }
        Ok(())
    }

    /// Adds the file `name` of `dir`, included as `prefix` + `name`.
    fn add_file(&mut self, dir: &Path, prefix: &str, name: &str, weight: u64, kind: UnitKind) -> Result<(), String> {
        let size = match fs::metadata(dir.join(name)) {
            Ok(metadata) => metadata.len(),
            Err(e) => return Err(cannot_read(dir, &ManuallyDrop::new(e))),
        };
        self.files.push((tool::joined(&[prefix, name]), size * weight, kind));
        Ok(())
    }

    /// Writes the sources into `out_dir` as unity units named
    /// `{stem}_{index}.cpp`, runs of similar compile cost in the order added
    /// (neighbouring files share the most headers and template instances):
    /// `count` shares of the cost, each cut again where the kind of unit
    /// changes, so sources are best added grouped by kind. The units come
    /// back dearest first, the order to compile them in: a unit cut short
    /// where the kind changes then fills a gap beside the longest one.
    /// `writer` names the build script in the units' first line. Each comes
    /// as its file's name in `out_dir`, its cost and its kind: the sources'
    /// own list type, where one of paths and kinds would be one more vector
    /// type for the build script's compile.
    pub fn write_units(
        self,
        out_dir: &Path,
        stem: &str,
        count: usize,
        writer: &str,
    ) -> Result<Vec<(String, u64, UnitKind)>, String> {
        let count = if count == 0 { 1 } else { count };
        let files = &self.files;
        let mut total: u64 = 0;
        let mut rest: &[_] = files;
        while let [(_, size, _), more @ ..] = rest {
            total += size;
            rest = more;
        }
        // The units' names, costs and kinds, dearest first.
        let mut written: Vec<(String, u64, UnitKind)> = Vec::new();
        let mut next = 0;
        let mut done: u64 = 0;
        let mut index = 0;
        let mut share = 0;
        while next < files.len() {
            let kind = files[next].2;
            // Each share takes files until it reaches its part of the total.
            let goal = total * (share as u64 + 1) / count as u64;
            // A compiler too old for the core stops at the check, with one error.
            let mut text = tool::joined(&[
                "// Generated by ",
                writer,
                "'s build script.\n#include \"base/compiler.h\"\n#if MARROWKIT_COMPILER_SUPPORTED\n",
            ]);
            let mut empty = true;
            let mut cost = 0;
            let last = share + 1 == count;
            while next < files.len() {
                let (name, size, file_kind) = &files[next];
                if *file_kind != kind {
                    break;
                }
                if !empty && !last && done + size / 2 > goal {
                    share += 1;
                    break;
                }
                text.push_str("#include \"");
                text.push_str(name);
                text.push_str("\"\n");
                next += 1;
                done += size;
                cost += size;
                empty = false;
            }
            text.push_str("#endif\n");
            let name = format!("{stem}_{index}.cpp");
            let unit = out_dir.join(name.as_str());
            index += 1;
            // An unchanged unit keeps its timestamp.
            let unchanged = match fs::read_to_string(&unit) {
                Ok(old) => old == text,
                Err(e) => {
                    tool::let_go(e);
                    false
                }
            };
            if !unchanged {
                match fs::write(&unit, text.as_str()) {
                    Ok(()) => {}
                    Err(e) => {
                        let e = ManuallyDrop::new(e);
                        return Err(format!("cannot write {}: {}", unit.display(), *e));
                    }
                }
            }
            // Each unit goes in before the first that costs less: by cost,
            // dearest first, in the order written where costs tie.
            let mut at = written.len();
            while at > 0 && written[at - 1].1 < cost {
                at -= 1;
            }
            written.insert(at, (name, cost, kind));
        }
        Ok(written)
    }
}

fn cannot_read(dir: &Path, error: &std::io::Error) -> String {
    format!("cannot read {}: {error}", dir.display())
}

/// Cargo's NUM_JOBS: how many compilers this build script may run.
pub fn jobs() -> usize {
    let jobs = match tool::env_text("NUM_JOBS") {
        Some(jobs) => jobserver::decimal(&jobs),
        None => None,
    };
    match jobs {
        Some(0) | None => 1,
        Some(jobs) => jobs,
    }
}

/// Compiles `units` (files of `out_dir`, as `Sources::write_units` gives
/// them), each as its kind asks, with `include_dirs` on the
/// include path into the static library `name` in `out_dir`, at most `jobs`
/// compilers at once, and tells cargo to link it and the C++ standard library.
pub fn build_static_library(
    env: &BuildEnv,
    name: &str,
    include_dirs: &[&Path],
    units: &[(String, u64, UnitKind)],
    out_dir: &Path,
    jobs: usize,
) -> Result<(), String> {
    let compiler = Compiler::from_env(env);
    // The flags of each kind of unit, made once, in the order the units
    // first ask for them; no kind's flags are empty. One slot for each of
    // the four kinds, where a list of kinds and flags would be one more
    // vector type for the build script's compile.
    let mut kinds: [Vec<OsString>; 4] = [Vec::new(), Vec::new(), Vec::new(), Vec::new()];
    let mut rest = units;
    while let [(_, _, kind), more @ ..] = rest {
        rest = more;
        let slot = &mut kinds[kind.index()];
        if slot.is_empty() {
            *slot = tool::compile_flags(&compiler, env, include_dirs, *kind);
        }
    }
    let compiled = compile::compile_units(&compiler, out_dir, units, &kinds, jobs);
    if let Err(message) = compiled {
        return Err(message);
    }

    let library = out_dir.join(tool::library_file(env, name));
    let archived = compile::archive(&Archiver::from_env(env, &compiler), &library, out_dir, units, &compiler);
    if let Err(message) = archived {
        return Err(message);
    }
    println!("cargo:rustc-link-search=native={}\ncargo:rustc-link-lib=static={name}", out_dir.display());
    // Every kind shares the flags that choose the standard library.
    let any_flags: &[OsString] = match units.first() {
        Some((_, _, kind)) => &kinds[kind.index()],
        None => &[],
    };
    if let Some(stdlib) = tool::cxx_stdlib(env, any_flags) {
        println!("cargo:rustc-link-lib={stdlib}");
    }
    Ok(())
}

// Out of line, so that a build without tests does not parse them.
#[cfg(test)]
#[path = "library_tests.rs"]
mod tests;
