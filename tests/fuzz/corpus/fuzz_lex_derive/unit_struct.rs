#[error("unit {self:?} {{}} {__display_x}")]
struct Unit;
