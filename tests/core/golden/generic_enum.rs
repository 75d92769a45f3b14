// A generic enum: source bounds from the source arms, display bounds from the
// formatted fields, then the `Self` bounds.
#[derive(Error, Debug)]
pub enum Outcome<'a, E, T: Clone>
where
    T: Default,
{
    #[error("value {0:?} rejected")]
    Rejected(T),
    #[error("failed")]
    Failed(#[from] E),
    #[error(transparent)]
    Nested(Box<T>),
    #[error("borrowed {text}")]
    Borrowed { text: &'a str },
}
// CHECK: # [ allow ( unused_qualifications , clippy :: trait_duplication_in_bounds , clippy :: type_repetition_in_bounds ) ] # [ automatically_derived ] impl < 'a , E , T : Clone > :: marrowkit :: __private21 :: Error for Outcome < 'a , E , T > where T : Default , E : :: marrowkit :: __private21 :: Error + 'static , Box < T > : :: marrowkit :: __private21 :: Error , Self : :: core :: fmt :: Debug + :: core :: fmt :: Display { fn source ( & self ) -> :: core :: option :: Option < & ( dyn :: marrowkit :: __private21 :: Error + 'static ) > { use :: marrowkit :: __private21 :: AsDynError as _ ; # [ allow ( deprecated ) ] match self { Outcome :: Rejected { .. } => :: core :: option :: Option :: None , Outcome :: Failed { 0 : source , .. } => :: core :: option :: Option :: Some ( source . as_dyn_error ( ) ) , Outcome :: Nested { 0 : transparent } => :: marrowkit :: __private21 :: Error :: source ( transparent . as_dyn_error ( ) ) , Outcome :: Borrowed { .. } => :: core :: option :: Option :: None , } } }
// CHECK: # [ allow ( unused_qualifications , clippy :: trait_duplication_in_bounds , clippy :: type_repetition_in_bounds ) ] # [ automatically_derived ] impl < 'a , E , T : Clone > :: core :: fmt :: Display for Outcome < 'a , E , T > where T : Default , T : :: core :: fmt :: Debug , Box < T > : :: core :: fmt :: Display { fn fmt ( & self , __formatter : & mut :: core :: fmt :: Formatter ) -> :: core :: fmt :: Result { use :: marrowkit :: __private21 :: AsDisplay as _ ; # [ allow ( unused_variables , deprecated , clippy :: used_underscore_binding ) ] match self { Outcome :: Rejected ( _0 ) => match ( _0 , ) { ( __field0 , ) => :: core :: write ! ( __formatter , "value {__field0:?} rejected" ) } , Outcome :: Failed ( _0 ) => __formatter . write_str ( "failed" ) , Outcome :: Nested ( _0 ) => :: core :: fmt :: Display :: fmt ( _0 , __formatter ) , Outcome :: Borrowed { text } => match ( text . as_display ( ) , ) { ( __display_text , ) => :: core :: write ! ( __formatter , "borrowed {__display_text}" ) } , } } }
// CHECK: # [ allow ( deprecated , unused_qualifications , clippy :: elidable_lifetime_names , clippy :: needless_lifetimes , ) ] # [ automatically_derived ] impl < 'a , E , T : Clone > :: core :: convert :: From < E > for Outcome < 'a , E , T > where T : Default , { # [ allow ( clippy :: redundant_field_names ) ] fn from ( source : E ) -> Self { Outcome :: Failed { 0 : source , } } }

// A generic enum without any display form: no Display implementation.
#[derive(Error, Debug)]
pub enum Plain<E> {
    A(#[source] E),
    B,
}
// CHECK: # [ allow ( unused_qualifications ) ] # [ automatically_derived ] impl < E > :: marrowkit :: __private21 :: Error for Plain < E > where E : :: marrowkit :: __private21 :: Error + 'static , Self : :: core :: fmt :: Debug + :: core :: fmt :: Display { fn source ( & self ) -> :: core :: option :: Option < & ( dyn :: marrowkit :: __private21 :: Error + 'static ) > { use :: marrowkit :: __private21 :: AsDynError as _ ; # [ allow ( deprecated ) ] match self { Plain :: A { 0 : source , .. } => :: core :: option :: Option :: Some ( source . as_dyn_error ( ) ) , Plain :: B { .. } => :: core :: option :: Option :: None , } } }
