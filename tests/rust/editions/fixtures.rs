// The behaviour fixtures as written, then through macros.

#[path = "../tests/behaviour/enums.rs"]
mod enums;
#[path = "../tests/behaviour/format.rs"]
mod format;
#[path = "../tests/behaviour/fragments.rs"]
mod fragments;
#[path = "../tests/behaviour/generics.rs"]
mod generics;
#[path = "../tests/behaviour/large_inputs.rs"]
mod large_inputs;
#[path = "../tests/behaviour/smoke.rs"]
mod smoke;
#[path = "../tests/behaviour/structs.rs"]
mod structs;

include!("through_macros.rs");
