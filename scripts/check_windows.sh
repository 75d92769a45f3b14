#!/usr/bin/env bash
# The Windows checks that can run on a Linux machine (not part of CI: they
# take a few minutes and a wine prefix):
#  - the build script, run here as a MinGW host would run it (TARGET and HOST
#    x86_64-pc-windows-gnu, CXX and AR from mingw-w64), compiles the core into
#    libmarrowkit_core.a; marrowkit-expand is linked against that library and
#    run under wine over the fixtures of tests/expand, whose expected output
#    it must match byte for byte;
#  - the build script type-checks for Windows hosts, MSVC and GNU (Debian's
#    rustc 1.96 with the standard library built from its sources).
set -euo pipefail
cd "$(dirname "$0")/.."
repo="$PWD"
source scripts/lib.sh

ensure_packages mingw-w64 wine wine64 rustc-web rust-web-src cargo-web librust-cc-dev

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
make_offline_cargo_home "$scratch/cargo-home"
export CARGO_HOME="$scratch/cargo-home"
mingw=x86_64-w64-mingw32-g++-posix

section "MinGW-w64: the build script compiles the core for a Windows (GNU) host"
cargo build -q --offline -p marrowkit-derive
build_script="$(ls -t target/debug/build/marrowkit-derive-*/build-script-build | head -1)"
out_dir="$scratch/out"
mkdir -p "$out_dir"
env CARGO_MANIFEST_DIR="$repo/marrowkit-derive" OUT_DIR="$out_dir" TARGET=x86_64-pc-windows-gnu \
  HOST=x86_64-pc-windows-gnu NUM_JOBS="$(nproc)" OPT_LEVEL=0 PROFILE=debug \
  CXX="$mingw" AR=x86_64-w64-mingw32-ar "$build_script" >"$scratch/directives.txt"
grep '^cargo:rustc-link' "$scratch/directives.txt"
test -f "$out_dir/libmarrowkit_core.a"

section "MinGW-w64: marrowkit-expand on that library, under wine, over the fixtures"
flags=(-std=c++20 -Wall -Wextra -pedantic-errors -Werror -Imarrowkit-derive/core -Itools/expand)
# The tool's own files, and the lexer, which the crate's library leaves out.
sources=(tools/expand/*.cpp marrowkit-derive/core/lex/*.cpp)
printf '%s\n' "${sources[@]}" | xargs -P "$(nproc)" -I{} sh -c \
  '"$0" "$@" -O1 -c {} -o "'"$scratch"'/$(echo {} | tr / _).o"' "$mingw" "${flags[@]}"
"$mingw" -static -o "$scratch/marrowkit-expand.exe" "$scratch"/*.o "$out_dir/libmarrowkit_core.a"
export WINEDEBUG=-all WINEPREFIX="$scratch/wine"
# A new prefix first, so that wine's own messages stay out of the output.
wineboot --init >/dev/null 2>&1 || true
# name, expected status, arguments (as CMakeLists.txt runs them)
fixtures=(
  "derives.expected 1 --no-rustfmt derives.rs"
  "finds.expected 0 --no-rustfmt finds.rs"
  "spans.expected 1 --no-rustfmt --spans spans.rs"
  "explain.expected 0 --no-rustfmt --explain duplicate_#[from]"
  "explain_ambiguous.expected 2 --no-rustfmt --explain can't_contain"
)
for fixture in "${fixtures[@]}"; do
  read -r expected status args <<<"$fixture"
  read -r -a words <<<"$args"
  words=("${words[@]//_/ }")
  set +e
  (cd tests/expand && wine "$scratch/marrowkit-expand.exe" "${words[@]}" >"$scratch/stdout" 2>"$scratch/stderr")
  got=$?
  set -e
  { cat "$scratch/stdout"; printf -- '--- stderr ---\n'; cat "$scratch/stderr"; } >"$scratch/actual"
  if ! cmp -s "$scratch/actual" "tests/expand/$expected" || [ "$got" != "$status" ]; then
    echo "under wine, marrowkit-expand ${words[*]} differs from $expected (status $got, expected $status):" >&2
    diff "tests/expand/$expected" "$scratch/actual" | head -20 >&2
    exit 1
  fi
  echo "ok: ${words[*]}: the same bytes as $expected, status $got"
done

section "The build script type-checked for Windows hosts (rustc 1.96, -Zbuild-std)"
# A crate whose program is the build script itself, with cc as on Windows;
# the standard library's own dependencies come from the Rust sources.
# All of dpkg's list is read: stopping at the first match would end dpkg by
# SIGPIPE, which pipefail reports as the script's failure.
std_vendor="$(dpkg -L rust-web-src | grep '/library/vendor$')"
std_vendor="${std_vendor%%$'\n'*}"
crates="$scratch/crates"
mkdir -p "$crates"
for crate in "$std_vendor"/* "$(debian_crate_dir)"/*; do
  [ -e "$crates/$(basename "$crate")" ] || ln -s "$crate" "$crates/"
done
sed -i "s|^directory = .*|directory = \"$crates\"|" "$CARGO_HOME/config.toml"
mkdir -p "$scratch/build-check"
cat >"$scratch/build-check/Cargo.toml" <<TOML
[package]
name = "build-script-check"
version = "0.0.0"
edition = "2021"

[[bin]]
name = "build-script"
path = "$repo/marrowkit-derive/build.rs"

[target.'cfg(windows)'.dependencies]
cc = "1.0.73"
TOML
for target in x86_64-pc-windows-msvc x86_64-pc-windows-gnu aarch64-pc-windows-msvc; do
  RUSTC_BOOTSTRAP=1 RUSTC=/usr/bin/rustc RUSTFLAGS=-Dwarnings /usr/bin/cargo check -q -Zbuild-std \
    --manifest-path "$scratch/build-check/Cargo.toml" --target "$target" --target-dir "$scratch/target"
  echo "ok: $target"
done
