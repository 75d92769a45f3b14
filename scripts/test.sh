#!/usr/bin/env bash
# Runs every test of marrowkit: the C++ core with g++ and with clang++ under
# AddressSanitizer and UndefinedBehaviorSanitizer, the Rust workspace on
# stable and nightly with warnings as errors, and the behaviour and UI tests.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh

ensure_packages g++ clang libclang-rt-14-dev cmake make libgtest-dev googletest librust-trybuild-dev librust-cc-dev clang-format

jobs="$(nproc)"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
nightly=false
if has_toolchain nightly; then
  nightly=true
fi
# Every cargo run takes crates from Debian's packages: trybuild for the test
# workspace, and `cc`, the derive's build-dependency on Windows hosts, which
# cargo resolves (but never builds) on this one.
make_offline_cargo_home "$scratch/cargo-home"
export CARGO_HOME="$scratch/cargo-home"

section "C++ formatting (clang-format)"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t cxx_files < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' '*.inl')
else
  mapfile -t cxx_files < <(find marrowkit-derive tests tools bench -name '*.cpp' -o -name '*.h' -o -name '*.inl' 2>/dev/null)
fi
existing=()
for file in "${cxx_files[@]}"; do
  if [ -f "$file" ]; then existing+=("$file"); fi
done
clang-format --dry-run -Werror "${existing[@]}"

section "C++ core: no standard header beyond the C ones, <new> and <initializer_list>"
# Any other costs every unit of the cold build more than the code it serves;
# base/std_interop.h is for tools and tests.
c_headers='assert|ctype|errno|float|inttypes|limits|math|setjmp|stdarg|stddef|stdint|stdio|stdlib|string|uchar|wchar'
if grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<' marrowkit-derive/core |
  grep -vE "<(c($c_headers)|new|initializer_list)>" | grep -v '^marrowkit-derive/core/base/std_interop.h:'; then
  echo "the core may include only the C headers, <new> and <initializer_list>" >&2
  exit 1
fi

section "Rust formatting (rustfmt, rustfmt.toml)"
cargo fmt --all --check
cargo fmt --all --check --manifest-path tests/rust/Cargo.toml

section "C++ core: g++, Debug, warnings as errors"
cmake -S . -B build/gcc -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=g++
cmake --build build/gcc -j"$jobs"
ctest --test-dir build/gcc --output-on-failure -j"$jobs"

section "C++ core: clang++, AddressSanitizer + UndefinedBehaviorSanitizer"
cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ -DMARROWKIT_SANITIZE=ON
cmake --build build/sanitize -j"$jobs"
ctest --test-dir build/sanitize --output-on-failure -j"$jobs"

# A bounded run; tests/fuzz/run.sh SECONDS fuzzes for longer.
section "C++ core: libFuzzer targets (clang++, sanitizers), 20 seconds each"
tests/fuzz/run.sh 20

# Offline: the main workspace needs nothing from a registry but `cc`.
section "Rust workspace: stable"
RUSTFLAGS=-Dwarnings cargo +stable build --workspace --all-targets --offline
RUSTFLAGS=-Dwarnings cargo +stable test --workspace --offline
if cargo +stable clippy --version >/dev/null 2>&1; then
  section "Rust workspace: clippy"
  RUSTFLAGS=-Dwarnings cargo +stable clippy --workspace --all-targets --offline
fi

if $nightly; then
  section "Rust workspace: nightly"
  RUSTFLAGS=-Dwarnings cargo +nightly build --workspace --all-targets --offline
  RUSTFLAGS=-Dwarnings cargo +nightly test --workspace --offline
else
  section "Rust workspace: nightly (skipped: no nightly toolchain)"
fi

# Both crates packaged as for publishing, offline, and a user crate built
# from the packages alone: a file missing from a package fails here.
bash scripts/package.sh

# marrowkit-expand as users install it from a checkout: cargo alone, no
# CMake build. The binary must print what the expected files of tests/expand
# hold, as the C++ build's does; CMake only runs the comparisons.
section "marrowkit-expand: cargo install --path tools/expand, then the fixtures of tests/expand"
cargo +stable install --offline --path tools/expand --root "$scratch/expand-install" --target-dir "$scratch/expand-target"
cmake -S . -B "$scratch/expand-installed" -DMARROWKIT_EXPAND_TOOL="$scratch/expand-install/bin/marrowkit-expand" >/dev/null
ctest --test-dir "$scratch/expand-installed" -R '^expand_' --no-tests=error --output-on-failure

# The workspace's edition crates compile the behaviour fixtures again in
# each edition from 2015 to 2024, directly and through `macro_rules!`.
section "Rust behaviour, edition and UI tests: stable"
CARGO_HOME="$scratch/cargo-home" cargo +stable test --manifest-path tests/rust/Cargo.toml --workspace

# Generated declarations against an independent model, from a fixed seed;
# the README says how to run a long campaign. Passing declarations are not
# listed; failures and the summary are.
section "Differential test: 400 generated declarations"
tests/differential/run.sh 400 1 | grep -v '^ok '

# Debian's proc-macro2, which trybuild pulls in, turns on nightly features
# that newer nightlies no longer have; allowing only the features the tests
# use keeps it on its stable path.
nightly_test_flags="-Zallow-features=error_generic_member_access,proc_macro_span,allow_internal_unstable"
if $nightly; then
  section "Rust nightly-only tests"
  CARGO_HOME="$scratch/cargo-home" RUSTFLAGS="$nightly_test_flags" \
    cargo +nightly test --manifest-path tests/rust/Cargo.toml --features nightly --test nightly
  section "Rust edition tests: nightly"
  CARGO_HOME="$scratch/cargo-home" RUSTFLAGS="$nightly_test_flags" \
    cargo +nightly test --manifest-path tests/rust/Cargo.toml --workspace --exclude marrowkit-tests
else
  section "Rust nightly-only tests (skipped: no nightly toolchain)"
fi

# Derived code must not trip even the pedantic and nursery lints.
strict_lints=(-D warnings -D clippy::pedantic -D clippy::nursery)
if cargo +stable clippy --version >/dev/null 2>&1; then
  section "Rust behaviour and edition tests: clippy, stable"
  CARGO_HOME="$scratch/cargo-home" cargo +stable clippy --manifest-path tests/rust/Cargo.toml --workspace --tests -- "${strict_lints[@]}"
fi
if $nightly && cargo +nightly clippy --version >/dev/null 2>&1; then
  section "Rust behaviour, edition and nightly-only tests: clippy, nightly"
  CARGO_HOME="$scratch/cargo-home" RUSTFLAGS="$nightly_test_flags" \
    cargo +nightly clippy --manifest-path tests/rust/Cargo.toml --workspace --tests --features marrowkit-tests/nightly -- "${strict_lints[@]}"
fi

# Compilers, standard libraries, the build script's driver and a cross build.
bash scripts/test_platforms.sh

# The derive in an editor: Debian's rust-analyzer expands it in the proc-macro
# server of the matching rustc-web and reports nothing on a program that uses
# what it writes; first the check shows that it catches a derive that expands
# to nothing, one that crashes the server, and a declaration it rejects.
bash tests/ide/check.sh --self-test

section "All tests passed"
