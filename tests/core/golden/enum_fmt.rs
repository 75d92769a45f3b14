// Variants displayed through functions; a generic field in such a variant gets
// no display bound.
#[derive(Error, Debug)]
pub enum FmtError<T> {
    #[error(fmt = describe)]
    Named { code: u32, detail: T },
    #[error(fmt = Self::describe_unit)]
    Unit,
    #[error(fmt = helpers::tuple::<T>)]
    Tuple(T, String),
    #[error("plain {0}")]
    Plain(u32),
}

// An enum-level `fmt` inherited by every variant without its own display.
#[derive(Error, Debug)]
#[error(fmt = <Self as Describe>::describe)]
pub enum Inherited {
    One { r#type: u8 },
    #[error("two")]
    Two,
}
