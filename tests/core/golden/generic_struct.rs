// Type parameters in the source and in the message get inferred bounds; the
// declared where clause comes first.
#[derive(Error, Debug)]
#[error("{value:?} at {pos}")]
pub struct Located<E, P: Copy>
where
    P: Default,
{
    #[source]
    cause: Option<E>,
    value: Vec<E>,
    pos: P,
}

// A struct generic over a lifetime only: no `Self` bounds, lifetime lints on `From`.
#[derive(Error, Debug)]
#[error("bad input {text}")]
pub struct BadInput<'a> {
    text: &'a str,
    #[from]
    source: std::fmt::Error,
}

// Without a display attribute only the error implementation is made; it still
// requires `Self: Debug + Display`.
#[derive(Error, Debug)]
pub struct Bare<T> {
    value: T,
}
