#!/usr/bin/env bash
# Packages marrowkit-derive and marrowkit as they would be published, then
# builds and runs a small user crate that takes both from the packaged
# `.crate` files alone, and the runtime package's own examples and tests from
# its unpacked copy: a file that a package lacks fails here, not for users.
# marrowkit-expand is packaged too and installed from its package as users
# install it from the registry. Needs no registry: everything happens
# offline in a temporary folder.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# A directory source stands in for the registry: the packages go into it as
# they are made, beside Debian's `cc`, which the derive's manifest names for
# Windows hosts and cargo resolves everywhere.
vendor="$work/vendor"
mkdir -p "$vendor" "$work/cargo-home"
cp -r "$(debian_crate_dir)"/cc-[0-9]* "$vendor/"
cat >"$work/cargo-home/config.toml" <<CONFIG
[source.crates-io]
replace-with = "packaged"

[source.packaged]
directory = "$vendor"

[net]
offline = true
CONFIG

# Packages one crate, verified by building it from the package against what
# the directory source holds, and adds the package to that source.
package() {
  local name="$1"
  CARGO_HOME="$work/cargo-home" cargo +stable package --offline --allow-dirty --registry crates-io \
    --target-dir "$work/target" -p "$name" 2>&1 | tee -a "$work/package.log"
  local crate
  crate="$(ls "$work"/target/package/"$name"-[0-9]*.crate)"
  tar -xzf "$crate" -C "$vendor"
  printf '{"files":{},"package":"%s"}\n' "$(sha256sum "$crate" | cut -d' ' -f1)" \
    >"$vendor/$(basename "$crate" .crate)/.cargo-checksum.json"
}

section "Packages: cargo package of marrowkit-derive, marrowkit and marrowkit-expand"
# The runtime crate's exact-version dependency is met by the derive's package.
package marrowkit-derive
package marrowkit
# The expander's package holds the core and the build script's modules that
# it reaches through links; its build from the package proves they are all there.
package marrowkit-expand
# Cargo drops a test or an example whose file the package lacks, and says so.
if grep '^warning: ignoring' "$work/package.log" >&2; then
  echo "error: a target of the packages is left out of them; add its files to \`include\`" >&2
  exit 1
fi
runtime="$(basename "$(ls -d "$vendor"/marrowkit-[0-9]*)")"
derive="$(basename "$(ls -d "$vendor"/marrowkit-derive-[0-9]*)")"
expand="$(basename "$(ls -d "$vendor"/marrowkit-expand-[0-9]*)")"
version="${runtime#marrowkit-}"

# What the registry shows and the licenses the manifests declare.
for package in "$runtime" "$derive" "$expand"; do
  for file in README.md LICENSE-MIT LICENSE-APACHE; do
    if [ ! -f "$vendor/$package/$file" ] || [ ! -s "$vendor/$package/$file" ]; then
      echo "error: the $package package has no $file" >&2
      exit 1
    fi
  done
  cmp LICENSE-MIT "$vendor/$package/LICENSE-MIT"
  cmp LICENSE-APACHE "$vendor/$package/LICENSE-APACHE"
done

# Cargo, offline, with the packages (and `cc`) as its only source; one target folder
# shared by the builds below, which all take the derive from the packages.
packaged_cargo() {
  local toolchain="$1"
  shift
  CARGO_HOME="$work/cargo-home" CARGO_TARGET_DIR="$work/user-target" RUSTFLAGS=-Dwarnings \
    cargo "+$toolchain" "$@"
}

# A user's crate that derives with each kind of attribute.
user="$work/user"
mkdir -p "$user/src"
cat >"$user/Cargo.toml" <<MANIFEST
[package]
name = "packaged-user"
version = "0.0.0"
edition = "2021"
publish = false

[dependencies]
marrowkit = "=$version"

[workspace]
MANIFEST
cat >"$user/src/main.rs" <<'RUST'
use marrowkit::Error;
use std::backtrace::Backtrace;
use std::error::Error as _;
use std::{fmt, io, num::ParseIntError};

#[derive(Debug, Error)]
enum AppError {
    #[error("cannot read {name}")]
    Read { name: String, source: io::Error },
    #[error("bad number")]
    Number(#[from] ParseIntError, Backtrace),
    #[error(transparent)]
    Other(#[from] Wrapped<fmt::Error>),
    #[error(fmt = show_code)]
    Code(u8),
}

fn show_code(code: &u8, f: &mut fmt::Formatter) -> fmt::Result {
    write!(f, "code {code:#04x}")
}

#[derive(Debug, Error)]
#[error("while {doing}")]
struct Wrapped<E> {
    doing: &'static str,
    #[source]
    cause: E,
}

fn number(text: &str) -> Result<u32, AppError> {
    Ok(text.parse()?)
}

fn main() {
    let error = AppError::Read { name: "a.conf".into(), source: io::Error::other("denied") };
    assert_eq!(error.to_string(), "cannot read a.conf");
    assert_eq!(error.source().unwrap().to_string(), "denied");

    let error = number("x").unwrap_err();
    assert_eq!(error.to_string(), "bad number");
    assert!(matches!(error, AppError::Number(..)));

    let error = AppError::from(Wrapped { doing: "formatting", cause: fmt::Error });
    assert_eq!(error.to_string(), "while formatting");
    assert_eq!(error.source().unwrap().to_string(), fmt::Error.to_string());
    assert_eq!(AppError::Code(7).to_string(), "code 0x07");
    println!("the packaged crates derive as expected");
}
RUST

section "Packages: a user crate built from them, stable"
packaged_cargo stable run --manifest-path "$user/Cargo.toml"

# The runtime package's examples and tests, from an unpacked copy of its own.
mkdir -p "$work/unpacked"
tar -xzf "$work/target/package/$runtime.crate" -C "$work/unpacked"
section "Packages: the runtime package's examples and tests, stable"
packaged_cargo stable test --all-targets --manifest-path "$work/unpacked/$runtime/Cargo.toml"

# On nightly the derive takes other paths (`provide`, span joins).
if has_toolchain nightly; then
  section "Packages: a user crate built from them, nightly"
  packaged_cargo nightly run --manifest-path "$user/Cargo.toml"
else
  section "Packages: a user crate built from them, nightly (skipped: no nightly toolchain)"
fi

section "Packages: marrowkit-expand installed from its package (cargo install)"
CARGO_HOME="$work/cargo-home" cargo +stable install --offline --root "$work/expand-install" \
  --target-dir "$work/expand-target" "marrowkit-expand@=$version"
(cd tests/expand && cmake -DTOOL="$work/expand-install/bin/marrowkit-expand" -DEXPECTED=derives.expected \
  -DSTATUS=1 -P check_output.cmake -- --no-rustfmt derives.rs)
echo "ok: the installed marrowkit-expand prints tests/expand/derives.expected"
