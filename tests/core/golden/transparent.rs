// A transparent struct forwards `source` and `Display` to its one field.
#[derive(Error, Debug)]
#[error(transparent)]
pub struct Opaque(Box<dyn std::error::Error + Send + Sync + 'static>);

// A generic transparent struct bounds the field's type by the error trait and by Display.
#[derive(Error, Debug)]
#[error(transparent)]
pub struct Wrap<E> {
    inner: E,
}
