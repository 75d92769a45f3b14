#[doc = "docs"]
pub(in crate::a) struct r#type {
    /// A field.
    pub(super) r#fn: u8,
    #[error("field level")]
    r#source: std::io::Error,
}
