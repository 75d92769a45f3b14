#!/usr/bin/env bash
# Differential test of the derive: COUNT generated declarations, valid and
# invalid, from SEED, compiled with rustc and compared with the model in
# difftest/model.py. Prints one result per declaration, then
# `N passed, M failed`; exits non-zero on any failure.
#   tests/differential/run.sh COUNT SEED
# DIFFTEST_JOBS sets cargo's parallel jobs (default 2), DIFFTEST_BATCH the
# declarations per crate (default 300).
set -euo pipefail
if [ "$#" -ne 2 ]; then
  echo "usage: $0 COUNT SEED" >&2
  exit 2
fi
here="$(cd "$(dirname "$0")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
source "$repo/scripts/lib.sh"

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
make_offline_cargo_home "$scratch/cargo-home"
export CARGO_HOME="$scratch/cargo-home"
export RUSTUP_TOOLCHAIN="${RUSTUP_TOOLCHAIN:-stable}"

cd "$here"
python3 -m difftest "$1" "$2" --marrowkit "$repo/marrowkit" --scratch "$scratch" \
  --jobs "${DIFFTEST_JOBS:-2}" --batch "${DIFFTEST_BATCH:-300}"
