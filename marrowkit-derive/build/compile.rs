// Running the compilers, as many at once as cargo's jobserver allows, and
// archiving what they made.

use crate::jobserver::Slots;
use crate::tool::{joined, succeeded, Archiver, Compiler, Tool, UnitKind};
use std::ffi::OsString;
use std::io;
use std::mem::ManuallyDrop;
use std::path::Path;
use std::process::{Child, ExitStatus};
use std::thread;
use std::time::Duration;

// Polled rather than waited for on threads of their own, which would cost
// the build script's own compile more than the few milliseconds a token may
// stay taken after its compiler has exited, or a free token may wait for the
// next unit.
const POLL_INTERVAL: Duration = Duration::from_millis(2);

// No more compilers run at once than this, more than the units the build
// scripts make, so that those running sit in an array: a vector of them
// would be one more vector type for the build script's compile.
const MAX_RUNNING: usize = 8;

/// Compiles each unit with the flags of its kind (`kinds[kind.index()]`)
/// into an object beside it, at most `jobs` at once and never more than the
/// job slots allow.
pub fn compile_units(
    compiler: &Compiler,
    dir: &Path,
    units: &[(String, u64, UnitKind)],
    kinds: &[Vec<OsString>; 4],
    jobs: usize,
) -> Result<(), String> {
    let slots = Slots::from_env(jobs);
    let limit = match slots {
        Slots::Fixed(n) if n < jobs => n,
        _ => jobs,
    };
    let limit = if limit == 0 { 1 } else { limit };
    let limit = if limit > MAX_RUNNING { MAX_RUNNING } else { limit };
    let mut running: [Option<Running>; MAX_RUNNING] = [const { None }; MAX_RUNNING];
    let mut count = 0;
    // The build script's own job slot runs a compiler whenever none of those
    // running holds it; the others each hold a token.
    let mut own_slot_free = true;
    let mut next = 0;
    let mut failure: Option<String> = None;
    loop {
        while failure.is_none() && count < limit && next < units.len() {
            let (name, _, kind) = &units[next];
            let token = match &slots {
                Slots::Jobserver(client) if !own_slot_free => match client.try_acquire() {
                    Some(token) => Some(token),
                    None => break,
                },
                _ => None,
            };
            next += 1;
            let unit = dir.join(name.as_str());
            let object = unit.with_extension(compiler.object_extension());
            match compiler.compile(&kinds[kind.index()], &unit, &object).spawn() {
                Ok(child) => {
                    let child = ManuallyDrop::new(child);
                    if token.is_none() {
                        own_slot_free = false;
                    }
                    let mut free = 0;
                    while running[free].is_some() {
                        free += 1;
                    }
                    running[free] = Some(Running { child, name: name.as_str(), token });
                    count += 1;
                }
                Err(e) => {
                    let e = ManuallyDrop::new(e);
                    give_back(&slots, token);
                    failure = Some(cannot_run(&compiler.tool, "CXX", &e));
                }
            }
        }
        if count == 0 {
            break;
        }
        let mut exited = false;
        let mut index = 0;
        while index < MAX_RUNNING {
            let Some(compile) = &mut running[index] else {
                index += 1;
                continue;
            };
            let message = match compile.child.try_wait() {
                Ok(None) => {
                    index += 1;
                    continue;
                }
                Ok(Some(status)) if status.success() => None,
                Ok(Some(status)) => Some(failed(&compiler.tool, "failed on", &dir.join(compile.name), status)),
                Err(e) => {
                    let e = ManuallyDrop::new(e);
                    Some(format!("waiting for {} failed: {}", compiler.tool.name(), *e))
                }
            };
            // Its token, if it holds one, goes back now.
            let token = compile.token;
            running[index] = None;
            count -= 1;
            if token.is_none() {
                own_slot_free = true;
            }
            give_back(&slots, token);
            exited = true;
            if failure.is_none() {
                failure = message;
            }
            index += 1;
        }
        if !exited {
            thread::sleep(POLL_INTERVAL);
        }
    }
    match failure {
        Some(message) => Err(message),
        None => Ok(()),
    }
}

// A compiler running, with its unit and the job token it holds. Its process
// is never dropped, as tool.rs says of commands: a `Child`'s drop brings the
// code of its pipes and handles, which these have none of.
struct Running<'a> {
    child: ManuallyDrop<Child>,
    name: &'a str,
    token: Option<u8>,
}

// Gives a token taken from the jobserver back to it.
fn give_back(slots: &Slots, token: Option<u8>) {
    if let (Slots::Jobserver(client), Some(token)) = (slots, token) {
        client.release(token);
    }
}

/// Makes the static library `library` of the objects compiled from `units`,
/// files of `dir`, by `compiler`.
pub fn archive(
    archiver: &Archiver,
    library: &Path,
    dir: &Path,
    units: &[(String, u64, UnitKind)],
    compiler: &Compiler,
) -> Result<(), String> {
    succeeded(std::fs::remove_file(library));
    match archiver.archive(library, dir, units, compiler.object_extension()).status() {
        Ok(status) if status.success() => Ok(()),
        Ok(status) => Err(failed(&archiver.tool, "could not make", library, status)),
        Err(e) => Err(cannot_run(&archiver.tool, "AR", &ManuallyDrop::new(e))),
    }
}

// The message for `tool` having run on `path` and ended with `status`, in
// the words of `what`.
fn failed(tool: &Tool, what: &str, path: &Path, status: ExitStatus) -> String {
    format!("{} {what} {} ({status})", tool.name(), path.display())
}

fn cannot_run(tool: &Tool, var: &str, error: &io::Error) -> String {
    let tool = tool.name();
    if error.kind() == io::ErrorKind::NotFound {
        let advice = "` was not found; install a C++20 compiler (for example `apt-get install g++`) or set ";
        joined(&["the C++ tool `", &tool, advice, var])
    } else {
        format!("cannot run `{tool}`: {error}")
    }
}
