// Displaying `self` inside its own Display recurses forever; the derive makes
// the compiler say so at the format string.
#![deny(warnings)]

#[derive(Debug, marrowkit::Error)]
#[error("{self}")]
pub struct Recursive;

#[derive(Debug, marrowkit::Error)]
pub enum Variants {
    #[error("fine {0}")]
    Fine(u8),
    #[error("again {self:>8}")]
    Again,
}

fn main() {}
