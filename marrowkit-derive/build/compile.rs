// Running the compilers, as many at once as cargo's jobserver allows, and
// archiving what they made.

use crate::jobserver::{Slots, Token};
use crate::tool::{Archiver, Compiler};
use std::ffi::OsString;
use std::io;
use std::path::{Path, PathBuf};
use std::process::Child;
use std::thread;
use std::time::Duration;

/// Compiles each unit with its flags into an object beside it, at most
/// `jobs` at once and never more than the job slots allow, and returns the
/// objects.
pub fn compile_units(compiler: &Compiler, units: &[(&Path, &[OsString])], jobs: usize) -> Result<Vec<PathBuf>, String> {
    let slots = Slots::from_env(jobs);
    let limit = match slots {
        Slots::Fixed(n) if n < jobs => n,
        _ => jobs,
    };
    let limit = if limit == 0 { 1 } else { limit };
    let mut running: Vec<Running> = Vec::new();
    let mut next = 0;
    let mut objects = Vec::new();
    let mut failure: Option<String> = None;
    loop {
        while failure.is_none() && running.len() < limit && next < units.len() {
            let (unit, flags) = units[next];
            // The build script's own job slot runs a compiler whenever none
            // of those running holds it; the others each hold a token.
            let mut own_slot_taken = false;
            for compiler in &running {
                own_slot_taken |= compiler.token.is_none();
            }
            let token = match &slots {
                Slots::Jobserver(client) if own_slot_taken => match client.try_acquire() {
                    Some(token) => Some(token),
                    None => break,
                },
                _ => None,
            };
            next += 1;
            let object = unit.with_extension(compiler.object_extension());
            match compiler.compile(flags, unit, &object).spawn() {
                Ok(child) => {
                    running.push(Running { child, unit, token });
                    objects.push(object);
                }
                Err(e) => failure = Some(cannot_run(&compiler.tool.name(), "CXX", &e)),
            }
        }
        if running.is_empty() {
            break;
        }
        // Polled rather than waited for on threads of their own, which would
        // cost the build script's own compile more than the few milliseconds
        // a token may stay taken after its compiler has exited, or a free
        // token may wait for the next unit.
        let mut exited = false;
        let mut index = 0;
        while index < running.len() {
            let message = match running[index].child.try_wait() {
                Ok(None) => {
                    index += 1;
                    continue;
                }
                Ok(Some(status)) if status.success() => None,
                Ok(Some(status)) => {
                    Some(format!("{} failed on {} ({status})", compiler.tool.name(), running[index].unit.display()))
                }
                Err(e) => Some(format!("waiting for {} failed: {e}", compiler.tool.name())),
            };
            // Its token, if it holds one, goes back now.
            running.swap_remove(index);
            exited = true;
            if failure.is_none() {
                failure = message;
            }
        }
        if !exited {
            thread::sleep(Duration::from_millis(2));
        }
    }
    match failure {
        Some(message) => Err(message),
        None => Ok(objects),
    }
}

// A compiler running, with its unit and the job token it holds.
struct Running<'a> {
    child: Child,
    unit: &'a Path,
    token: Option<Token<'a>>,
}

/// Makes the static library `library` of `objects`.
pub fn archive(archiver: &Archiver, library: &Path, objects: &[PathBuf]) -> Result<(), String> {
    let _ = std::fs::remove_file(library);
    match archiver.archive(library, objects).status() {
        Ok(status) if status.success() => Ok(()),
        Ok(status) => Err(format!("{} could not make {} ({status})", archiver.tool.name(), library.display())),
        Err(e) => Err(cannot_run(&archiver.tool.name(), "AR", &e)),
    }
}

fn cannot_run(tool: &str, var: &str, error: &io::Error) -> String {
    if error.kind() == io::ErrorKind::NotFound {
        format!("the C++ tool `{tool}` was not found; install a C++20 compiler (for example `apt-get install g++`) or set {var}")
    } else {
        format!("cannot run `{tool}`: {error}")
    }
}
