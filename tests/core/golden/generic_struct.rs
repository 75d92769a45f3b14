// Type parameters in the source and in the message get inferred bounds; the
// declared where clause comes first.
#[derive(Error, Debug)]
#[error("{value:?} at {pos}")]
pub struct Located<E, P: Copy>
where
    P: Default,
{
    #[source]
    cause: Option<E>,
    value: Vec<E>,
    pos: P,
}
// CHECK: # [ allow ( unused_qualifications , clippy :: trait_duplication_in_bounds , clippy :: type_repetition_in_bounds ) ] # [ automatically_derived ] impl < E , P : Copy > :: marrowkit :: __private21 :: Error for Located < E , P > where P : Default , E : :: marrowkit :: __private21 :: Error + 'static , Self : :: core :: fmt :: Debug + :: core :: fmt :: Display { # [ allow ( deprecated ) ] fn source ( & self ) -> :: core :: option :: Option < & ( dyn :: marrowkit :: __private21 :: Error + 'static ) > { use :: marrowkit :: __private21 :: AsDynError as _ ; :: core :: option :: Option :: Some ( self . cause . as_ref ( ) ? . as_dyn_error ( ) ) } }
// CHECK: # [ allow ( unused_qualifications , clippy :: trait_duplication_in_bounds , clippy :: type_repetition_in_bounds ) ] # [ automatically_derived ] impl < E , P : Copy > :: core :: fmt :: Display for Located < E , P > where P : Default , Vec < E >: :: core :: fmt :: Debug , P : :: core :: fmt :: Display { # [ allow ( clippy :: used_underscore_binding ) ] fn fmt ( & self , __formatter : & mut :: core :: fmt :: Formatter ) -> :: core :: fmt :: Result { use :: marrowkit :: __private21 :: AsDisplay as _ ; # [ allow ( unused_variables , deprecated ) ] let Self { cause , value , pos } = self ; match ( value , pos . as_display ( ) , ) { ( __field_value , __display_pos , ) => :: core :: write ! ( __formatter , "{__field_value:?} at {__display_pos}" ) } } }

// A struct generic over a lifetime only: no `Self` bounds, lifetime lints on `From`.
#[derive(Error, Debug)]
#[error("bad input {text}")]
pub struct BadInput<'a> {
    text: &'a str,
    #[from]
    source: std::fmt::Error,
}
// CHECK: :: core :: compile_error ! { "deriving From requires no fields other than source and backtrace" }
// CHECK: # [ allow ( unused_qualifications ) ] # [ automatically_derived ] impl < 'a > :: marrowkit :: __private21 :: Error for BadInput < 'a > where for < 'workaround > BadInput < 'a > : :: core :: fmt :: Debug , { }
// CHECK: # [ allow ( unused_qualifications ) ] # [ automatically_derived ] impl < 'a > :: core :: fmt :: Display for BadInput < 'a > { fn fmt ( & self , __formatter : & mut :: core :: fmt :: Formatter ) -> :: core :: fmt :: Result { :: core :: unreachable ! ( ) } }

// Without a display attribute only the error implementation is made; it still
// requires `Self: Debug + Display`.
#[derive(Error, Debug)]
pub struct Bare<T> {
    value: T,
}
// CHECK: # [ allow ( unused_qualifications ) ] # [ automatically_derived ] impl < T > :: marrowkit :: __private21 :: Error for Bare < T > where Self : :: core :: fmt :: Debug + :: core :: fmt :: Display { }
