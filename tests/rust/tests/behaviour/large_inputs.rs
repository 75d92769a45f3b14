// Inputs whose encoding outgrows the derive's first buffer.

use marrowkit::Error;
use std::marker::PhantomData;

// The nested tuple is a run of group records, the encoder's longest, across
// the end of its first buffer; each message is one byte longer than the last
// and moves the run by one byte, so that one of the structs puts a group
// record exactly where the buffer's room ends.
macro_rules! deep_structs {
    ($($name:ident $message:literal)*) => {
        $(
            #[derive(Error, Debug)]
            #[error($message)]
            struct $name(PhantomData<((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((u8,),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),),)>);
        )*

        #[test]
        fn group_records_at_the_end_of_the_buffer() {
            $(assert_eq!($name(PhantomData).to_string(), $message);)*
        }
    };
}

deep_structs! {
    Deep0 ""
    Deep1 "#"
    Deep2 "##"
    Deep3 "###"
    Deep4 "####"
    Deep5 "#####"
    Deep6 "######"
    Deep7 "#######"
    Deep8 "########"
    Deep9 "#########"
    Deep10 "##########"
    Deep11 "###########"
    Deep12 "############"
    Deep13 "#############"
    Deep14 "##############"
    Deep15 "###############"
    Deep16 "################"
    Deep17 "#################"
}
