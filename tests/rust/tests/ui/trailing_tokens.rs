// The compiler parses the item before the derive sees it: a stray token after
// the body is the compiler's error alone, and the derive still implements the
// traits for the struct it was given.
#[derive(marrowkit::Error, Debug)]
#[error("oops")]
struct S {
    a: u8,
};

fn assert_error<T: std::error::Error>() {}

fn main() {
    assert_error::<S>();
}
