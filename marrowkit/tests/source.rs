// The role constructors resolve a source as the method call
// `receiver.as_dyn_error()` does: to the same object, of the same type,
// at every depth of dereferencing.

use marrowkit::__private21::{named_source, named_source_ref, AsDynError, Error};
use std::ops::Deref;
use std::rc::Rc;
use std::sync::Arc;

mod common;

use common::Leaf;

// An error type that is no error itself but dereferences to one, as report
// types do.
#[derive(Debug)]
struct Report(Box<dyn Error + Send + Sync>);

impl Deref for Report {
    type Target = dyn Error + Send + Sync;

    fn deref(&self) -> &Self::Target {
        &*self.0
    }
}

// A pointer whose target is a reference to an error.
struct ToRef(&'static Leaf);

impl Deref for ToRef {
    type Target = &'static Leaf;

    fn deref(&self) -> &Self::Target {
        &self.0
    }
}

// Where an object points and which of the candidate types it has.
fn identity(source: &(dyn Error + 'static)) -> (*const (), [bool; 4]) {
    let types = [
        source.is::<Leaf>(),
        source.is::<&'static Leaf>(),
        source.is::<Box<Leaf>>(),
        source.is::<&'static (dyn Error + 'static)>(),
    ];
    assert_eq!(source.to_string(), "leaf");
    (std::ptr::from_ref(source).cast::<()>(), types)
}

fn boxed() -> Box<dyn Error + Send + Sync> {
    Box::new(Leaf)
}

// For each value: as a field in place (`&self.field`) and as a reference
// value (a match binding, `as_ref()?`).
macro_rules! resolve_as_the_method_call {
    ($($value:expr),* $(,)?) => {$({
        let field = $value;
        let in_place = (identity(field.as_dyn_error()), identity(named_source(&field).marrowkit_source().as_dyn_error()));
        assert_eq!(in_place.0, in_place.1, "in place: {}", stringify!($value));
        let binding = &field;
        let by_reference =
            (identity(binding.as_dyn_error()), identity(named_source_ref(binding).marrowkit_source().as_dyn_error()));
        assert_eq!(by_reference.0, by_reference.1, "by reference: {}", stringify!($value));
    })*};
}

#[test]
fn sources_resolve_as_the_method_call_did() {
    // A reference to a box is the case under test.
    #[allow(clippy::borrowed_box)]
    let leaked: &'static Box<dyn Error> = Box::leak(Box::new(Box::new(Leaf) as Box<dyn Error>));
    let object: &'static (dyn Error + 'static) = &Leaf;
    resolve_as_the_method_call![
        Leaf,
        // In place the referent, by reference the reference itself.
        &Leaf,
        object,
        Box::new(Leaf),
        boxed(),
        Report(boxed()),
        ToRef(&Leaf),
        // Two dereferences, then three (left to the method call).
        leaked,
        Arc::new(Report(boxed())),
        Box::new(boxed()),
        Rc::new(Box::new(boxed())),
    ];
}
