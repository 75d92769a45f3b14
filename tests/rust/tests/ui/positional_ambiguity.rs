#[derive(marrowkit::Error, Debug)]
#[error("{0} of {}", limit())]
struct TupleStruct(u8);

#[derive(marrowkit::Error, Debug)]
enum TupleVariant {
    #[error("{1}", "a", "b")]
    A(u8, u8),
}

fn limit() -> u8 {
    9
}

fn assert_error<T: std::error::Error>() {}

fn main() {
    assert_error::<TupleStruct>();
    assert_error::<TupleVariant>();
}
