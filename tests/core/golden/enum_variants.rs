// Unit, tuple and struct variants; a transparent variant; an inherited
// display is not used because every variant has its own.
#[derive(Error, Debug)]
pub enum StoreError {
    #[error("store is closed")]
    Closed,
    #[error("io error on {0}")]
    Io(String, #[source] std::io::Error),
    #[error("key missing: {source}")]
    Missing {
        #[from]
        source: KeyError,
        backtrace: std::backtrace::Backtrace,
    },
    #[error("optional cause")]
    Maybe {
        #[source]
        cause: Option<std::io::Error>,
        #[backtrace]
        trace: Option<std::backtrace::Backtrace>,
    },
    #[error(transparent)]
    Other(#[from] anyhow_like::Error),
}
// CHECK: # [ allow ( unused_qualifications ) ] # [ automatically_derived ] impl :: marrowkit :: __private21 :: Error for StoreError { fn source ( & self ) -> :: core :: option :: Option < & ( dyn :: marrowkit :: __private21 :: Error + 'static ) > { use :: marrowkit :: __private21 :: AsDynError as _ ; # [ allow ( deprecated ) ] match self { StoreError :: Closed { .. } => :: core :: option :: Option :: None , StoreError :: Io { 1 : source , .. } => :: core :: option :: Option :: Some ( source . as_dyn_error ( ) ) , StoreError :: Missing { source : source , .. } => :: core :: option :: Option :: Some ( source . as_dyn_error ( ) ) , StoreError :: Maybe { cause : source , .. } => :: core :: option :: Option :: Some ( source . as_ref ( ) ? . as_dyn_error ( ) ) , StoreError :: Other { 0 : transparent } => :: marrowkit :: __private21 :: Error :: source ( transparent . as_dyn_error ( ) ) , } } fn provide < '_request > ( & '_request self , request : & mut :: core :: error :: Request < '_request > ) { # [ allow ( deprecated ) ] match self { StoreError :: Closed { .. } => { } StoreError :: Io { .. } => { } StoreError :: Missing { backtrace : backtrace , source : source , .. } => { use :: marrowkit :: __private21 :: MarrowkitProvide as _ ; source . marrowkit_provide ( request ) ; request . provide_ref :: < :: marrowkit :: __private21 :: Backtrace > ( backtrace ) ; } StoreError :: Maybe { trace : backtrace , .. } => { if let :: core :: option :: Option :: Some ( backtrace ) = backtrace { request . provide_ref :: < :: marrowkit :: __private21 :: Backtrace > ( backtrace ) ; } } StoreError :: Other { .. } => { } } } }
// CHECK: # [ allow ( unused_qualifications ) ] # [ automatically_derived ] impl :: core :: fmt :: Display for StoreError { fn fmt ( & self , __formatter : & mut :: core :: fmt :: Formatter ) -> :: core :: fmt :: Result { use :: marrowkit :: __private21 :: AsDisplay as _ ; # [ allow ( unused_variables , deprecated , clippy :: used_underscore_binding ) ] match self { StoreError :: Closed { } => __formatter . write_str ( "store is closed" ) , StoreError :: Io ( _0 , _1 ) => match ( _0 . as_display ( ) , ) { ( __display0 , ) => :: core :: write ! ( __formatter , "io error on {__display0}" ) } , StoreError :: Missing { source , backtrace } => match ( source . as_display ( ) , ) { ( __display_source , ) => :: core :: write ! ( __formatter , "key missing: {__display_source}" ) } , StoreError :: Maybe { cause , trace } => __formatter . write_str ( "optional cause" ) , StoreError :: Other ( _0 ) => :: core :: fmt :: Display :: fmt ( _0 , __formatter ) , } } }
// CHECK: # [ allow ( deprecated , unused_qualifications , ) ] # [ automatically_derived ] impl :: core :: convert :: From < KeyError > for StoreError { # [ allow ( clippy :: redundant_field_names ) ] fn from ( source : KeyError ) -> Self { StoreError :: Missing { source : source , backtrace : :: core :: convert :: From :: from ( :: marrowkit :: __private21 :: Backtrace :: capture ( ) ) , } } }
// CHECK: # [ allow ( deprecated , unused_qualifications , ) ] # [ automatically_derived ] impl :: core :: convert :: From < anyhow_like :: Error > for StoreError { # [ allow ( clippy :: redundant_field_names ) ] fn from ( source : anyhow_like :: Error ) -> Self { StoreError :: Other { 0 : source , } } }

// An enum-level message inherited by every variant, displaying `self`.
#[derive(Error, Debug)]
#[error("failed: {self:?}")]
pub enum Failed {
    First,
    Second(u8),
}
// CHECK: # [ allow ( unused_qualifications ) ] # [ automatically_derived ] impl :: marrowkit :: __private21 :: Error for Failed { }
// CHECK: # [ allow ( unused_qualifications ) ] # [ automatically_derived ] impl :: core :: fmt :: Display for Failed { fn fmt ( & self , __formatter : & mut :: core :: fmt :: Formatter ) -> :: core :: fmt :: Result { # [ allow ( unused_variables , deprecated , clippy :: used_underscore_binding ) ] match self { Failed :: First { } => :: core :: write ! ( __formatter , "failed: {self:?}" ) , Failed :: Second ( _0 ) => :: core :: write ! ( __formatter , "failed: {self:?}" ) , } } }

// No variants: `* self` is matched with no arms.
#[derive(Error, Debug)]
pub enum Never {}
// CHECK: # [ allow ( unused_qualifications ) ] # [ automatically_derived ] impl :: marrowkit :: __private21 :: Error for Never { }
// CHECK: # [ allow ( unused_qualifications ) ] # [ automatically_derived ] impl :: core :: fmt :: Display for Never { fn fmt ( & self , __formatter : & mut :: core :: fmt :: Formatter ) -> :: core :: fmt :: Result { # [ allow ( unused_variables , deprecated , clippy :: used_underscore_binding ) ] match * self { } } }
