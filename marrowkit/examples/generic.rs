//! A library's error type generic over the error of another: reading typed
//! fields from a `key=value,...` record, each field parsed by its type's
//! `FromStr`. The derive bounds each implementation by what the fields
//! need, so `FieldError<E>` is an error whenever `E` is one.
//!
//! ```sh
//! cargo run --example generic
//! ```

use std::error::Error;
use std::iter;
use std::str::FromStr;

#[derive(Debug, marrowkit::Error)]
pub enum FieldError<E> {
    #[error("no field `{0}`")]
    Missing(&'static str),
    #[error("field `{name}` holds {text:?}")]
    Invalid { name: &'static str, text: String, source: E },
}

pub struct Record<'a> {
    fields: Vec<(&'a str, &'a str)>,
}

impl<'a> Record<'a> {
    #[must_use]
    pub fn new(line: &'a str) -> Self {
        let fields = line.split(',').filter_map(|field| field.split_once('=')).collect();
        Record { fields }
    }

    /// The field `name`, parsed as a `T`.
    ///
    /// # Errors
    ///
    /// When the record has no such field, or its text is no `T`.
    pub fn get<T: FromStr>(&self, name: &'static str) -> Result<T, FieldError<T::Err>> {
        let (_, text) = self.fields.iter().find(|(key, _)| *key == name).ok_or(FieldError::Missing(name))?;
        text.parse().map_err(|source| FieldError::Invalid { name, text: (*text).to_owned(), source })
    }
}

/// `?` boxes each `FieldError<E>` like any other error.
fn describe(record: &Record) -> Result<String, Box<dyn Error>> {
    // `String` parses infallibly: its `FieldError<Infallible>` is an error too.
    let name: String = record.get("name")?;
    let size: u64 = record.get("size")?;
    let mounted: bool = record.get("mounted")?;
    Ok(format!("{name}: {size} blocks, mounted: {mounted}"))
}

fn main() {
    for line in ["name=disk0,size=12,mounted=true", "name=disk1,size=12x", "size=3"] {
        match describe(&Record::new(line)) {
            Ok(text) => println!("{text}"),
            Err(error) => {
                // field `size` holds "12x": invalid digit found in string
                let chain: Vec<String> =
                    iter::successors(Some(&*error), |&cause| cause.source()).map(ToString::to_string).collect();
                println!("{}", chain.join(": "));
            }
        }
    }
}
