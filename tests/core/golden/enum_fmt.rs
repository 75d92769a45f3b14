// Variants displayed through functions; a generic field in such a variant gets
// no display bound.
#[derive(Error, Debug)]
pub enum FmtError<T> {
    #[error(fmt = describe)]
    Named { code: u32, detail: T },
    #[error(fmt = Self::describe_unit)]
    Unit,
    #[error(fmt = helpers::tuple::<T>)]
    Tuple(T, String),
    #[error("plain {0}")]
    Plain(u32),
}
// CHECK: # [ allow ( unused_qualifications ) ] # [ automatically_derived ] impl < T > :: marrowkit :: __private21 :: Error for FmtError < T > where Self : :: core :: fmt :: Debug + :: core :: fmt :: Display { }
// CHECK: # [ allow ( unused_qualifications ) ] # [ automatically_derived ] impl < T > :: core :: fmt :: Display for FmtError < T > { fn fmt ( & self , __formatter : & mut :: core :: fmt :: Formatter ) -> :: core :: fmt :: Result { use :: marrowkit :: __private21 :: AsDisplay as _ ; # [ allow ( unused_variables , deprecated , clippy :: used_underscore_binding ) ] match self { FmtError :: Named { code , detail } => describe ( code , detail , __formatter ) , FmtError :: Unit { } => Self :: describe_unit ( __formatter ) , FmtError :: Tuple ( _0 , _1 ) => helpers :: tuple ::< T > ( _0 , _1 , __formatter ) , FmtError :: Plain ( _0 ) => match ( _0 . as_display ( ) , ) { ( __display0 , ) => :: core :: write ! ( __formatter , "plain {__display0}" ) } , } } }

// An enum-level `fmt` inherited by every variant without its own display.
#[derive(Error, Debug)]
#[error(fmt = <Self as Describe>::describe)]
pub enum Inherited {
    One { r#type: u8 },
    #[error("two")]
    Two,
}
// CHECK: # [ allow ( unused_qualifications ) ] # [ automatically_derived ] impl :: marrowkit :: __private21 :: Error for Inherited { }
// CHECK: # [ allow ( unused_qualifications ) ] # [ automatically_derived ] impl :: core :: fmt :: Display for Inherited { fn fmt ( & self , __formatter : & mut :: core :: fmt :: Formatter ) -> :: core :: fmt :: Result { # [ allow ( unused_variables , deprecated , clippy :: used_underscore_binding ) ] match self { Inherited :: One { r#type } => < Self as Describe >:: describe ( r#type , __formatter ) , Inherited :: Two { } => __formatter . write_str ( "two" ) , } } }
