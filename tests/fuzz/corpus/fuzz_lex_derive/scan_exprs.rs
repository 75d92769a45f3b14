#[error("{a} {b} {c}", a = if .0 > 1 { "big" } else { "small" }, b = match .1 { Some(x) => x, None => 0 }, c = |x: u8| -> u8 { x + 1 }(3))]
struct Exprs(u8, Option<u8>);
