// Generic errors: the derive adds the bounds its code needs and no others,
// and accepts every form of generics and field type.

use marrowkit::Error;
use std::error::Error as StdError;
use std::fmt::{self, Debug, Display};
use std::io;
use std::marker::PhantomData;

// Whether a type meets a bound, asked where the type is known: the inherent
// constant exists only when the bound holds, and shadows the trait's. One
// of the two constants is always unused.
macro_rules! implements {
    ($ty:ty: $($bound:tt)+) => {{
        struct Probe<T: ?Sized>(PhantomData<T>);
        #[allow(dead_code)]
        trait Fallback {
            const YES: bool = false;
        }
        impl<T: ?Sized> Fallback for Probe<T> {}
        #[allow(dead_code)]
        impl<T: ?Sized + $($bound)+> Probe<T> {
            const YES: bool = true;
        }
        <Probe<$ty>>::YES
    }};
}

fn boom() -> io::Error {
    io::Error::other("boom")
}

// Neither Debug nor Display.
struct Opaque;

// Debug only.
#[derive(Debug)]
struct DebugOnly;

#[derive(Error, Debug)]
#[error("wrapped")]
struct Wrapped<E> {
    #[source]
    cause: E,
}

#[derive(Error, Debug)]
#[error("maybe")]
struct MaybeWrapped<E> {
    source: Option<E>,
}

#[derive(Error, Debug)]
#[error(transparent)]
struct Transparent<E>(E);

#[derive(Error, Debug)]
#[error("{value:?} and {other}")]
struct Shown<T, U> {
    value: T,
    other: U,
}

#[derive(Error, Debug)]
#[error("from")]
struct GenericFrom<E> {
    #[from]
    source: E,
}

#[test]
fn generic_struct_fields_get_the_bounds_their_use_needs() {
    assert!(implements!(Wrapped<io::Error>: StdError));
    assert!(!implements!(Wrapped<String>: StdError));
    // The source is not displayed, so Display needs nothing of it.
    assert!(implements!(Wrapped<Opaque>: Display));
    assert_eq!(Wrapped { cause: boom() }.source().map(ToString::to_string).as_deref(), Some("boom"));

    // An optional source is bounded through its inner type.
    assert!(implements!(MaybeWrapped<io::Error>: StdError));
    assert!(!implements!(MaybeWrapped<String>: StdError));
    assert!(MaybeWrapped::<io::Error> { source: None }.source().is_none());

    assert!(implements!(Transparent<io::Error>: StdError));
    assert!(!implements!(Transparent<DebugOnly>: StdError));
    assert!(implements!(Transparent<u8>: Display));
    assert!(!implements!(Transparent<DebugOnly>: Display));
    assert_eq!(Transparent(boom()).to_string(), "boom");

    // `{value:?}` needs Debug of `T`, `{other}` Display of `U`.
    assert!(implements!(Shown<DebugOnly, u8>: Display));
    assert!(!implements!(Shown<Opaque, u8>: Display));
    assert!(!implements!(Shown<u8, DebugOnly>: Display));
    assert_eq!(Shown { value: DebugOnly, other: 7 }.to_string(), "DebugOnly and 7");

    let converted = GenericFrom::from(boom());
    assert_eq!(converted.source.kind(), io::ErrorKind::Other);
}

// Bounds written in the declaration, which the inferred ones repeat: the
// impls must not trip the lints against repeated bounds.
#[derive(Error, Debug)]
#[error("lookup of {key} failed")]
struct Lookup<K: fmt::Display + fmt::Debug> {
    key: K,
}

#[derive(Error, Debug)]
#[allow(clippy::type_repetition_in_bounds)]
enum Layered<E: StdError + 'static>
where
    E: Send,
{
    #[error("layer over {0}")]
    Layer(#[source] E),
    #[error(transparent)]
    Through(E),
}

#[test]
fn bounds_written_inline_are_not_repeated() {
    assert_eq!(Lookup { key: "port" }.to_string(), "lookup of port failed");
    let layered = Layered::Layer(boom());
    assert_eq!(layered.to_string(), "layer over boom");
    assert_eq!(layered.source().map(ToString::to_string).as_deref(), Some("boom"));
    assert_eq!(Layered::Through(boom()).to_string(), "boom");
}

// The error trait needs `Self: Debug + Display`; here both are written by
// hand, Display only for displayable `T`.
#[derive(Error)]
struct HandDisplayed<T> {
    value: T,
}

impl<T> Debug for HandDisplayed<T> {
    fn fmt(&self, formatter: &mut fmt::Formatter) -> fmt::Result {
        formatter.write_str("HandDisplayed")
    }
}

impl<T: Display> Display for HandDisplayed<T> {
    fn fmt(&self, formatter: &mut fmt::Formatter) -> fmt::Result {
        write!(formatter, "hand {}", self.value)
    }
}

#[test]
fn error_impl_of_a_generic_type_requires_debug_and_display_of_self() {
    assert!(implements!(HandDisplayed<u8>: StdError));
    assert!(!implements!(HandDisplayed<Opaque>: StdError));
    assert_eq!(HandDisplayed { value: 3 }.to_string(), "hand 3");
}

// Generic only over lifetimes and constants: nothing to bound.
#[derive(Error, Debug)]
#[error("{text} in {data:?}")]
struct Borrowed<'a, const N: usize> {
    text: &'a str,
    data: [u8; N],
}

#[test]
fn lifetimes_and_constants_need_no_bounds() {
    let text = String::from("token");
    let error = Borrowed { text: &text, data: [1, 2] };
    assert_eq!(error.to_string(), "token in [1, 2]");
    assert!(error.source().is_none());
}

fn show_hidden<U>(_: &U, formatter: &mut fmt::Formatter) -> fmt::Result {
    formatter.write_str("hidden")
}

#[derive(Error)]
enum Generic<E, T, U> {
    #[error("source")]
    Source(#[source] E),
    #[error("shown {0:?}")]
    Shown(T),
    // Shown only through the function: no bound on `U`.
    #[error(fmt = show_hidden)]
    Hidden(U),
    #[error(transparent)]
    Inner(Wrapped<E>),
}

impl<E, T, U> Debug for Generic<E, T, U> {
    fn fmt(&self, formatter: &mut fmt::Formatter) -> fmt::Result {
        formatter.write_str("Generic")
    }
}

#[test]
fn generic_enum_variants_get_the_bounds_their_use_needs() {
    type Full = Generic<io::Error, DebugOnly, Opaque>;
    assert!(implements!(Full: StdError));
    assert!(implements!(Generic<Opaque, DebugOnly, Opaque>: Display));
    assert!(!implements!(Generic<Opaque, Opaque, Opaque>: Display));
    assert!(!implements!(Generic<String, DebugOnly, Opaque>: StdError));

    let cases: [(Full, &str, Option<&str>); 4] = [
        (Generic::Source(boom()), "source", Some("boom")),
        (Generic::Shown(DebugOnly), "shown DebugOnly", None),
        (Generic::Hidden(Opaque), "hidden", None),
        (Generic::Inner(Wrapped { cause: boom() }), "wrapped", Some("boom")),
    ];
    for (error, display, source) in cases {
        assert_eq!(error.to_string(), display);
        assert_eq!(error.source().map(ToString::to_string).as_deref(), source);
    }
}

macro_rules! byte_type {
    () => {
        u8
    };
}

trait Family {
    type Member;
}

impl Family for u8 {
    type Member = u16;
}

// Every form of generics and of field types in one declaration.
#[derive(Error)]
#[error("{array:?} {tuple:?} {slice:?} {member} {marker:?}")]
struct EveryForm<'a, 'b: 'a, T: ?Sized + AsRef<str> + 'a, F, S, const N: usize, D: Family + Debug = u8>
where
    F: for<'x> Fn(&'x str) -> usize,
    <D as Family>::Member: Display,
    S: StdError + 'static,
{
    reference: &'a T,
    pointer: *const byte_type!(),
    mutable: *mut [D],
    slice: &'b [D],
    array: [byte_type!(); N],
    tuple: (u8, &'static str, ()),
    function: fn(&str) -> bool,
    object: &'a (dyn Fn(u8) -> u8 + Send + 'b),
    callback: F,
    member: <D as Family>::Member,
    marker: PhantomData<fn(&'b D) -> &'a T>,
    #[source]
    cause: Option<Box<S>>,
}

impl<'a, 'b: 'a, T: ?Sized + AsRef<str> + 'a, F, S, const N: usize, D: Family + Debug> Debug
    for EveryForm<'a, 'b, T, F, S, N, D>
where
    F: for<'x> Fn(&'x str) -> usize,
    <D as Family>::Member: Display,
    S: StdError + 'static,
{
    fn fmt(&self, formatter: &mut fmt::Formatter) -> fmt::Result {
        formatter.write_str("EveryForm")
    }
}

#[derive(Error, Debug)]
enum EveryFormEnum<'a, T: ?Sized + Debug + 'a, const N: usize, D = u8>
where
    D: Default + Debug,
{
    #[error("{0:?} {1:?}")]
    Tuple(&'a T, [D; N]),
    #[error("{fields:?}")]
    Named { fields: (D, fn(u8) -> u8) },
    #[error(transparent)]
    Boxed(Box<dyn StdError + Send + Sync + 'a>),
}

#[test]
fn every_form_of_generics_and_types_compiles() {
    let text = String::from("text");
    let double = |x: u8| x * 2;
    let mut bytes = [1_u8, 2];
    let error: EveryForm<'_, '_, String, _, io::Error, 2> = EveryForm {
        reference: &text,
        pointer: std::ptr::null(),
        mutable: &raw mut bytes,
        slice: &[5, 6],
        array: [3, 4],
        tuple: (1, "two", ()),
        function: str::is_empty,
        object: &double,
        callback: |s: &str| s.len(),
        member: 9,
        marker: PhantomData,
        cause: Some(Box::new(boom())),
    };
    assert_eq!(error.to_string(), "[3, 4] (1, \"two\", ()) [5, 6] 9 PhantomData<fn(&u8) -> &alloc::string::String>");
    assert_eq!(error.source().map(ToString::to_string).as_deref(), Some("boom"));
    assert!(error.pointer.is_null() && !error.mutable.is_null() && (error.function)(""));
    assert_eq!((error.callback)(error.reference.as_ref()), (error.object)(2).into());

    let value = 1_i32;
    let tuple: EveryFormEnum<'_, i32, 2> = EveryFormEnum::Tuple(&value, [0, 0]);
    assert_eq!(tuple.to_string(), "1 [0, 0]");
    let named: EveryFormEnum<'_, str, 0> = EveryFormEnum::Named { fields: (4, |x| x) };
    assert!(named.to_string().starts_with("(4, "));
    let boxed: EveryFormEnum<'_, str, 0> = EveryFormEnum::Boxed(Box::new(boom()));
    assert_eq!(boxed.to_string(), "boom");
}
