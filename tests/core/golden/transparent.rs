// A transparent struct forwards `source` and `Display` to its one field.
#[derive(Error, Debug)]
#[error(transparent)]
pub struct Opaque(Box<dyn std::error::Error + Send + Sync + 'static>);
// CHECK: # [ allow ( unused_qualifications ) ] # [ automatically_derived ] impl :: marrowkit :: __private21 :: Error for Opaque { # [ allow ( deprecated ) ] fn source ( & self ) -> :: core :: option :: Option < & ( dyn :: marrowkit :: __private21 :: Error + 'static ) > { use :: marrowkit :: __private21 :: AsDynError as _ ; :: marrowkit :: __private21 :: Error :: source ( self . 0 . as_dyn_error ( ) ) } }
// CHECK: # [ allow ( unused_qualifications ) ] # [ automatically_derived ] impl :: core :: fmt :: Display for Opaque { # [ allow ( deprecated , clippy :: used_underscore_binding ) ] fn fmt ( & self , __formatter : & mut :: core :: fmt :: Formatter ) -> :: core :: fmt :: Result { :: core :: fmt :: Display :: fmt ( & self . 0 , __formatter ) } }

// A generic transparent struct bounds the field's type by the error trait and by Display.
#[derive(Error, Debug)]
#[error(transparent)]
pub struct Wrap<E> {
    inner: E,
}
// CHECK: # [ allow ( unused_qualifications ) ] # [ automatically_derived ] impl < E > :: marrowkit :: __private21 :: Error for Wrap < E > where E : :: marrowkit :: __private21 :: Error , Self : :: core :: fmt :: Debug + :: core :: fmt :: Display { # [ allow ( deprecated ) ] fn source ( & self ) -> :: core :: option :: Option < & ( dyn :: marrowkit :: __private21 :: Error + 'static ) > { use :: marrowkit :: __private21 :: AsDynError as _ ; :: marrowkit :: __private21 :: Error :: source ( self . inner . as_dyn_error ( ) ) } }
// CHECK: # [ allow ( unused_qualifications ) ] # [ automatically_derived ] impl < E > :: core :: fmt :: Display for Wrap < E > where E : :: core :: fmt :: Display { # [ allow ( deprecated , clippy :: used_underscore_binding ) ] fn fmt ( & self , __formatter : & mut :: core :: fmt :: Formatter ) -> :: core :: fmt :: Result { :: core :: fmt :: Display :: fmt ( & self . inner , __formatter ) } }
