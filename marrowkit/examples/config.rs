//! A command-line program's error type: one variant for each way loading
//! its configuration fails, the error it stems from kept as the source, `?`
//! converting through the derived `From`, and `main` printing the chain.
//!
//! ```sh
//! cargo run --example config -- app.conf
//! ```

use std::error::Error as _;
use std::num::ParseIntError;
use std::path::{Path, PathBuf};
use std::process::ExitCode;
use std::{env, fs, io, iter};

#[derive(Debug, marrowkit::Error)]
enum ConfigError {
    #[error("cannot read {path}")]
    Read { path: PathBuf, source: io::Error },
    #[error("line {0}: expected `key = value`")]
    Syntax(usize),
    #[error("the port is not a number")]
    Port(#[from] ParseIntError),
    #[error("no `{0}` key")]
    Missing(&'static str),
}

#[derive(Debug)]
struct Config {
    host: String,
    port: u16,
}

fn load(path: &Path) -> Result<Config, ConfigError> {
    let text = fs::read_to_string(path).map_err(|source| ConfigError::Read { path: path.to_owned(), source })?;
    parse(&text)
}

fn parse(text: &str) -> Result<Config, ConfigError> {
    let (mut host, mut port) = (None, None);
    for (number, line) in (1..).zip(text.lines()) {
        let line = line.trim();
        if line.is_empty() || line.starts_with('#') {
            continue;
        }
        let (key, value) = line.split_once('=').ok_or(ConfigError::Syntax(number))?;
        match key.trim() {
            "host" => host = Some(value.trim().to_owned()),
            // `?` turns the `ParseIntError` into `ConfigError::Port`.
            "port" => port = Some(value.trim().parse()?),
            _ => {}
        }
    }
    Ok(Config { host: host.ok_or(ConfigError::Missing("host"))?, port: port.ok_or(ConfigError::Missing("port"))? })
}

fn main() -> ExitCode {
    let Some(path) = env::args_os().nth(1) else {
        eprintln!("usage: config FILE");
        return ExitCode::from(2);
    };
    match load(Path::new(&path)) {
        Ok(config) => {
            println!("{}:{}", config.host, config.port);
            ExitCode::SUCCESS
        }
        Err(error) => {
            // error: cannot read app.conf: No such file or directory (os error 2)
            eprint!("error: {error}");
            for cause in iter::successors(error.source(), |&cause| cause.source()) {
                eprint!(": {cause}");
            }
            eprintln!();
            ExitCode::FAILURE
        }
    }
}
