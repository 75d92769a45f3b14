#!/usr/bin/env bash
# Measures marrowkit's cost and prints a small table:
#  - expansion: rustc's own macro-expansion time (nightly -Z time-passes,
#    `macro_expand_crate`) for a crate of N error types deriving with
#    marrowkit, against the same crate deriving with the floor derive of
#    bench/expansion (which only walks its input and returns marrowkit's
#    implementations pre-rendered as text);
#  - cold build of marrowkit-derive (C++ core and shim, debug, 2 jobs), wall
#    and CPU seconds, built as a dependency (no incremental compilation, as
#    for a crate from a registry) and as a workspace member, next to that of a
#    dependency-free proc-macro crate (the floor); and what marrowkit adds to
#    a project that already builds serde's derive, next to what derive_more
#    adds (both peers from Debian's packaged crates);
#  - derives per second of the core in process (bench/core, Google Benchmark),
#    when CMake and Google Benchmark are installed.
#
# usage: bench/run.sh [N...]        (default: 400 1600)
# env:   BENCH_RUNS  repetitions per measurement, best and median are shown (default 5)
#        BENCH_DIR   work folder (default: a new temporary folder)
#        BENCH_SKIP  words among "expansion build core" to leave out
#
# Other work on the machine disturbs timings: the runs of what is compared
# alternate, so that a change in load falls on all alike, and the best of
# several runs is the figure to compare.
set -euo pipefail

repo="$(cd "$(dirname "$0")/.." && pwd)"
runs="${BENCH_RUNS:-5}"
work="${BENCH_DIR:-$(mktemp -d)}"
skip=" ${BENCH_SKIP:-} "
sizes=("$@")
[ "${#sizes[@]}" -gt 0 ] || sizes=(400 1600)
mkdir -p "$work"

# Cargo resolves the derive's Windows-only `cc` on every host; offline it
# comes from Debian's packaged crates.
source "$repo/scripts/lib.sh"
ensure_packages librust-cc-dev
make_offline_cargo_home "$work/cargo-home"
export CARGO_HOME="$work/cargo-home"

# Best and median of the numbers on stdin, as "best median".
best_median() {
  sort -g | awk '{ v[NR] = $1 } END { printf "%.3f %.3f\n", v[1], v[int((NR + 1) / 2)] }'
}

# Seconds that `macro_expand_crate` took in one compile of crate $2 of workspace $1.
expansion_seconds() {
  local ws="$1" crate="$2"
  touch "$ws/$crate/src/lib.rs"
  CARGO_TARGET_DIR="$ws/target" cargo +nightly rustc --offline -q --manifest-path "$ws/Cargo.toml" \
    -p "$crate" --lib -- -Ztime-passes 2>&1 |
    awk '$NF == "macro_expand_crate" { sub(";", "", $2); print $2 }'
}

# The crate's code after expansion, with the printer's spacing around `::`
# (which depends on how tokens were made, not on what they are) taken out.
expanded_code() {
  local ws="$1" crate="$2"
  touch "$ws/$crate/src/lib.rs"
  CARGO_TARGET_DIR="$ws/target" cargo +nightly rustc --offline -q --manifest-path "$ws/Cargo.toml" \
    -p "$crate" --lib -- -Zunpretty=expanded 2>/dev/null |
    grep -v '^use \(marrowkit\|floor\)::Error;$' | tr -s ' \n' ' ' | sed 's/ *:: */::/g'
}

results=()

if [[ "$skip" != *" expansion "* ]]; then
  if ! cargo +nightly --version >/dev/null 2>&1; then
    echo "the expansion benchmark needs a nightly toolchain (rustup toolchain install nightly)" >&2
    exit 1
  fi
  for n in "${sizes[@]}"; do
    ws="$work/expansion-$n"
    rm -rf "$ws/with_marrowkit" "$ws/with_floor" "$ws/floor"
    python3 "$repo/bench/expansion/gen.py" "$ws" "$n" "$repo"
    echo "expansion, N = $n: building" >&2
    CARGO_TARGET_DIR="$ws/target" cargo +nightly build --offline -q --manifest-path "$ws/Cargo.toml"
    if [ "$(expanded_code "$ws" with_marrowkit)" != "$(expanded_code "$ws" with_floor)" ]; then
      echo "N = $n: the floor's implementations differ from marrowkit's; regenerate the shapes in gen.py" >&2
      exit 1
    fi
    rm -f "$ws/seconds-with_marrowkit" "$ws/seconds-with_floor"
    for _ in $(seq "$runs"); do
      expansion_seconds "$ws" with_marrowkit >>"$ws/seconds-with_marrowkit"
      expansion_seconds "$ws" with_floor >>"$ws/seconds-with_floor"
    done
    read -r mk_best mk_median < <(best_median <"$ws/seconds-with_marrowkit")
    read -r fl_best fl_median < <(best_median <"$ws/seconds-with_floor")
    ratio="$(awk -v a="$mk_best" -v b="$fl_best" 'BEGIN { printf "%.2f", a / b }')"
    results+=("$(printf 'expansion N=%-5s  marrowkit %s s (median %s)  floor %s s (median %s)  ratio %sx' \
      "$n" "$mk_best" "$mk_median" "$fl_best" "$fl_median" "$ratio")")
  done
fi

if [[ "$skip" != *" build "* ]]; then
  # Wall and CPU (user + system, the compilers included) seconds of one cold
  # build, as "wall cpu". $1: "dependency" (how a crate from a registry is
  # built: no incremental compilation) or "member" (a workspace member,
  # incremental); $2: the target folder, emptied first; the rest goes to cargo.
  cold_build() {
    local as="$1" target="$2"
    shift 2
    local incremental=0
    [ "$as" = member ] && incremental=1
    rm -rf "$target"
    local TIMEFORMAT='%R %U %S'
    { time CARGO_INCREMENTAL="$incremental" CARGO_TARGET_DIR="$target" cargo +stable build --offline -q -j2 "$@" 2>/dev/null; } 2>&1 |
      awk '{ printf "%.3f %.3f\n", $1, $2 + $3 }'
  }
  # `runs` cold builds of each configuration named, one after the other in
  # each run; `build_NAME` makes one build of configuration NAME.
  alternate_builds() {
    local name
    for name in "$@"; do rm -f "$work/times-$name"; done
    for _ in $(seq "$runs"); do
      for name in "$@"; do "build_$name" >>"$work/times-$name"; done
    done
  }
  # Best and median wall and CPU of configuration $1's builds, as
  # "wall_best wall_median cpu_best cpu_median".
  build_summary() {
    local times="$work/times-$1"
    printf '%s %s\n' "$(cut -d' ' -f1 "$times" | best_median)" "$(cut -d' ' -f2 "$times" | best_median)"
  }
  ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", a / b }'; }

  echo "cold builds" >&2
  # The floor of the smallest expansion workspace stands for a dependency-free proc-macro crate.
  floor_ws="$work/expansion-${sizes[0]}"
  [ -d "$floor_ws/floor" ] || python3 "$repo/bench/expansion/gen.py" "$floor_ws" "${sizes[0]}" "$repo"
  build_floor() { cold_build dependency "$work/cold-floor" --manifest-path "$floor_ws/Cargo.toml" -p floor; }
  build_dependency() {
    cold_build dependency "$work/cold-marrowkit" --manifest-path "$repo/Cargo.toml" -p marrowkit-derive
  }
  build_member() { cold_build member "$work/cold-marrowkit" --manifest-path "$repo/Cargo.toml" -p marrowkit-derive; }
  alternate_builds floor dependency member
  read -r fw_best fw_median fc_best fc_median < <(build_summary floor)
  read -r dw_best dw_median dc_best dc_median < <(build_summary dependency)
  read -r mw_best mw_median mc_best mc_median < <(build_summary member)
  results+=("$(printf 'cold build, debug, -j2, wall / CPU seconds (best, median in brackets):')")
  results+=("$(printf '  dependency-free proc macro          %s (%s) / %s (%s)' "$fw_best" "$fw_median" "$fc_best" "$fc_median")")
  results+=("$(printf '  marrowkit-derive as a dependency    %s (%s) / %s (%s)   %sx / %sx the floor' \
    "$dw_best" "$dw_median" "$dc_best" "$dc_median" "$(ratio "$dw_best" "$fw_best")" "$(ratio "$dc_best" "$fc_best")")")
  results+=("$(printf '  marrowkit-derive as a member        %s (%s) / %s (%s)' "$mw_best" "$mw_median" "$mc_best" "$mc_median")")

  # What an error derive adds to a project that already builds serde's derive
  # (and so syn), against derive_more: the peers come from Debian's packaged
  # crates, through a cargo home made for the purpose.
  if ensure_packages librust-serde-derive-dev librust-derive-more-dev >&2; then
    peers="$work/peers"
    peer_home="$CARGO_HOME"
    write_peer() {
      local name="$1" deps="$2"
      mkdir -p "$peers/$name/src"
      printf '[package]\nname = "%s"\nversion = "0.0.0"\nedition = "2021"\npublish = false\n\n[workspace]\n\n[dependencies]\nserde_derive = "1"\n%s\n' \
        "$name" "$deps" >"$peers/$name/Cargo.toml"
      : >"$peers/$name/src/lib.rs"
    }
    write_peer serde_only ""
    write_peer with_marrowkit "marrowkit = { path = \"$repo/marrowkit\" }"
    write_peer with_derive_more 'derive_more = "0.99"'
    for name in serde_only with_marrowkit with_derive_more; do
      CARGO_HOME="$peer_home" cargo +stable generate-lockfile -q --offline --manifest-path "$peers/$name/Cargo.toml"
    done
    peer_build() {
      CARGO_HOME="$peer_home" cold_build dependency "$peers/target-$1" --manifest-path "$peers/$1/Cargo.toml"
    }
    build_serde_only() { peer_build serde_only; }
    build_with_marrowkit() { peer_build with_marrowkit; }
    build_with_derive_more() { peer_build with_derive_more; }
    alternate_builds serde_only with_marrowkit with_derive_more
    read -r sw _ sc _ < <(build_summary serde_only)
    read -r kw _ kc _ < <(build_summary with_marrowkit)
    read -r vw _ vc _ < <(build_summary with_derive_more)
    added() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%+.2f", a - b }'; }
    results+=("$(printf '  a project with serde'"'"'s derive      %s / %s' "$sw" "$sc")")
    results+=("$(printf '    plus marrowkit                   %s / %s s (best of each)' "$(added "$kw" "$sw")" "$(added "$kc" "$sc")")")
    results+=("$(printf '    plus derive_more 0.99            %s / %s s' "$(added "$vw" "$sw")" "$(added "$vc" "$sc")")")
  else
    results+=("  peers: skipped (Debian's librust-serde-derive-dev and librust-derive-more-dev could not be installed)")
  fi
fi

if [[ "$skip" != *" core "* ]]; then
  if command -v cmake >/dev/null 2>&1 && [ -f /usr/include/benchmark/benchmark.h ]; then
    echo "core benchmark" >&2
    # g++ 12 reports false -Wrestrict positives at -O2 in std::string code,
    # which the warnings-as-errors build refuses; clang++ is preferred here.
    cxx="${CXX:-$(command -v clang++ || command -v g++)}"
    cmake -S "$repo" -B "$work/core-build" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=Release -DMARROWKIT_BENCH=ON >/dev/null
    cmake --build "$work/core-build" -j4 --target core_bench >/dev/null
    "$work/core-build/core_bench" --benchmark_repetitions="$runs" --benchmark_report_aggregates_only=true \
      --benchmark_format=csv 2>/dev/null >"$work/core.csv"
    while IFS=, read -r name _ _ _ _ _ items _; do
      case "$name" in
        *_median\") results+=("$(printf 'core %-40s %12.0f derives/s (median)' "${name//\"/}" "$items")") ;;
      esac
    done <"$work/core.csv"
  else
    results+=("core: skipped (needs cmake and Google Benchmark: apt-get install cmake libbenchmark-dev)")
  fi
fi

echo
printf '%s\n' "${results[@]}"
