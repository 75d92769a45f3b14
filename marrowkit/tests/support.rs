// The support items used the way generated code uses them.

use marrowkit::__private21::{AsDisplay, AsDynError, Error, Var};
use std::fmt;
use std::path::{Path, PathBuf};

mod common;

use common::Leaf;

// A source that borrows, as a generic transparent field may.
#[derive(Debug)]
struct Borrowing<'a>(&'a str);

impl fmt::Display for Borrowing<'_> {
    fn fmt(&self, f: &mut fmt::Formatter) -> fmt::Result {
        f.write_str(self.0)
    }
}

impl std::error::Error for Borrowing<'_> {}

fn message_of<'a>(source: &(dyn Error + 'a)) -> String {
    source.to_string()
}

#[test]
fn as_dyn_error_serves_sized_errors_and_trait_objects() {
    let leaf = Leaf;
    let boxed: Box<dyn Error + Send + Sync> = Box::new(Leaf);
    let plain: Box<dyn Error> = Box::new(Leaf);
    let send: Box<dyn Error + Send> = Box::new(Leaf);
    let sync: Box<dyn Error + Sync> = Box::new(Leaf);
    let sources: [&(dyn Error + 'static); 5] =
        [leaf.as_dyn_error(), boxed.as_dyn_error(), plain.as_dyn_error(), send.as_dyn_error(), sync.as_dyn_error()];
    for source in sources {
        assert_eq!(source.to_string(), "leaf");
    }

    let text = String::from("borrowed");
    let borrowing = Borrowing(&text);
    assert_eq!(message_of(borrowing.as_dyn_error()), "borrowed");
    let option = Some(Leaf);
    let from_option = || -> Option<&(dyn Error + 'static)> { Some(option.as_ref()?.as_dyn_error()) };
    assert_eq!(from_option().map(ToString::to_string).as_deref(), Some("leaf"));
}

#[test]
fn as_display_formats_fields_and_paths() {
    let (name, count, path, path_buf, text) = (String::from("n"), 3u8, Path::new("/a/b"), PathBuf::from("c/d"), "t");
    // Format arguments are references to the fields.
    let (name, count, path, path_buf, text) = (&name, &count, &path, &path_buf, &text);
    let shown = format!(
        "{} {} {} {} {}",
        name.as_display(),
        count.as_display(),
        path.as_display(),
        path_buf.as_display(),
        text.as_display()
    );
    assert_eq!(shown, "n 3 /a/b c/d t");
}

#[test]
fn var_formats_the_pointer_the_field_holds() {
    let value = 7u32;
    let field: &u32 = &value;
    let binding = &field;
    assert_eq!(format!("{:p}", Var(binding)), format!("{:p}", field));
    assert_ne!(format!("{:p}", Var(binding)), format!("{:p}", binding));
}

#[test]
fn the_error_trait_is_the_core_one() {
    fn takes_core(_: &dyn core::error::Error) {}
    let leaf = Leaf;
    takes_core(leaf.as_dyn_error());
    assert!(Error::source(&leaf).is_none());
}
