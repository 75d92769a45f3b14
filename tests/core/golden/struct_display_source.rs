// A message naming a field, and a source field marked explicitly.
#[derive(Error, Debug)]
#[error("cannot open {path}")]
pub struct OpenError {
    path: String,
    #[source]
    cause: std::io::Error,
}
// CHECK: # [ allow ( unused_qualifications ) ] # [ automatically_derived ] impl :: marrowkit :: __private21 :: Error for OpenError { # [ allow ( deprecated ) ] fn source ( & self ) -> :: core :: option :: Option < & ( dyn :: marrowkit :: __private21 :: Error + 'static ) > { use :: marrowkit :: __private21 :: AsDynError as _ ; :: core :: option :: Option :: Some ( self . cause . as_dyn_error ( ) ) } }
// CHECK: # [ allow ( unused_qualifications ) ] # [ automatically_derived ] impl :: core :: fmt :: Display for OpenError { # [ allow ( clippy :: used_underscore_binding ) ] fn fmt ( & self , __formatter : & mut :: core :: fmt :: Formatter ) -> :: core :: fmt :: Result { use :: marrowkit :: __private21 :: AsDisplay as _ ; # [ allow ( unused_variables , deprecated ) ] let Self { path , cause } = self ; match ( path . as_display ( ) , ) { ( __display_path , ) => :: core :: write ! ( __formatter , "cannot open {__display_path}" ) } } }

// A unit struct with a plain message and no source.
#[derive(Error, Debug)]
#[error("timed out")]
pub struct Timeout;
// CHECK: # [ allow ( unused_qualifications ) ] # [ automatically_derived ] impl :: marrowkit :: __private21 :: Error for Timeout { }
// CHECK: # [ allow ( unused_qualifications ) ] # [ automatically_derived ] impl :: core :: fmt :: Display for Timeout { # [ allow ( clippy :: used_underscore_binding ) ] fn fmt ( & self , __formatter : & mut :: core :: fmt :: Formatter ) -> :: core :: fmt :: Result { # [ allow ( unused_variables , deprecated ) ] let Self { } = self ; __formatter . write_str ( "timed out" ) } }

// A tuple struct whose field named by position is the source by its `#[source]` mark.
#[derive(Error, Debug)]
#[error("code {0:#x}")]
pub struct Coded(u32, #[source] Option<std::io::Error>);
// CHECK: # [ allow ( unused_qualifications ) ] # [ automatically_derived ] impl :: marrowkit :: __private21 :: Error for Coded { # [ allow ( deprecated ) ] fn source ( & self ) -> :: core :: option :: Option < & ( dyn :: marrowkit :: __private21 :: Error + 'static ) > { use :: marrowkit :: __private21 :: AsDynError as _ ; :: core :: option :: Option :: Some ( self . 1 . as_ref ( ) ? . as_dyn_error ( ) ) } }
// CHECK: # [ allow ( unused_qualifications ) ] # [ automatically_derived ] impl :: core :: fmt :: Display for Coded { # [ allow ( clippy :: used_underscore_binding ) ] fn fmt ( & self , __formatter : & mut :: core :: fmt :: Formatter ) -> :: core :: fmt :: Result { # [ allow ( unused_variables , deprecated ) ] let Self ( _0 , _1 ) = self ; match ( _0 , ) { ( __field0 , ) => :: core :: write ! ( __formatter , "code {__field0:#x}" ) } } }
