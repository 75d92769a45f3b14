//! What `#[derive(marrowkit::Error)]` gives an application: messages made
//! from fields, source chains, `?` conversions through `#[from]`, and
//! transparent wrappers.

use std::error::Error;
use std::io;
use std::path::PathBuf;

/// Reading a file failed; the message names the path, the I/O error is the source.
#[derive(Debug, marrowkit::Error)]
#[error("cannot read {path}")]
pub struct ReadError {
    path: PathBuf,
    #[source]
    cause: io::Error,
}

/// Everything that can go wrong with a configuration file.
#[derive(Debug, marrowkit::Error)]
pub enum ConfigError {
    #[error("no configuration file was given")]
    Missing,
    #[error(transparent)]
    Read(#[from] ReadError),
    #[error("line {line}: expected `key = value`, found {found:?}")]
    Syntax { line: usize, found: String },
    #[error("the value of `{key}` is not a number")]
    Number {
        key: String,
        #[source]
        cause: std::num::ParseIntError,
    },
}

/// The application's error: a transparent wrapper, so it shows what it wraps.
#[derive(Debug, marrowkit::Error)]
#[error(transparent)]
pub struct AppError(#[from] ConfigError);

fn read(path: &str) -> Result<String, ReadError> {
    match path {
        "app.conf" => Ok("name = demo\nport = 80x\n".to_string()),
        "broken.conf" => Ok("name demo\n".to_string()),
        _ => Err(ReadError { path: path.into(), cause: io::Error::new(io::ErrorKind::NotFound, "no such file") }),
    }
}

fn port_of(path: Option<&str>) -> Result<u16, ConfigError> {
    let text = read(path.ok_or(ConfigError::Missing)?)?;
    for (index, line) in text.lines().enumerate() {
        let (key, value) =
            line.split_once(" = ").ok_or_else(|| ConfigError::Syntax { line: index + 1, found: line.to_string() })?;
        if key == "port" {
            return value.parse().map_err(|cause| ConfigError::Number { key: key.to_string(), cause });
        }
    }
    Ok(8080)
}

fn run(path: Option<&str>) -> Result<u16, AppError> {
    Ok(port_of(path)?)
}

// Prints an error and, indented, every error in its source chain.
fn report(error: &dyn Error) {
    println!("error: {error}");
    let mut source = error.source();
    while let Some(cause) = source {
        println!("  caused by: {cause}");
        source = cause.source();
    }
}

fn main() {
    for path in [None, Some("missing.conf"), Some("broken.conf"), Some("app.conf")] {
        println!("run({path:?})");
        match run(path) {
            Ok(port) => println!("port {port}"),
            Err(error) => report(&error),
        }
        println!();
    }
}
