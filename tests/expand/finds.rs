// Which declarations marrowkit-expand finds: the derive under another name,
// under cfg_attr, and in macro templates.
use marrowkit::Error as ThisError;
use marrowkit::{self as mk, Error as Failure};
use std::fmt::Error as FmtError;

#[derive(Debug, ThisError)]
#[error("renamed import")]
pub struct Renamed;

#[derive(Debug, Failure)]
#[error("renamed in a group: {0}")]
pub struct Grouped(u32);

#[derive(Debug, mk::Error)]
#[error("through the crate's own new name")]
pub struct CrateRenamed;

// Not marrowkit's: not shown.
#[derive(FmtError)]
pub struct Other;

#[cfg_attr(feature = "errors", derive(Debug, Error))]
#[cfg_attr(test, derive(PartialEq))]
#[error("the derive under cfg_attr")]
pub struct Conditional;

#[derive(Debug, Error)]
pub enum Attributes {
    #[cfg_attr(feature = "detail", error("read {path}"))]
    Read { path: String, #[cfg_attr(unix, cfg_attr(not(test), source))] cause: std::io::Error },
    #[cfg_attr(all(), error(transparent), allow(unused))]
    Format(#[from] std::fmt::Error),
}

macro_rules! define_error {
    ($name:ident, $message:literal) => {
        #[derive(Debug, Error)]
        #[error($message)]
        pub struct $name;
    };
    ($vis:vis $name:ident) => {
        #[derive(Debug, Error)]
        #[error("fixed")]
        $vis struct $name(u8);
    };
    () => {
        #[derive(Debug, Error)]
        #[error("nothing to fill in")]
        pub struct Fixed;
    };
}

define_error!(Defined, "defined by a macro");
