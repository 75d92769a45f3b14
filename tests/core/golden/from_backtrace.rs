// `#[from]` beside a backtrace field found by its type: the conversion captures one.
#[derive(Error, Debug)]
#[error("read failed")]
pub struct ReadError {
    #[from]
    source: std::io::Error,
    backtrace: std::backtrace::Backtrace,
}
// CHECK: # [ allow ( unused_qualifications ) ] # [ automatically_derived ] impl :: marrowkit :: __private21 :: Error for ReadError { # [ allow ( deprecated ) ] fn source ( & self ) -> :: core :: option :: Option < & ( dyn :: marrowkit :: __private21 :: Error + 'static ) > { use :: marrowkit :: __private21 :: AsDynError as _ ; :: core :: option :: Option :: Some ( self . source . as_dyn_error ( ) ) } # [ allow ( deprecated ) ] fn provide < '_request > ( & '_request self , request : & mut :: core :: error :: Request < '_request > ) { use :: marrowkit :: __private21 :: MarrowkitProvide as _ ; self . source . marrowkit_provide ( request ) ; request . provide_ref :: < :: marrowkit :: __private21 :: Backtrace > ( & self . backtrace ) ; } }
// CHECK: # [ allow ( unused_qualifications ) ] # [ automatically_derived ] impl :: core :: fmt :: Display for ReadError { # [ allow ( clippy :: used_underscore_binding ) ] fn fmt ( & self , __formatter : & mut :: core :: fmt :: Formatter ) -> :: core :: fmt :: Result { # [ allow ( unused_variables , deprecated ) ] let Self { source , backtrace } = self ; __formatter . write_str ( "read failed" ) } }
// CHECK: # [ allow ( deprecated , unused_qualifications , ) ] # [ automatically_derived ] impl :: core :: convert :: From < std :: io :: Error > for ReadError { # [ allow ( clippy :: redundant_field_names ) ] fn from ( source : std :: io :: Error ) -> Self { ReadError { source : source , backtrace : :: core :: convert :: From :: from ( :: marrowkit :: __private21 :: Backtrace :: capture ( ) ) , } } }

// A tuple struct with an Option-typed `#[from]` field and an optional backtrace.
#[derive(Error, Debug)]
#[error("parse failed")]
pub struct ParseFailure(#[from] Option<std::num::ParseIntError>, #[backtrace] Option<std::backtrace::Backtrace>);
// CHECK: # [ allow ( unused_qualifications ) ] # [ automatically_derived ] impl :: marrowkit :: __private21 :: Error for ParseFailure { # [ allow ( deprecated ) ] fn source ( & self ) -> :: core :: option :: Option < & ( dyn :: marrowkit :: __private21 :: Error + 'static ) > { use :: marrowkit :: __private21 :: AsDynError as _ ; :: core :: option :: Option :: Some ( self . 0 . as_ref ( ) ? . as_dyn_error ( ) ) } # [ allow ( deprecated ) ] fn provide < '_request > ( & '_request self , request : & mut :: core :: error :: Request < '_request > ) { use :: marrowkit :: __private21 :: MarrowkitProvide as _ ; if let :: core :: option :: Option :: Some ( source ) = & self . 0 { source . marrowkit_provide ( request ) ; } if let :: core :: option :: Option :: Some ( backtrace ) = & self . 1 { request . provide_ref :: < :: marrowkit :: __private21 :: Backtrace > ( backtrace ) ; } } }
// CHECK: # [ allow ( unused_qualifications ) ] # [ automatically_derived ] impl :: core :: fmt :: Display for ParseFailure { # [ allow ( clippy :: used_underscore_binding ) ] fn fmt ( & self , __formatter : & mut :: core :: fmt :: Formatter ) -> :: core :: fmt :: Result { # [ allow ( unused_variables , deprecated ) ] let Self ( _0 , _1 ) = self ; __formatter . write_str ( "parse failed" ) } }
// CHECK: # [ allow ( deprecated , unused_qualifications , ) ] # [ automatically_derived ] impl :: core :: convert :: From < std :: num :: ParseIntError > for ParseFailure { # [ allow ( clippy :: redundant_field_names ) ] fn from ( source : std :: num :: ParseIntError ) -> Self { ParseFailure { 0 : :: core :: option :: Option :: Some ( source ) , 1 : :: core :: option :: Option :: Some ( :: marrowkit :: __private21 :: Backtrace :: capture ( ) ) , } } }

// One field that is both the source and the backtrace: `provide` forwards to it alone.
#[derive(Error, Debug)]
#[error("inner failed")]
pub struct Forward {
    #[from]
    #[backtrace]
    source: InnerError,
}
// CHECK: # [ allow ( unused_qualifications ) ] # [ automatically_derived ] impl :: marrowkit :: __private21 :: Error for Forward { # [ allow ( deprecated ) ] fn source ( & self ) -> :: core :: option :: Option < & ( dyn :: marrowkit :: __private21 :: Error + 'static ) > { use :: marrowkit :: __private21 :: AsDynError as _ ; :: core :: option :: Option :: Some ( self . source . as_dyn_error ( ) ) } # [ allow ( deprecated ) ] fn provide < '_request > ( & '_request self , request : & mut :: core :: error :: Request < '_request > ) { use :: marrowkit :: __private21 :: MarrowkitProvide as _ ; self . source . marrowkit_provide ( request ) ; } }
// CHECK: # [ allow ( unused_qualifications ) ] # [ automatically_derived ] impl :: core :: fmt :: Display for Forward { # [ allow ( clippy :: used_underscore_binding ) ] fn fmt ( & self , __formatter : & mut :: core :: fmt :: Formatter ) -> :: core :: fmt :: Result { # [ allow ( unused_variables , deprecated ) ] let Self { source } = self ; __formatter . write_str ( "inner failed" ) } }
// CHECK: # [ allow ( deprecated , unused_qualifications , ) ] # [ automatically_derived ] impl :: core :: convert :: From < InnerError > for Forward { # [ allow ( clippy :: redundant_field_names ) ] fn from ( source : InnerError ) -> Self { Forward { source : source , } } }
