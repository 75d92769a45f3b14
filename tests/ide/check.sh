#!/usr/bin/env bash
# rust-analyzer expands the derive: Debian's rust-analyzer (rust-web-analyzer)
# reads tests/ide/main.rs, a program that derives with every attribute and
# uses what the derive writes, with the derive built by the matching
# compiler (rustc-web) and expanded in that compiler's proc-macro server, as
# in an editor. The check fails on any error or warning rust-analyzer
# reports, and on any diagnostic about a macro; before that the program is
# built and run, so that it is known to be correct.
#
#   tests/ide/check.sh               the check
#   tests/ide/check.sh --self-test   first the check against three broken
#                                    setups, each of which it must catch;
#                                    then the check itself
#
# Offline, in a temporary folder: cargo takes `cc` (which the derive's
# manifest names for Windows hosts) from Debian's packaged crates.
set -euo pipefail
cd "$(dirname "$0")/../.."
repo="$PWD"
source scripts/lib.sh

self_test=false
case "${1:-}" in
  "") ;;
  --self-test) self_test=true ;;
  *)
    echo "usage: tests/ide/check.sh [--self-test]" >&2
    exit 2
    ;;
esac

ensure_packages rustc-web cargo-web rust-web-src rust-web-analyzer librust-cc-dev

# The tools from the packages, not whatever rustup puts first on PATH: the
# proc-macro server loads only a derive built by its own compiler.
installed() { dpkg -L "$1" | grep -m1 "$2"; }
rust_analyzer="$(installed rust-web-analyzer '/bin/rust-analyzer$')"
rustc="$(installed rustc-web '/bin/rustc$')"
proc_macro_srv="$(installed rustc-web '/rust-analyzer-proc-macro-srv$')"
cargo="$(installed cargo-web '/bin/cargo$')"
library="$("$rustc" --print sysroot)/lib/rustlib/src/rust/library"
if [ ! -f "$library/core/src/lib.rs" ]; then
  echo "error: no standard library sources in $library (package rust-web-src)" >&2
  exit 1
fi

section "IDE: rust-analyzer expands the derive"
for package in rust-web-analyzer rustc-web cargo-web rust-web-src; do
  printf '%-18s %s\n' "$package" "$(dpkg-query -W -f='${Version}' "$package")"
done
"$rust_analyzer" --version
"$rustc" --version

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# As rust-analyzer prints paths: without symbolic links.
work="$(cd "$work" && pwd -P)"
make_offline_cargo_home "$work/cargo-home"
# rust-analyzer reads the standard library through `cargo metadata` of the
# sources' workspace manifest when there is one. Offline that fails (its
# Cargo.lock wants crates Debian does not ship: the standard library's test
# dependencies, a newer `cc`), and rust-analyzer then keeps the workspace's
# members alone, without `core` and `alloc`, so that nothing resolves.
# Without the manifest it lays the library's crates out itself.
mkdir -p "$work/library" "$work/tmp"
for entry in "$library"/*; do
  case "$(basename "$entry")" in
    Cargo.toml | Cargo.lock) ;;
    *) ln -s "$entry" "$work/library/" ;;
  esac
done
# TMPDIR: rust-analyzer and its server make folders there and leave some.
export CARGO_HOME="$work/cargo-home" CARGO="$cargo" RUSTC="$rustc" \
  CARGO_TARGET_DIR="$work/target" RUST_SRC_PATH="$work/library" TMPDIR="$work/tmp"

# A crate in folder $1 holding tests/ide/main.rs, or the file $3, that
# depends on the marrowkit crate in folder $2.
make_crate() {
  mkdir -p "$1/src"
  cat >"$1/Cargo.toml" <<MANIFEST
[package]
name = "ide-check"
version = "0.0.0"
edition = "2021"
publish = false

[dependencies]
marrowkit = { path = "$2" }

[workspace]
MANIFEST
  cp "${3:-tests/ide/main.rs}" "$1/src/main.rs"
}

# Runs rust-analyzer over the crate in folder $1 and writes the findings, one
# a line, to $1/findings: every error and warning, and every diagnostic about
# a macro. Fails when rust-analyzer does not go through the crate.
analyze() {
  local crate="$1" attempt status
  # When a derive crashes the proc-macro server, rust-analyzer itself may die
  # of SIGPIPE (status 141) writing to the dead server, before it prints
  # anything; that is a race in rust-analyzer, so such a run is tried again.
  for attempt in 1 2 3 4 5; do
    status=0
    (cd "$crate" && "$rust_analyzer" diagnostics --proc-macro-srv "$proc_macro_srv" .) \
      >"$crate/out" 2>"$crate/err" || status=$?
    [ "$status" -eq 141 ] || break
  done
  # Its progress and its diagnostics share the output, parted by carriage
  # returns: `at crate C, file F: Severity Code from LineCol {...} ...: text`.
  tr '\r' '\n' <"$crate/out" | grep -o 'at crate .*' >"$crate/diagnostics" || true
  grep -E '^at crate [^,]*, file [^:]*: ((Error|Warning) |[A-Za-z]+ [A-Za-z]+\("[^"]*macro)' \
    "$crate/diagnostics" >"$crate/findings" || true
  if ! grep -q 'diagnostic scan complete' "$crate/out" || ! grep -q "$crate/src/main.rs" "$crate/out"; then
    echo "error: rust-analyzer did not go through the crate:" >&2
    tail -n 20 "$crate/err" >&2
    return 1
  fi
}

# Whether the findings of crate $1 hold one with code $2 (a pattern) that
# starts on line $3 of its main.rs; rust-analyzer counts lines from 0.
found() {
  grep -F "file $1/src/main.rs: " "$1/findings" | grep -E "\"$2\"" |
    grep -q "from LineCol { line: $(($3 - 1)), "
}

# Line numbers in $2 of the lines matching the pattern $1.
lines_of() { grep -n -E "$1" "$2" | cut -d: -f1; }

# A stand-in for marrowkit in folder $1: a derive `Error`, with the same
# helper attributes, whose body is $2.
make_stand_in() {
  mkdir -p "$1/src"
  cat >"$1/Cargo.toml" <<MANIFEST
[package]
name = "marrowkit"
version = "0.0.0"
edition = "2021"
publish = false

[lib]
proc-macro = true

[workspace]
MANIFEST
  cat >"$1/src/lib.rs" <<RUST
use proc_macro::TokenStream;

#[proc_macro_derive(Error, attributes(error, source, from, backtrace))]
pub fn derive(_input: TokenStream) -> TokenStream {
    $2
}
RUST
}

# A case of the self-test: the check must fail on crate $1, and for each
# line number on stdin find one diagnostic with code $2 that starts there.
expect_caught() {
  local crate="$1" code="$2" what="$3" line missed=0 lines=0
  analyze "$crate"
  if [ ! -s "$crate/findings" ]; then
    echo "error: the check passes $what" >&2
    exit 1
  fi
  while read -r line; do
    lines=$((lines + 1))
    if ! found "$crate" "$code" "$line"; then
      echo "error: with $what, nothing ($code) on line $line of main.rs" >&2
      missed=1
    fi
  done
  if [ "$missed" -ne 0 ] || [ "$lines" -eq 0 ]; then
    cat "$crate/findings" >&2
    exit 1
  fi
  echo "caught: $what ($(wc -l <"$crate/findings") findings, each of the $lines lines expected)"
}

check="$work/check"
make_crate "$check" "$repo/marrowkit"
section "IDE: the program, built by rustc-web and run"
"$cargo" run --quiet --manifest-path "$check/Cargo.toml"
echo "ok"

if $self_test; then
  section "IDE: self-test, the check against broken setups"
  # A mistake in a declaration: the derive's compile error, at the variant
  # it names.
  broken="$work/mistake"
  {
    cat tests/ide/main.rs
    printf '\n#[derive(Debug, Error)]\nenum Broken {\n    #[error("shown")]\n    Shown,\n    Unshown,\n}\n'
  } >"$work/mistake.rs"
  make_crate "$broken" "$repo/marrowkit" "$work/mistake.rs"
  lines_of '^    Unshown,$' "$broken/src/main.rs" |
    expect_caught "$broken" macro-error "a declaration the derive rejects"

  # A derive that expands to nothing: each use of what it writes is flagged.
  make_stand_in "$work/empty-derive" 'TokenStream::new()'
  make_crate "$work/empty" "$work/empty-derive"
  lines_of '// derived$' tests/ide/main.rs |
    expect_caught "$work/empty" 'E[0-9]+' "a derive that expands to nothing"

  # A derive that crashes the proc-macro server: every derive fails.
  make_stand_in "$work/aborting-derive" 'std::process::abort()'
  make_crate "$work/crash" "$work/aborting-derive"
  lines_of '^#\[derive\(' tests/ide/main.rs |
    expect_caught "$work/crash" macro-error "a derive that crashes the proc-macro server"
fi

section "IDE: rust-analyzer diagnostics over the program"
analyze "$check"
if [ -s "$check/findings" ]; then
  echo "error: rust-analyzer reports on the program that derives with marrowkit:" >&2
  cat "$check/findings" >&2
  exit 1
fi
echo "ok: no errors, no warnings, no macro diagnostics ($(wc -l <"$check/diagnostics") weak warnings or hints)"
