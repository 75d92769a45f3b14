#[error(fmt = helpers::show::<T>)]
enum Inherited<T> {
    One { r#type: T },
    #[error("two {r#type}")]
    Two { r#type: u8 },
}
