#!/usr/bin/env bash
# The Linux rows of the README's support table and the build script's driver:
# the core with every supported g++ and clang, on libstdc++ and libc++, with
# -pedantic-errors; the core's tests with the oldest g++; the one error a
# too-old compiler gets; the build script's own tests; its job control under
# both forms of cargo's jobserver; and a cross build in which CXX names the
# target's compiler. scripts/test.sh runs this; it also runs alone.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh

ensure_packages g++-11 g++-12 clang-13 clang-14 clang-15 clang-16 libc++-14-dev libc++abi-14-dev \
  g++-aarch64-linux-gnu cmake make libgtest-dev librust-cc-dev librust-trybuild-dev

jobs="$(nproc)"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
make_offline_cargo_home "$scratch/cargo-home"
export CARGO_HOME="$scratch/cargo-home"

strict=(-std=c++20 -Wall -Wextra -pedantic-errors -Werror -Imarrowkit-derive/core)
mapfile -t core_sources < <(ls marrowkit-derive/core/{base,token,syntax,quote,derive,bridge}/*.cpp)

# The whole core as one translation unit, as the build script makes its
# units (with NUM_JOBS=1 it makes exactly this one).
whole_core="$scratch/whole_core.cpp"
{
  echo '#include "base/compiler.h"'
  echo '#if MARROWKIT_COMPILER_SUPPORTED'
  for source in "${core_sources[@]}"; do echo "#include \"${source#marrowkit-derive/core/}\""; done
  echo '#endif'
} >"$whole_core"

section "C++ core and expander: each file alone, oldest libraries (g++ 11 with libstdc++ 11, clang 14 with libc++ 14)"
# Each file must bring its own includes: one library's headers include
# others that another library's do not.
printf '%s\n' "${core_sources[@]}" | xargs -P "$jobs" -I{} g++-11 "${strict[@]}" -fsyntax-only {}
printf '%s\n' "${core_sources[@]}" | xargs -P "$jobs" -I{} clang++-14 -stdlib=libc++ "${strict[@]}" -fsyntax-only {}
# The expander's files too: both of its builds compile them as unity units,
# and its crate promises the same compilers as the derive.
printf '%s\n' tools/expand/*.cpp | xargs -P "$jobs" -I{} g++-11 "${strict[@]}" -fsyntax-only {}
printf '%s\n' tools/expand/*.cpp | xargs -P "$jobs" -I{} clang++-14 -stdlib=libc++ "${strict[@]}" -fsyntax-only {}

section "C++ core: every supported compiler, -pedantic-errors"
compilers=(g++-12 clang++-13 clang++-15 clang++-16 "clang++-16 -stdlib=libc++")
pids=()
for compiler in "${compilers[@]}"; do
  # shellcheck disable=SC2086 # the compiler's word and its flags
  $compiler "${strict[@]}" -fsyntax-only "$whole_core" &
  pids+=($!)
done
for i in "${!pids[@]}"; do
  wait "${pids[$i]}" || { echo "the core does not compile with ${compilers[$i]}" >&2; exit 1; }
  echo "ok: ${compilers[$i]}"
done

section "C++ core: a compiler in C++17 mode gets one error that says what is needed"
for compiler in g++-12 clang++-16; do
  if "$compiler" -std=c++17 -Imarrowkit-derive/core -fsyntax-only "$whole_core" 2>"$scratch/old.txt"; then
    echo "$compiler in C++17 mode compiled the core" >&2
    exit 1
  fi
  errors="$(grep -c ': error' "$scratch/old.txt" || true)"
  if [ "$errors" -ne 1 ] || ! grep -q 'needs C++20' "$scratch/old.txt"; then
    echo "$compiler in C++17 mode: expected one error naming C++20, got:" >&2
    cat "$scratch/old.txt" >&2
    exit 1
  fi
  echo "ok: $compiler: $(grep -o 'needs C++20[^;]*' "$scratch/old.txt" | head -1)"
done

section "C++ core tests: g++ 11"
cmake -S . -B build/gcc11 -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=g++-11 >/dev/null
cmake --build build/gcc11 -j"$jobs"
ctest --test-dir build/gcc11 --output-on-failure -j"$jobs"

section "Build script: its own tests (compiler choice, flags, jobserver client)"
rustc --edition 2021 --test -A dead_code -o "$scratch/build-script-tests" marrowkit-derive/build.rs
"$scratch/build-script-tests"

section "Build script: never more compilers than job tokens"
# A stand-in compiler logs each compile; `cargo check` runs the build script
# without linking the shim. A new CXXFLAGS value makes it run again.
counting_cxx="$PWD/tests/platforms/counting_cxx.sh"
# Prints the most compiles that ran at once in a `cargo check` with the
# arguments after the first, a name for the run.
peak_compiles() {
  local run="$1"
  shift
  : >"$scratch/compiles.log"
  COUNTING_CXX_LOG="$scratch/compiles.log" CXX="$counting_cxx" CXXFLAGS="-DRUN_$run" \
    cargo check -q --offline -p marrowkit-derive --target-dir "$scratch/target-jobs" "$@"
  awk '$1 == "start" { n++; if (n > max) max = n } $1 == "end" { n-- } END { print max + 0 }' "$scratch/compiles.log"
}
expect_peak() {
  local what="$1" expected="$2" got="$3"
  if [ "$got" != "$expected" ]; then
    echo "$what: $got compiles at once, expected $expected" >&2
    cat "$scratch/compiles.log" >&2
    exit 1
  fi
  echo "ok: $what: $got at once"
}
# Cargo's own jobserver is a pipe whose descriptors it hands down.
expect_peak "cargo -j1 (pipe)" 1 "$(peak_compiles j1 -j1)"
expect_peak "cargo -j3 (pipe)" 3 "$(peak_compiles j3 -j3)"
grep -q -- '--jobserver-auth=[0-9]*,[0-9]*' "$scratch/compiles.log"
# Under a make that shares its jobserver as a named FIFO, cargo passes the
# FIFO on. It holds one token here: two compilers at most, whatever -j says.
mkfifo "$scratch/jobserver.fifo"
exec 9<>"$scratch/jobserver.fifo"
printf '+' >&9
expect_peak "a FIFO jobserver with one token, cargo -j4" 2 \
  "$(MAKEFLAGS="-j2 --jobserver-auth=fifo:$scratch/jobserver.fifo" peak_compiles fifo -j4)"
grep -q -- "--jobserver-auth=fifo:" "$scratch/compiles.log"
exec 9>&-

section "The crate with clang and libc++ (as on macOS): the demo builds and runs"
# A new target folder: the build script must run again with these settings.
CXX=clang++-14 CXXFLAGS=-stdlib=libc++ \
  cargo build -q --offline -p marrowkit-demo --target-dir "$scratch/target-libcxx"
"$scratch/target-libcxx/debug/marrowkit-demo" >/dev/null
echo "ok: clang++-14 -stdlib=libc++, linked with libc++"

section "Cross build: CXX names the target's compiler, the proc-macro is built with the host's"
# As a cross setup exports them: CXX for aarch64, and the host's compiler
# under HOST_CXX or CXX_<host triple>. An explicit --target puts cargo in
# cross mode, in which the proc-macro and its build script are built apart
# from the target's crates. The demo crate is the user's crate; it links the
# derive into rustc and runs. (With no Rust standard library for aarch64
# installed, the user's crate is built for this host.) Each setting reruns
# the build script, since the variables it read have changed.
host="$(rustc -vV | sed -n 's/^host: //p')"
host_var="CXX_${host//-/_}"
for setting in "HOST_CXX=g++" "$host_var=g++" "CXX_$host=g++"; do
  env CXX=aarch64-linux-gnu-g++ "$setting" \
    cargo build -q --offline -p marrowkit-demo --target "$host" --target-dir "$scratch/target-cross"
  "$scratch/target-cross/$host/debug/marrowkit-demo" >"$scratch/demo.txt"
  echo "ok: CXX=aarch64-linux-gnu-g++ $setting: the demo ran ($(wc -l <"$scratch/demo.txt") lines)"
done
