// A source that is no error gets one error, which says why the field is the
// source: its name, `#[source]`, `#[from]` or `transparent`.
#[derive(Debug)]
struct NotAnError;

#[derive(marrowkit::Error, Debug)]
#[error("named")]
struct Named {
    source: String,
}

#[derive(marrowkit::Error, Debug)]
#[error("marked")]
struct Marked(#[source] NotAnError);

#[derive(marrowkit::Error, Debug)]
#[error("optional")]
struct Optional {
    #[source]
    cause: Option<NotAnError>,
}

#[derive(marrowkit::Error, Debug)]
#[error("from")]
struct Converted {
    #[from]
    inner: NotAnError,
}

#[derive(marrowkit::Error, Debug)]
#[error(transparent)]
struct Forwarded(NotAnError);

// Not `Display`, though it dereferences to an error: `transparent` forwards
// `Display` too.
#[derive(Debug)]
struct Report(Box<dyn std::error::Error>);

impl std::ops::Deref for Report {
    type Target = dyn std::error::Error;

    fn deref(&self) -> &Self::Target {
        &*self.0
    }
}

#[derive(marrowkit::Error, Debug)]
#[error(transparent)]
struct ForwardedReport(Report);

#[derive(marrowkit::Error, Debug)]
enum Variants {
    #[error("named")]
    Named { source: u8 },
    #[error("optional")]
    Optional { source: Option<String> },
    #[error("from")]
    Converted(#[from] NotAnError),
    #[error(transparent)]
    Forwarded(String),
}

fn main() {}
