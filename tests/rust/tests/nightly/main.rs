// Tests that need a nightly compiler; the target is empty elsewhere. They
// ask errors for their backtrace through generic member access and check
// which backtrace answers by its address.
#![cfg(feature = "nightly")]
#![feature(error_generic_member_access)]
#![deny(warnings)]

use core::error::request_ref;
use marrowkit::Error;
use std::backtrace::Backtrace;
use std::io;
use std::ptr;

fn found(error: &dyn core::error::Error) -> Option<&Backtrace> {
    request_ref::<Backtrace>(error)
}

fn is(found: Option<&Backtrace>, expected: &Backtrace) -> bool {
    found.is_some_and(|found| ptr::eq(found, expected))
}

#[derive(Error, Debug)]
#[error("inner")]
struct Inner {
    backtrace: Backtrace,
}

fn inner() -> Inner {
    Inner { backtrace: Backtrace::capture() }
}

#[derive(Error, Debug)]
#[error("tuple")]
struct Tuple(u8, Backtrace);

#[derive(Error, Debug)]
#[error("attributed")]
struct Attributed {
    #[backtrace]
    trace: Backtrace,
}

#[derive(Error, Debug)]
#[error("optional")]
struct Optional {
    #[backtrace]
    backtrace: Option<Backtrace>,
}

#[derive(Error, Debug)]
#[error("no backtrace")]
struct NoBacktrace {
    source: Inner,
}

#[test]
fn struct_provides_its_backtrace_field() {
    let error = inner();
    assert!(is(found(&error), &error.backtrace));
    let tuple = Tuple(1, Backtrace::capture());
    assert!(is(found(&tuple), &tuple.1));
    assert_eq!(tuple.0, 1);
    let attributed = Attributed { trace: Backtrace::capture() };
    assert!(is(found(&attributed), &attributed.trace));

    let present = Optional { backtrace: Some(Backtrace::capture()) };
    assert!(is(found(&present), present.backtrace.as_ref().unwrap()));
    assert!(found(&Optional { backtrace: None }).is_none());

    // Without a backtrace field there is no `provide`, so nothing forwards.
    assert!(found(&NoBacktrace { source: inner() }).is_none());
}

#[derive(Error, Debug)]
#[error("outer")]
struct Outer {
    source: Inner,
    backtrace: Backtrace,
}

#[derive(Error, Debug)]
#[error("outer with optional source")]
struct OuterOptional {
    #[source]
    cause: Option<Inner>,
    backtrace: Backtrace,
}

#[derive(Error, Debug)]
#[error("source is the backtrace")]
struct SourceIsBacktrace {
    #[backtrace]
    source: Inner,
}

#[derive(Error, Debug)]
#[error("converted")]
struct Converted {
    #[from]
    source: io::Error,
    backtrace: Backtrace,
}

// Asked through the box, as `source()` returns it.
#[derive(Error, Debug)]
#[error("boxed source")]
struct BoxedSource {
    source: Box<dyn std::error::Error + Send + Sync>,
    backtrace: Backtrace,
}

#[test]
fn struct_asks_its_source_first() {
    let outer = Outer { source: inner(), backtrace: Backtrace::capture() };
    assert!(is(found(&outer), &outer.source.backtrace));

    let with = OuterOptional { cause: Some(inner()), backtrace: Backtrace::capture() };
    assert!(is(found(&with), &with.cause.as_ref().unwrap().backtrace));
    let without = OuterOptional { cause: None, backtrace: Backtrace::capture() };
    assert!(is(found(&without), &without.backtrace));

    let boxed = BoxedSource { source: Box::new(inner()), backtrace: Backtrace::capture() };
    assert!(is(found(&boxed), &boxed.source.downcast_ref::<Inner>().unwrap().backtrace));

    let forwarded = SourceIsBacktrace { source: inner() };
    assert!(is(found(&forwarded), &forwarded.source.backtrace));

    // An io::Error has no backtrace to give; the captured one answers.
    let converted = Converted::from(io::Error::other("boom"));
    assert!(is(found(&converted), &converted.backtrace));
}

#[derive(Error, Debug)]
enum Variants {
    // Found by its type: the source is asked first.
    #[error("by type")]
    ByType { source: Inner, backtrace: Backtrace },
    // Marked on a field of its own: provides its own, the source is not asked.
    #[error("distinct")]
    Distinct {
        source: Inner,
        #[backtrace]
        trace: Backtrace,
    },
    // Marked on the source itself: only the source answers.
    #[error("on the source")]
    OnSource(
        #[source]
        #[backtrace]
        Inner,
    ),
    #[error("optional source")]
    OptionalSource {
        #[source]
        cause: Option<Inner>,
        backtrace: Backtrace,
    },
    #[error("own only")]
    Own(Backtrace),
    #[error("source without backtrace")]
    SourceOnly(#[source] Inner),
    #[error("nothing")]
    Nothing,
}

#[test]
fn enum_variants_choose_whose_backtrace_answers() {
    let by_type = Variants::ByType { source: inner(), backtrace: Backtrace::capture() };
    let Variants::ByType { source, .. } = &by_type else { unreachable!() };
    assert!(is(found(&by_type), &source.backtrace));

    let distinct = Variants::Distinct { source: inner(), trace: Backtrace::capture() };
    let Variants::Distinct { trace, .. } = &distinct else { unreachable!() };
    assert!(is(found(&distinct), trace));

    let on_source = Variants::OnSource(inner());
    let Variants::OnSource(source) = &on_source else { unreachable!() };
    assert!(is(found(&on_source), &source.backtrace));

    let with = Variants::OptionalSource { cause: Some(inner()), backtrace: Backtrace::capture() };
    let Variants::OptionalSource { cause: Some(cause), .. } = &with else { unreachable!() };
    assert!(is(found(&with), &cause.backtrace));
    let without = Variants::OptionalSource { cause: None, backtrace: Backtrace::capture() };
    let Variants::OptionalSource { backtrace, .. } = &without else { unreachable!() };
    assert!(is(found(&without), backtrace));

    let own = Variants::Own(Backtrace::capture());
    let Variants::Own(backtrace) = &own else { unreachable!() };
    assert!(is(found(&own), backtrace));

    assert!(found(&Variants::SourceOnly(inner())).is_none());
    assert!(found(&Variants::Nothing).is_none());
}
