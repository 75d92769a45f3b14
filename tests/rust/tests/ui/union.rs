#[derive(marrowkit::Error)]
union U {
    a: u8,
}

fn main() {}
