#!/usr/bin/env bash
# Builds everything (the C++ core and its tools with CMake, the Rust crates
# with cargo) and runs the demo.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh

ensure_packages g++ cmake make libgtest-dev librust-cc-dev

# Cargo resolves the build script's Windows-only `cc` here too; it comes from
# Debian's packaged crates, through a cargo home of the script's own.
cargo_home="$(mktemp -d)"
trap 'rm -rf "$cargo_home"' EXIT
make_offline_cargo_home "$cargo_home"
export CARGO_HOME="$cargo_home"

# The same build folder as the test command's first build, so one serves both.
section "C++ core, tests and tools (CMake, g++)"
cmake -S . -B build/gcc -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=g++
cmake --build build/gcc -j"$(nproc)"

section "Rust crates"
cargo build --workspace --offline

section "Demo"
cargo run --quiet --offline -p marrowkit-demo

if [ -x build/gcc/marrowkit-expand ]; then
  section "What the derive generates for the demo (marrowkit-expand demo/src/main.rs)"
  build/gcc/marrowkit-expand demo/src/main.rs
fi
