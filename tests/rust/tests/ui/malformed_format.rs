// Format strings the derive cannot read are passed on unchanged, so that the
// compiler's own format checking reports them at the literal.
#[derive(marrowkit::Error, Debug)]
#[error("abc {")]
struct LoneBrace;

#[derive(marrowkit::Error, Debug)]
#[error("value {value")]
struct Unclosed {
    value: u8,
}

#[derive(marrowkit::Error, Debug)]
#[error("{4294967296}")]
struct HugeIndex(u8);

fn assert_error<T: std::error::Error>() {}

fn main() {
    assert_error::<LoneBrace>();
    assert_error::<Unclosed>();
    assert_error::<HugeIndex>();
}
