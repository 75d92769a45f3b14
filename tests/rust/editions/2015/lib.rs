// The behaviour fixtures in an edition-2015 crate, which names the runtime
// crate the way such crates do.
#![cfg(test)]
#![deny(warnings)]

#[macro_use]
extern crate marrowkit;

include!("../fixtures.rs");

// Every attribute on a derive that `#[macro_use]` brought in.
mod through_macro_use {
    use std::backtrace::Backtrace;
    use std::error::Error as StdError;
    use std::{fmt, io, num};

    fn unreadable(path: &str, _: &io::Error, formatter: &mut fmt::Formatter) -> fmt::Result {
        write!(formatter, "cannot read {path}")
    }

    #[derive(Error, Debug)]
    enum Failure {
        #[error("line {line}: {0}", line = .1)]
        Syntax(String, usize),
        #[error(fmt = unreadable)]
        Read(&'static str, #[source] io::Error),
        #[error(transparent)]
        Io(#[from] io::Error),
        #[error("not a number")]
        Number {
            #[from]
            cause: num::ParseIntError,
            #[backtrace]
            trace: Backtrace,
        },
    }

    #[test]
    fn every_attribute() {
        let boom = || io::Error::other("boom");
        assert_eq!(Failure::Syntax("no key".into(), 3).to_string(), "line 3: no key");
        let read = Failure::Read("config", boom());
        assert_eq!(read.to_string(), "cannot read config");
        assert_eq!(read.source().map(ToString::to_string), Some("boom".to_owned()));
        assert_eq!(Failure::from(boom()).to_string(), "boom");
        let number = Failure::from("x".parse::<u8>().unwrap_err());
        assert_eq!(number.source().map(ToString::to_string), Some("invalid digit found in string".to_owned()));
    }
}
