#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, in build/fuzz) and runs each for SECONDS
# (default 20) on its seeds: tests/fuzz/run.sh [SECONDS] [TARGET...].
# Inputs the fuzzer finds go to build/fuzz/corpus, never into the repository;
# a failing input is written to build/fuzz/artifacts and belongs, once fixed,
# in tests/fuzz/regressions/<target>/, which ctest replays in every build.
set -euo pipefail
cd "$(dirname "$0")/../.."

seconds="${1:-20}"
shift || true
targets=("$@")
if [ "${#targets[@]}" -eq 0 ]; then
  targets=(fuzz_lex_derive fuzz_token_derive fuzz_bridge)
fi

build=build/fuzz
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DMARROWKIT_SANITIZE=ON -DMARROWKIT_FUZZ=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target bridge_seeds "${targets[@]}"

seeds="$build/seeds"
rm -rf "$seeds"
"$build/bridge_seeds" "$seeds/fuzz_bridge" tests/fuzz/corpus/fuzz_lex_derive/* >/dev/null
mkdir -p "$build/artifacts"

for target in "${targets[@]}"; do
  corpus=("tests/fuzz/corpus/$target")
  case "$target" in
    fuzz_token_derive) corpus+=(tests/fuzz/corpus/fuzz_lex_derive) ;;
    fuzz_bridge) corpus=("$seeds/fuzz_bridge") ;;
  esac
  if [ -d "tests/fuzz/regressions/$target" ]; then corpus+=("tests/fuzz/regressions/$target"); fi
  mkdir -p "$build/corpus/$target"
  echo "fuzzing $target for ${seconds}s"
  if ! "$build/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$build/artifacts/$target-" "$build/corpus/$target" "${corpus[@]}" \
      >"$build/$target.log" 2>&1; then
    tail -n 60 "$build/$target.log"
    echo "$target failed; the input is in $build/artifacts" >&2
    exit 1
  fi
  grep -E '^stat::number_of_executed_units|^Done' "$build/$target.log" || true
done
