// Running the compilers, as many at once as cargo's jobserver allows, and
// archiving what they made.

use crate::jobserver::Slots;
use crate::tool::{Archiver, Compiler};
use std::ffi::OsString;
use std::io;
use std::path::{Path, PathBuf};
use std::process::ExitStatus;
use std::sync::{Arc, Condvar, Mutex};
use std::thread;
use std::time::Duration;

// The compilers that have exited, with their units, and the signal that one has.
type Finished = Arc<(Mutex<Vec<(PathBuf, io::Result<ExitStatus>)>>, Condvar)>;

/// Compiles each unit with its flags into an object beside it, at most
/// `jobs` at once and never more than the job slots allow, and returns the
/// objects.
pub fn compile_units(compiler: &Compiler, units: &[(&Path, &[OsString])], jobs: usize) -> Result<Vec<PathBuf>, String> {
    let slots = Slots::from_env(jobs);
    let limit = match slots {
        Slots::Jobserver(_) => jobs,
        Slots::Fixed(n) => n.min(jobs),
    }
    .max(1);
    // Each compiler is waited for on a thread of its own, which gives its
    // token back as soon as it exits, whatever this thread is doing.
    let finished: Finished = Arc::default();
    let mut pending = units.iter().peekable();
    let mut running = 0;
    let mut objects = Vec::new();
    let mut failure = None;
    loop {
        while failure.is_none() && running < limit {
            let Some(&&(unit, flags)) = pending.peek() else { break };
            // The build script's own job slot runs the first compiler.
            let token = match &slots {
                Slots::Jobserver(client) if running > 0 => match client.try_acquire() {
                    Some(token) => Some(token),
                    None => break,
                },
                _ => None,
            };
            let unit = unit.to_path_buf();
            pending.next();
            let object = unit.with_extension(compiler.object_extension());
            match compiler.compile(flags, &unit, &object).spawn() {
                Ok(mut child) => {
                    let finished = Arc::clone(&finished);
                    thread::spawn(move || {
                        let status = child.wait();
                        drop(token);
                        let (list, signal) = &*finished;
                        list.lock().unwrap_or_else(|e| e.into_inner()).push((unit, status));
                        signal.notify_one();
                    });
                    running += 1;
                    objects.push(object);
                }
                Err(e) => failure = Some(cannot_run(&compiler.tool.name(), "CXX", &e)),
            }
        }
        if running == 0 {
            break;
        }
        // While a unit waits for a token, the jobserver is looked at again
        // every few milliseconds.
        let waiting = failure.is_none() && pending.peek().is_some() && running < limit;
        let (list, signal) = &*finished;
        let mut exited = list.lock().unwrap_or_else(|e| e.into_inner());
        if exited.is_empty() {
            let wait = if waiting { Duration::from_millis(5) } else { Duration::from_secs(1) };
            exited = signal.wait_timeout(exited, wait).unwrap_or_else(|e| e.into_inner()).0;
        }
        let Some((unit, status)) = exited.pop() else { continue };
        drop(exited);
        running -= 1;
        let message = match status {
            Ok(status) if status.success() => continue,
            Ok(status) => format!("{} failed on {} ({status})", compiler.tool.name(), unit.display()),
            Err(e) => format!("waiting for {} failed: {e}", compiler.tool.name()),
        };
        failure.get_or_insert(message);
    }
    match failure {
        Some(message) => Err(message),
        None => Ok(objects),
    }
}

/// Makes the static library `library` of `objects`.
pub fn archive(archiver: &Archiver, library: &Path, objects: &[PathBuf]) -> Result<(), String> {
    let _ = std::fs::remove_file(library);
    let status =
        archiver.archive(library, objects).status().map_err(|e| cannot_run(&archiver.tool.name(), "AR", &e))?;
    if !status.success() {
        return Err(format!("{} could not make {} ({status})", archiver.tool.name(), library.display()));
    }
    Ok(())
}

fn cannot_run(tool: &str, var: &str, error: &io::Error) -> String {
    if error.kind() == io::ErrorKind::NotFound {
        format!("the C++ tool `{tool}` was not found; install a C++20 compiler (for example `apt-get install g++`) or set {var}")
    } else {
        format!("cannot run `{tool}`: {error}")
    }
}
