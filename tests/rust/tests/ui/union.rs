use std::fmt;

#[derive(marrowkit::Error)]
union U {
    a: u8,
}

// Unions cannot derive Debug, which the error trait needs.
impl fmt::Debug for U {
    fn fmt(&self, f: &mut fmt::Formatter) -> fmt::Result {
        f.write_str("U")
    }
}

fn assert_error<T: std::error::Error>() {}

fn main() {
    assert_error::<U>();
}
