#[error("{x}{y}{z}", x = async move { 1 }, y = loop { break 'a 2 }, z = unsafe { &raw const self.0 as *const u8 as usize }, w = for<'a> |_| 0, v = .0 .. .1, u = -.0?.await)]
struct More(u8, u8);
