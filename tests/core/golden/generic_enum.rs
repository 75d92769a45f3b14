// A generic enum: source bounds from the source arms, display bounds from the
// formatted fields, then the `Self` bounds.
#[derive(Error, Debug)]
pub enum Outcome<'a, E, T: Clone>
where
    T: Default,
{
    #[error("value {0:?} rejected")]
    Rejected(T),
    #[error("failed")]
    Failed(#[from] E),
    #[error(transparent)]
    Nested(Box<T>),
    #[error("borrowed {text}")]
    Borrowed { text: &'a str },
}

// A generic enum without any display form: no Display implementation.
#[derive(Error, Debug)]
pub enum Plain<E> {
    A(#[source] E),
    B,
}
