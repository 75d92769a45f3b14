// The client side of the jobserver that cargo hands to build scripts in
// CARGO_MAKEFLAGS: on Unix a pipe (its two descriptors, or the path of a named
// FIFO) that holds one byte per free job slot, on Windows a named semaphore.
// Tokens are taken without waiting, so a busy build only means fewer
// compilers at once, and each is given back when its compiler has exited.
//
// Like the rest of the build script's driver, written to compile cheaply:
// let-else in place of `?`, which brings two generic instances for each type
// it is used on.
#![allow(clippy::question_mark)]

use crate::tool::{env_text, next_word, split_at_byte};

pub use imp::Client;

/// How many compilers may run: the build script's own job slot, plus one
/// for each token taken from cargo's jobserver, or a fixed number.
pub enum Slots {
    Jobserver(Client),
    Fixed(usize),
}

impl Slots {
    /// Cargo's jobserver, or `jobs` (cargo's NUM_JOBS) without one. A
    /// jobserver that is announced but cannot be used allows one compiler.
    pub fn from_env(jobs: usize) -> Slots {
        let Some(flags) = env_text("CARGO_MAKEFLAGS") else {
            return Slots::Fixed(jobs);
        };
        match auth(&flags) {
            None => Slots::Fixed(jobs),
            Some(auth) => match Client::open(auth) {
                Some(client) => Slots::Jobserver(client),
                None => Slots::Fixed(1),
            },
        }
    }
}

/// The jobserver named in make-style flags: the last `--jobserver-auth=`,
/// or `--jobserver-fds=` of older makes.
pub fn auth(flags: &str) -> Option<&str> {
    let mut last = None;
    let mut rest = flags;
    while let Some((flag, after)) = next_word(rest) {
        if let Some(auth) = flag.strip_prefix("--jobserver-auth=") {
            last = Some(auth);
        } else if let Some(auth) = flag.strip_prefix("--jobserver-fds=") {
            last = Some(auth);
        }
        rest = after;
    }
    match last {
        Some("") => None,
        last => last,
    }
}

/// A count or a descriptor, as `str::parse` reads one into `usize` (digits
/// after an optional `+`), without the generic code that `parse` brings.
pub fn decimal(text: &str) -> Option<usize> {
    let digits = match text.as_bytes() {
        [b'+', rest @ ..] => rest,
        all => all,
    };
    if digits.is_empty() {
        return None;
    }
    let mut value: usize = 0;
    let mut at = 0;
    while at < digits.len() {
        let digit = digits[at];
        at += 1;
        if !digit.is_ascii_digit() {
            return None;
        }
        let digit = (digit - b'0') as usize;
        // A value past `usize` is refused, as `parse` refuses it.
        if value > (usize::MAX - digit) / 10 {
            return None;
        }
        value = value * 10 + digit;
    }
    Some(value)
}

// A descriptor in a jobserver's flags, spaces around it allowed.
#[cfg_attr(not(unix), allow(dead_code))]
fn descriptor(text: &str) -> Option<i32> {
    let Some((word, rest)) = next_word(text) else { return None };
    if next_word(rest).is_some() {
        return None;
    }
    match decimal(word) {
        Some(fd) if fd <= i32::MAX as usize => Some(fd as i32),
        _ => None,
    }
}

/// The two forms a Unix jobserver comes in.
#[cfg_attr(not(unix), allow(dead_code))]
#[cfg_attr(test, derive(Debug, PartialEq))]
pub enum UnixAuth<'a> {
    Fifo(&'a str),
    Fds(i32, i32),
}

#[cfg_attr(not(unix), allow(dead_code))]
pub fn unix_auth(auth: &str) -> Option<UnixAuth<'_>> {
    if let Some(path) = auth.strip_prefix("fifo:") {
        return if path.is_empty() { None } else { Some(UnixAuth::Fifo(path)) };
    }
    let Some((read, write)) = split_at_byte(auth, b',') else { return None };
    // make passes -1,-1 to commands it does not trust with the jobserver,
    // which no descriptor reads as.
    match (descriptor(read), descriptor(write)) {
        (Some(read), Some(write)) => Some(UnixAuth::Fds(read, write)),
        _ => None,
    }
}

#[cfg(unix)]
mod imp {
    use super::{unix_auth, UnixAuth};
    use crate::tool::let_go;
    use std::ffi::{c_int, c_short};
    use std::fs::{File, OpenOptions};
    use std::io::{ErrorKind, Read, Write};
    use std::mem::ManuallyDrop;
    use std::os::unix::fs::{FileTypeExt, OpenOptionsExt};
    use std::os::unix::io::{AsRawFd, BorrowedFd};

    // The descriptors are never closed but by the script's exit: a `File`'s
    // drop brings the code that checks its descriptor and aborts with a
    // message, eight functions for the build script's compile. So are those
    // that turn out to be no FIFO, which are few.
    pub struct Client {
        read: ManuallyDrop<File>,
        write: ManuallyDrop<File>,
        // Whether a read returns at once when the pipe is empty.
        non_blocking: bool,
    }

    impl Client {
        pub fn open(auth: &str) -> Option<Client> {
            let Some(auth) = unix_auth(auth) else { return None };
            match auth {
                UnixAuth::Fifo(path) => {
                    // A FIFO opened anew is a file description of our own,
                    // whose reads can be made not to wait. Opened for writing
                    // too, so the open itself never waits for a writer.
                    let non_blocking = o_nonblock();
                    let Some(file) = open_fifo(path, true, non_blocking) else { return None };
                    let read = match file.try_clone() {
                        Ok(read) => ManuallyDrop::new(read),
                        Err(error) => {
                            let_go(error);
                            return None;
                        }
                    };
                    Some(Client { read, write: file, non_blocking: non_blocking.is_some() })
                }
                UnixAuth::Fds(read, write) => {
                    // The inherited descriptors share their file description
                    // (and its blocking mode) with cargo and every other job,
                    // so they are never changed. Linux opens the pipe anew,
                    // as a description of our own whose reads need not wait;
                    // elsewhere they are duplicated and wait behind poll.
                    let Some(write) = duplicate(write) else { return None };
                    if let Some(own) = reopen_non_blocking(read) {
                        return Some(Client { read: own, write, non_blocking: true });
                    }
                    let Some(read) = duplicate(read) else { return None };
                    Some(Client { read, write, non_blocking: false })
                }
            }
        }

        pub fn try_acquire(&self) -> Option<u8> {
            // On a blocking pipe the read comes only once poll says a byte is
            // there. Another process may take it first, and the read then
            // waits for the next token another job gives back, while this
            // client cannot give back those of its compilers that finish.
            if !self.non_blocking && !is_readable(&self.read) {
                return None;
            }
            let mut byte = [0u8; 1];
            loop {
                match (&*self.read).read(&mut byte) {
                    Ok(1) => return Some(byte[0]),
                    Ok(_) => return None,
                    // Held, not dropped, as tool.rs says of I/O errors.
                    Err(e) => {
                        if !matches!(ManuallyDrop::new(e).kind(), ErrorKind::Interrupted) {
                            return None;
                        }
                    }
                }
            }
        }

        #[cfg(test)]
        pub fn reads_without_waiting(&self) -> bool {
            self.non_blocking
        }

        /// Gives back a token taken by `try_acquire`.
        // One byte is written whole or not at all.
        #[allow(clippy::unused_io_amount)]
        pub fn release(&self, byte: u8) {
            // `write_all` for one byte, without its generic code.
            loop {
                match (&*self.write).write(&[byte]) {
                    Ok(_) => return,
                    // Held, not dropped, as tool.rs says of I/O errors.
                    Err(e) => {
                        if !matches!(ManuallyDrop::new(e).kind(), ErrorKind::Interrupted) {
                            return;
                        }
                    }
                }
            }
        }
    }

    // The pipe behind the inherited descriptor `fd`, if it is one, as a
    // description of our own that shares nothing with the others.
    fn duplicate(fd: i32) -> Option<ManuallyDrop<File>> {
        // SAFETY: the descriptor is borrowed only for the dup itself, which
        // fails with EBADF, and changes nothing, if it is not open.
        let borrowed = unsafe { BorrowedFd::borrow_raw(fd) };
        let file = match borrowed.try_clone_to_owned() {
            Ok(fd) => ManuallyDrop::new(File::from(fd)),
            Err(error) => {
                let_go(error);
                return None;
            }
        };
        if is_fifo(&file) {
            Some(file)
        } else {
            None
        }
    }

    // The pipe behind the inherited descriptor `fd`, opened for reading
    // without waiting, where /proc lists the process's descriptors.
    fn reopen_non_blocking(fd: i32) -> Option<ManuallyDrop<File>> {
        if !cfg!(any(target_os = "linux", target_os = "android")) || fd < 0 {
            return None;
        }
        let Some(flag) = o_nonblock() else { return None };
        open_fifo(&format!("/proc/self/fd/{fd}"), false, Some(flag))
    }

    // The FIFO at `path`, opened for reading (and for writing if `write`)
    // with the open(2) `flags` if any; `None` if it is no FIFO.
    fn open_fifo(path: &str, write: bool, flags: Option<c_int>) -> Option<ManuallyDrop<File>> {
        let mut options = OpenOptions::new();
        options.read(true).write(write);
        if let Some(flags) = flags {
            options.custom_flags(flags);
        }
        let file = match options.open(path) {
            Ok(file) => ManuallyDrop::new(file),
            Err(error) => {
                let_go(error);
                return None;
            }
        };
        if is_fifo(&file) {
            Some(file)
        } else {
            None
        }
    }

    fn is_fifo(file: &File) -> bool {
        match file.metadata() {
            Ok(metadata) => metadata.file_type().is_fifo(),
            Err(error) => {
                let_go(error);
                false
            }
        }
    }

    // O_NONBLOCK differs between platforms (and between Linux's
    // architectures); where it is not known here, reads wait behind poll.
    fn o_nonblock() -> Option<c_int> {
        if cfg!(any(
            target_vendor = "apple",
            target_os = "freebsd",
            target_os = "openbsd",
            target_os = "netbsd",
            target_os = "dragonfly"
        )) {
            Some(0x4)
        } else if cfg!(any(target_os = "linux", target_os = "android")) {
            if cfg!(any(
                target_arch = "mips",
                target_arch = "mips64",
                target_arch = "mips32r6",
                target_arch = "mips64r6"
            )) {
                Some(0x80)
            } else if cfg!(any(target_arch = "sparc", target_arch = "sparc64")) {
                Some(0x4000)
            } else {
                Some(0o4000)
            }
        } else if cfg!(any(target_os = "solaris", target_os = "illumos")) {
            Some(0x80)
        } else {
            None
        }
    }

    #[repr(C)]
    struct PollFd {
        fd: c_int,
        events: c_short,
        revents: c_short,
    }

    const POLLIN: c_short = 0x1;

    #[cfg(any(target_os = "linux", target_os = "solaris", target_os = "illumos", target_os = "aix"))]
    type NfdsT = std::ffi::c_ulong;
    #[cfg(not(any(target_os = "linux", target_os = "solaris", target_os = "illumos", target_os = "aix")))]
    type NfdsT = std::ffi::c_uint;

    extern "C" {
        fn poll(fds: *mut PollFd, nfds: NfdsT, timeout: c_int) -> c_int;
    }

    fn is_readable(file: &File) -> bool {
        let mut fd = PollFd { fd: file.as_raw_fd(), events: POLLIN, revents: 0 };
        // SAFETY: one valid pollfd, and a timeout of zero.
        let ready = unsafe { poll(&mut fd, 1, 0) };
        ready == 1 && fd.revents & POLLIN != 0
    }
}

#[cfg(windows)]
mod imp {
    use std::ffi::{c_void, CString};

    type Handle = *mut c_void;
    const SYNCHRONIZE: u32 = 0x0010_0000;
    const SEMAPHORE_MODIFY_STATE: u32 = 0x0002;
    const WAIT_OBJECT_0: u32 = 0;

    #[link(name = "kernel32")]
    extern "system" {
        fn OpenSemaphoreA(access: u32, inherit: i32, name: *const u8) -> Handle;
        fn WaitForSingleObject(handle: Handle, milliseconds: u32) -> u32;
        fn ReleaseSemaphore(handle: Handle, count: i32, previous: *mut i32) -> i32;
        fn CloseHandle(handle: Handle) -> i32;
    }

    /// The named semaphore cargo counts its free job slots with.
    pub struct Client(Handle);

    // SAFETY: a semaphore handle may be used from any thread.
    unsafe impl Send for Client {}
    unsafe impl Sync for Client {}

    impl Client {
        pub fn open(auth: &str) -> Option<Client> {
            let name = CString::new(auth).ok()?;
            // SAFETY: a NUL-terminated name; a null handle means failure.
            let handle = unsafe { OpenSemaphoreA(SYNCHRONIZE | SEMAPHORE_MODIFY_STATE, 0, name.as_ptr().cast()) };
            (!handle.is_null()).then_some(Client(handle))
        }

        pub fn try_acquire(&self) -> Option<u8> {
            // SAFETY: a valid handle, and a wait of zero milliseconds.
            (unsafe { WaitForSingleObject(self.0, 0) } == WAIT_OBJECT_0).then_some(0)
        }

        /// Gives back a token taken by `try_acquire`.
        pub fn release(&self, _byte: u8) {
            // SAFETY: a valid handle; the previous count is not wanted.
            unsafe { ReleaseSemaphore(self.0, 1, std::ptr::null_mut()) };
        }
    }

    impl Drop for Client {
        fn drop(&mut self) {
            // SAFETY: the handle is ours and closed once.
            unsafe { CloseHandle(self.0) };
        }
    }
}

#[cfg(not(any(unix, windows)))]
mod imp {
    pub struct Client;

    impl Client {
        pub fn open(_auth: &str) -> Option<Client> {
            None
        }
        pub fn try_acquire(&self) -> Option<u8> {
            None
        }
        pub fn release(&self, _byte: u8) {}
    }
}

// Out of line, so that a build without tests does not parse them.
#[cfg(test)]
#[path = "jobserver_tests.rs"]
mod tests;
