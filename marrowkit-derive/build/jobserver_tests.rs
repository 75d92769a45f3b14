use super::*;

#[test]
fn every_form_of_the_flags_is_read() {
    let cases: &[(&str, Option<&str>)] = &[
        ("-j --jobserver-fds=6,7 --jobserver-auth=6,7", Some("6,7")),
        ("-j4 --jobserver-fds=3,4", Some("3,4")),
        (" -j --jobserver-auth=fifo:/run/make/fifo", Some("fifo:/run/make/fifo")),
        ("--jobserver-auth=3,4 --jobserver-auth=fifo:f", Some("fifo:f")),
        ("-j --jobserver-auth=cargo-jobserver-1234", Some("cargo-jobserver-1234")),
        ("-j4", None),
        ("--jobserver-auth=", None),
    ];
    for (flags, expected) in cases {
        assert_eq!(auth(flags), *expected, "{flags}");
    }
    assert_eq!(unix_auth("6,7"), Some(UnixAuth::Fds(6, 7)));
    assert_eq!(unix_auth(" 6 ,+7"), Some(UnixAuth::Fds(6, 7)));
    assert_eq!(unix_auth("2147483647,0"), Some(UnixAuth::Fds(i32::MAX, 0)));
    assert_eq!(unix_auth("fifo:/run/make/fifo"), Some(UnixAuth::Fifo("/run/make/fifo")));
    for refused in ["-1,-1", "3", "fifo:", "a,b", "3 4,5", "2147483648,1", "cargo-jobserver-1234"] {
        assert_eq!(unix_auth(refused), None, "{refused}");
    }
}

#[test]
fn decimals_read_as_parse_reads_them() {
    let cases: &[(&str, Option<usize>)] = &[
        ("0", Some(0)),
        ("15", Some(15)),
        ("+4", Some(4)),
        ("", None),
        ("+", None),
        ("-1", None),
        ("1 ", None),
        ("4x", None),
        ("99999999999999999999999", None),
    ];
    for (text, expected) in cases {
        assert_eq!(decimal(text), *expected, "{text:?}");
        assert_eq!(text.parse::<usize>().ok(), *expected, "{text:?} as parse reads it");
    }
    // The largest value is read, and one more is refused, on any word size.
    let largest = usize::MAX.to_string();
    let past = format!("{}{}", &largest[..largest.len() - 1], (largest.as_bytes()[largest.len() - 1] - b'0') + 1);
    assert_eq!(decimal(&largest), Some(usize::MAX));
    assert_eq!(decimal(&past), None, "{past}");
    assert_eq!(past.parse::<usize>().ok(), None, "{past} as parse reads it");
}

// A FIFO in a scratch folder of its own, held open by the make side with
// `tokens` put in it: the folder, the FIFO's path and the make side.
#[cfg(unix)]
fn make_fifo(name: &str, tokens: &[u8]) -> (std::path::PathBuf, std::path::PathBuf, std::fs::File) {
    use std::io::Write;
    let dir = std::env::temp_dir().join(format!("marrowkit-jobserver-{name}-{}", std::process::id()));
    std::fs::create_dir_all(&dir).unwrap();
    let fifo = dir.join("fifo");
    let _ = std::fs::remove_file(&fifo);
    assert!(std::process::Command::new("mkfifo").arg(&fifo).status().unwrap().success());
    let mut make = std::fs::OpenOptions::new().read(true).write(true).open(&fifo).unwrap();
    make.write_all(tokens).unwrap();
    (dir, fifo, make)
}

#[cfg(unix)]
#[test]
fn a_fifo_gives_out_only_the_tokens_it_holds() {
    let (dir, fifo, _make) = make_fifo("fifo", b"ab");
    let client = Client::open(&format!("fifo:{}", fifo.display())).unwrap();
    let first = client.try_acquire().expect("a first token");
    let second = client.try_acquire().expect("a second token");
    assert!(client.try_acquire().is_none(), "only two tokens were free");
    assert_eq!((first, second), (b'a', b'b'));
    client.release(first);
    let again = client.try_acquire().expect("the token given back");
    assert_eq!(again, b'a');
    client.release(again);
    client.release(second);
    std::fs::remove_dir_all(&dir).unwrap();
}

// An inherited pipe is read without waiting where the platform lets the
// client open it anew: an empty pipe then never holds the build up, even
// when another job takes the token that poll saw.
#[cfg(any(target_os = "linux", target_os = "android"))]
#[test]
fn an_inherited_pipe_is_read_without_waiting() {
    use std::os::unix::io::AsRawFd;
    let (dir, _, pipe) = make_fifo("pipe", b"a");
    let fd = pipe.as_raw_fd();
    let client = imp::Client::open(&format!("{fd},{fd}")).unwrap();
    assert!(client.reads_without_waiting());
    let token = client.try_acquire().expect("the free token");
    assert_eq!(token, b'a');
    assert!(client.try_acquire().is_none(), "an empty pipe");
    std::fs::remove_dir_all(&dir).unwrap();
}

#[cfg(unix)]
#[test]
fn a_descriptor_that_is_no_pipe_is_refused() {
    use std::os::unix::io::AsRawFd;
    let file = std::fs::File::open(std::env::current_exe().unwrap()).unwrap();
    let fd = file.as_raw_fd();
    assert!(imp::Client::open(&format!("{fd},{fd}")).is_none());
    assert!(imp::Client::open("1000000,1000001").is_none(), "descriptors that are not open");
}
