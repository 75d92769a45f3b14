#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, in build/fuzz) and runs each for SECONDS
# (default 20) on its seeds: tests/fuzz/run.sh [SECONDS] [TARGET...].
# FUZZ_WORKERS=N runs N processes per target on one shared corpus, for a long
# campaign; the executions are summed at the end.
# Inputs the fuzzer finds go to build/fuzz/corpus, never into the repository;
# `tests/fuzz/run.sh merge [TARGET...]` adds to tests/fuzz/corpus/<target>
# those of them that reach code the repository's inputs do not.
# A failing input is written to build/fuzz/artifacts and belongs, once fixed,
# in tests/fuzz/regressions/<target>/, which ctest replays in every build.
set -euo pipefail
cd "$(dirname "$0")/../.."
root="$(pwd)"

mode=fuzz
if [ "${1:-}" = merge ]; then
  mode=merge
  shift
else
  seconds="${1:-20}"
  shift || true
fi
targets=("$@")
if [ "${#targets[@]}" -eq 0 ]; then
  # In this order: the token target's seeds include the text target's
  # corpus, and the bridge's seeds are made from it.
  targets=(fuzz_lex_derive fuzz_token_derive fuzz_bridge)
fi
workers="${FUZZ_WORKERS:-1}"

build="$root/build/fuzz"
fuzz_dir="$root/tests/fuzz"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DMARROWKIT_SANITIZE=ON -DMARROWKIT_FUZZ=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target bridge_seeds "${targets[@]}"

seeds="$build/seeds"
make_bridge_seeds() {
  rm -rf "$seeds"
  "$build/bridge_seeds" "$seeds/fuzz_bridge" "$fuzz_dir"/corpus/fuzz_lex_derive/* >/dev/null
}

# The inputs the repository feeds a target, as ctest replays them.
seed_dirs() {
  local target="$1"
  case "$target" in
    fuzz_token_derive) echo "$fuzz_dir/corpus/fuzz_lex_derive" ;;
    fuzz_bridge) echo "$seeds/fuzz_bridge" ;;
  esac
  for dir in "$fuzz_dir/corpus/$target" "$fuzz_dir/regressions/$target"; do
    if [ -d "$dir" ]; then echo "$dir"; fi
  done
}

# The targets that read Rust source get its words and punctuation.
dict_flags() {
  case "$1" in
    fuzz_lex_derive | fuzz_token_derive) echo "-dict=$fuzz_dir/rust.dict" ;;
  esac
}

fuzz() {
  local target="$1"
  local logs="$build/logs/$target"
  local -a corpus dict
  mapfile -t corpus < <(seed_dirs "$target")
  mapfile -t dict < <(dict_flags "$target")
  mkdir -p "$build/corpus/$target" "$build/artifacts"
  rm -rf "$logs" "$build/artifacts/$target-"*
  mkdir -p "$logs"
  echo "fuzzing $target for ${seconds}s with $workers worker(s)"
  local status=0
  # Each worker logs to fuzz-<job>.log in the directory it starts in.
  (cd "$logs" && "$build/$target" -jobs="$workers" -workers="$workers" -max_total_time="$seconds" \
    -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "${dict[@]}" \
    -artifact_prefix="$build/artifacts/$target-" "$build/corpus/$target" "${corpus[@]}" \
    >main.log 2>&1) || status=$?
  if [ "$status" -ne 0 ] || compgen -G "$build/artifacts/$target-*" >/dev/null; then
    for log in "$logs"/fuzz-*.log; do
      if grep -q -E '^==[0-9]+==|^SUMMARY|fuzz check failed' "$log"; then tail -n 60 "$log"; fi
    done
    echo "$target failed; the input is in $build/artifacts" >&2
    exit 1
  fi
  awk '/^stat::number_of_executed_units/ { runs += $2 } /^#[0-9]+.*DONE/ { last = $0 }
       END { print "executions: " runs; print last }' "$logs"/fuzz-*.log
}

# Adds the found inputs that reach edges the repository's inputs do not,
# named by their content's hash as libFuzzer names them. Edges alone, not how
# often each runs: that keeps a few hundred inputs in place of thousands.
merge() {
  local target="$1"
  local work="$build/merge/$target"
  rm -rf "$work"
  mkdir -p "$work/base" "$fuzz_dir/corpus/$target"
  local i=0
  while read -r dir; do
    for input in "$dir"/*; do
      if [ -f "$input" ]; then cp "$input" "$work/base/$i-$(basename "$input")"; fi
    done
    i=$((i + 1))
  done < <(seed_dirs "$target")
  ls "$work/base" >"$work/before"
  "$build/$target" -merge=1 -use_counters=0 -timeout=10 -rss_limit_mb=2048 "$work/base" "$build/corpus/$target" \
    >"$work/merge.log" 2>&1
  ls "$work/base" >"$work/after"
  local added=0
  while read -r name; do
    cp "$work/base/$name" "$fuzz_dir/corpus/$target/"
    added=$((added + 1))
  done < <(comm -13 "$work/before" "$work/after")
  echo "$target: $added inputs added to tests/fuzz/corpus/$target"
}

for target in "${targets[@]}"; do
  if [ "$target" = fuzz_bridge ]; then make_bridge_seeds; fi
  "$mode" "$target"
done
