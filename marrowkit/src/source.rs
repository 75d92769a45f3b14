// How generated code turns a source field into the trait object that
// `source()` returns, so that a field that is no error is reported for the
// reason it is the source (its name, `#[source]`, `#[from]`, `transparent`).
//
// For a plain `receiver.as_dyn_error()`, the compiler reports a source that
// is no error as a method that "exists but its trait bounds were not
// satisfied", which says nothing of why the field is the source. So
// generated code writes
//
//     named_source(&self.source).marrowkit_source().as_dyn_error()
//
// (`named_source_ref(source)` where the receiver is itself a reference, as a
// match binding or `as_ref()?` is). The constructor wraps the receiver in a
// chain of types, each dereferencing to the next, and each with a
// `marrowkit_source` method for one step of the method lookup that
// `receiver.as_dyn_error()` performs: the method call finds the first step
// that applies, in the order the compiler would have tried them, so that a
// valid source resolves to the same error, of the same type, as the plain
// call would. The last step applies to any type and requires, in its where
// clause, the role's trait, whose `#[diagnostic::on_unimplemented]` gives
// the error its message.
//
// Steps past two dereferences (a `&Box<Box<dyn Error>>`) are left to the
// compiler's own lookup: `Deeper` hands the receiver back and the trailing
// `.as_dyn_error()` resolves it as before, with the old message for a type
// that is no error at any depth.
//
// A transparent field is also what `Display` forwards to, through
// `transparent_display`, so that a field that is not `Display` either is
// reported once, with the transparent role's message, by the `Display` impl.

use core::error::Error;
use core::fmt::{self, Display};
use core::marker::PhantomData;
use core::ops::Deref;

use crate::as_dyn_error::AsDynError;

// A chain of steps, each a struct holding the next, each dereferencing to
// the next; the last holds the receiver.
macro_rules! steps {
    ($first:ident $(, $step:ident)* => $last:ident) => {
        steps!(@chain $first $(, $step)*, $last);
    };
    (@chain $step:ident, $next:ident $(, $rest:ident)*) => {
        pub struct $step<'r, V: ?Sized, R>($next<'r, V, R>);

        impl<'r, V: ?Sized, R> Deref for $step<'r, V, R> {
            type Target = $next<'r, V, R>;

            #[inline]
            fn deref(&self) -> &Self::Target {
                &self.0
            }
        }

        steps!(@chain $next $(, $rest)*);
    };
    (@chain $last:ident) => {};
}

steps!(ByReference, Source, Itself, TargetReferent, Target, TargetTargetReferent, TargetTarget, Deeper,
    NotAnError => NotDisplay);

// The receiver, at the end of the chain.
pub struct NotDisplay<'r, V: ?Sized, R> {
    receiver: &'r V,
    role: PhantomData<R>,
}

impl<'r, V: ?Sized, R> NotDisplay<'r, V, R> {
    #[inline]
    fn receiver(&self) -> &'r V {
        self.receiver
    }
}

impl<'r, V: ?Sized, R> Source<'r, V, R> {
    #[inline]
    fn new(receiver: &'r V) -> Self {
        Self(Itself(TargetReferent(Target(TargetTargetReferent(TargetTarget(Deeper(NotAnError(NotDisplay {
            receiver,
            role: PhantomData,
        }))))))))
    }
}

// A receiver that is a reference value `&V` tries `V` before anything else;
// then it goes on as a receiver `V` in place would, through its referent
// (`Source`).
impl<'r, 'a, V: ?Sized + AsDynError<'a>, R> ByReference<'r, V, R> {
    #[inline]
    pub fn marrowkit_source(&self) -> &'r (dyn Error + 'a) {
        V::as_dyn_error(self.receiver())
    }
}

// A receiver in place, of type `V`: when `V` is a reference, its referent
// comes first, then `V` itself, then the same for its target and its
// target's target.
impl<'r, 'x, 'a, X: ?Sized + AsDynError<'a>, R> Source<'r, &'x X, R> {
    #[inline]
    pub fn marrowkit_source(&self) -> &'x (dyn Error + 'a) {
        X::as_dyn_error(*self.receiver())
    }
}

impl<'r, 'a, V: ?Sized + AsDynError<'a>, R> Itself<'r, V, R> {
    #[inline]
    pub fn marrowkit_source(&self) -> &'r (dyn Error + 'a) {
        V::as_dyn_error(self.receiver())
    }
}

impl<'r, 'x, 'a, V, X, R> TargetReferent<'r, V, R>
where
    V: ?Sized + Deref<Target = &'x X>,
    X: ?Sized + AsDynError<'a> + 'x,
{
    #[inline]
    pub fn marrowkit_source(&self) -> &'x (dyn Error + 'a) {
        X::as_dyn_error(*V::deref(self.receiver()))
    }
}

impl<'r, 'a, V, R> Target<'r, V, R>
where
    V: ?Sized + Deref,
    V::Target: AsDynError<'a>,
{
    #[inline]
    pub fn marrowkit_source(&self) -> &'r (dyn Error + 'a) {
        V::Target::as_dyn_error(V::deref(self.receiver()))
    }
}

impl<'r, 'x, 'a, V, X, R> TargetTargetReferent<'r, V, R>
where
    V: ?Sized + Deref,
    V::Target: Deref<Target = &'x X>,
    X: ?Sized + AsDynError<'a> + 'x,
{
    #[inline]
    pub fn marrowkit_source(&self) -> &'x (dyn Error + 'a) {
        X::as_dyn_error(*V::Target::deref(V::deref(self.receiver())))
    }
}

impl<'r, 'a, V, R> TargetTarget<'r, V, R>
where
    V: ?Sized + Deref,
    V::Target: Deref,
    <V::Target as Deref>::Target: AsDynError<'a>,
{
    #[inline]
    pub fn marrowkit_source(&self) -> &'r (dyn Error + 'a) {
        <V::Target as Deref>::Target::as_dyn_error(V::Target::deref(V::deref(self.receiver())))
    }
}

// Further down the receiver's dereferences: back to `.as_dyn_error()`.
impl<'r, V, R> Deeper<'r, V, R>
where
    V: ?Sized + Deref,
    V::Target: Deref,
    <V::Target as Deref>::Target: Deref,
{
    #[inline]
    pub fn marrowkit_source(&self) -> &'r V {
        self.receiver()
    }
}

// For each role: the trait that every error implements and whose message
// says why the field is the source, a marker type, and the constructors that
// generated code calls.
macro_rules! roles {
    ($(
        $role:ident, $is_source:ident, $in_place:ident, $by_reference:ident,
        message = $message:literal, label = $label:literal, note = $note:literal;
    )*) => {$(
        #[diagnostic::on_unimplemented(message = $message, label = $label, note = $note)]
        pub trait $is_source<'a>: AsDynError<'a> {}

        impl<'a, T: Error + 'a> $is_source<'a> for T {}

        pub struct $role;

        // A receiver in place: generated code passes a reference to it.
        #[inline]
        pub fn $in_place<V: ?Sized>(receiver: &V) -> Source<'_, V, $role> {
            Source::new(receiver)
        }

        // A receiver that is itself a reference, passed as it is.
        #[inline]
        pub fn $by_reference<V: ?Sized>(receiver: &V) -> ByReference<'_, V, $role> {
            ByReference(Source::new(receiver))
        }
    )*};
}

// Each message stays on one line: marrowkit-expand explains these by their
// text before the type, and its tests look the text up here.
roles! {
    // A field that is the source because it is named `source`.
    Named, NamedSource, named_source, named_source_ref,
    message = "this field is used as the error's source because it is named `source`, but `{Self}` is not an error",
    label = "used as the source because of its name",
    note = "rename the field if it is not the error's source, or give it a type that implements \
            `Error`";

    // A field marked `#[source]`.
    SourceAttr, MarkedSource, marked_source, marked_source_ref,
    message = "this field is used as the error's source because it is marked `#[source]`, but `{Self}` is not an error",
    label = "`#[source]` makes this field the source",
    note = "remove `#[source]` if the field is not the error's source, or give it a type that \
            implements `Error`";

    // A field marked `#[from]`, which is the source as well.
    FromAttr, FromSource, from_source, from_source_ref,
    message = "this field is used as the error's source because it is marked `#[from]`, but `{Self}` is not an error",
    label = "`#[from]` makes this field the source",
    note = "a `#[from]` field is the error's source as well as what `From` converts; to convert \
            from a type that is not an error, implement `From` by hand, or give the field a type \
            that implements `Error`";

    // The one field of `#[error(transparent)]`.
    Transparent, TransparentSource, transparent_source, transparent_source_ref,
    message = "`#[error(transparent)]` forwards `source()` and `Display` to this field, but `{Self}` is not an error",
    label = "`transparent` forwards to this field",
    note = "give the field a type that implements `Error`; to show a field that is not an error, \
            replace `transparent` with a format string";
}

// The last step, for a source that is no error: found whatever the
// receiver, its where clause is the role's trait, whose message is the error.
// Written out rather than by `roles!`, so that the compiler's note on the
// bound shows these few lines.
impl<'r, V: ?Sized> NotAnError<'r, V, Named> {
    #[inline]
    pub fn marrowkit_source<'a>(&self) -> &'r (dyn Error + 'a)
    where
        V: NamedSource<'a>,
    {
        V::as_dyn_error(self.receiver())
    }
}

impl<'r, V: ?Sized> NotAnError<'r, V, SourceAttr> {
    #[inline]
    pub fn marrowkit_source<'a>(&self) -> &'r (dyn Error + 'a)
    where
        V: MarkedSource<'a>,
    {
        V::as_dyn_error(self.receiver())
    }
}

impl<'r, V: ?Sized> NotAnError<'r, V, FromAttr> {
    #[inline]
    pub fn marrowkit_source<'a>(&self) -> &'r (dyn Error + 'a)
    where
        V: FromSource<'a>,
    {
        V::as_dyn_error(self.receiver())
    }
}

impl<'r, V: ?Sized + Display> NotAnError<'r, V, Transparent> {
    #[inline]
    pub fn marrowkit_source<'a>(&self) -> &'r (dyn Error + 'a)
    where
        V: TransparentSource<'a>,
    {
        V::as_dyn_error(self.receiver())
    }
}

// A transparent field that is not even `Display` is reported once, by the
// `Display` impl that forwards to it, with the same message (see
// `transparent_display`); a crate with such a field does not build, so this
// is never called.
impl<'r, V: ?Sized> NotDisplay<'r, V, Transparent> {
    #[inline]
    pub fn marrowkit_source<'a>(&self) -> &'r (dyn Error + 'a) {
        unreachable!("a transparent field that is not `Display` fails its `Display` impl")
    }
}

// The `Display` that `#[error(transparent)]` forwards to: the field's own,
// else the error of the transparent role rather than the compiler's.
pub struct TransparentDisplay<'r, V: ?Sized>(NoDisplay<'r, V>);

pub struct NoDisplay<'r, V: ?Sized>(&'r V);

impl<'r, V: ?Sized> Deref for TransparentDisplay<'r, V> {
    type Target = NoDisplay<'r, V>;

    #[inline]
    fn deref(&self) -> &Self::Target {
        &self.0
    }
}

impl<V: ?Sized + Display> TransparentDisplay<'_, V> {
    #[inline]
    pub fn marrowkit_fmt(&self, formatter: &mut fmt::Formatter) -> fmt::Result {
        V::fmt(self.0 .0, formatter)
    }
}

impl<V: ?Sized> NoDisplay<'_, V> {
    #[inline]
    pub fn marrowkit_fmt<'a>(&self, formatter: &mut fmt::Formatter) -> fmt::Result
    where
        V: TransparentSource<'a>,
    {
        Display::fmt(self.0.as_dyn_error(), formatter)
    }
}

#[inline]
pub fn transparent_display<V: ?Sized>(field: &V) -> TransparentDisplay<'_, V> {
    TransparentDisplay(NoDisplay(field))
}

// The source's error object for forwarding `provide` to, found as `source()`
// finds it. A source that is no error is reported by `source()`, so it is
// not reported here again; a crate with one does not build, so this last
// step is never called.
marrowkit_derive::__with_generic_member_access! {
    pub struct Provided;

    #[inline]
    pub fn provided_source<V: ?Sized>(receiver: &V) -> Source<'_, V, Provided> {
        Source::new(receiver)
    }

    #[inline]
    pub fn provided_source_ref<V: ?Sized>(receiver: &V) -> ByReference<'_, V, Provided> {
        ByReference(Source::new(receiver))
    }

    impl<'r, V: ?Sized> NotAnError<'r, V, Provided> {
        #[inline]
        pub fn marrowkit_source<'a>(&self) -> &'r (dyn Error + 'a) {
            unreachable!("a source that is no error fails `source()`")
        }
    }
}
