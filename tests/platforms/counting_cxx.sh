#!/usr/bin/env bash
# A stand-in C++ compiler for testing the build script's job control: it logs
# to $COUNTING_CXX_LOG when each compile starts (with the jobserver it was
# handed) and when it ends, takes a moment, and writes an empty object.
# Appends of one short line are atomic, so the log's order is the order of
# events.
set -euo pipefail
if [ "${1:-}" = --version ]; then
  echo "counting-cxx 1.0"
  exit 0
fi
object=""
while [ $# -gt 0 ]; do
  if [ "$1" = -o ]; then object="$2"; fi
  shift
done
echo "start $$ ${CARGO_MAKEFLAGS:-}" >>"$COUNTING_CXX_LOG"
sleep 0.4
: >"$object"
echo "end $$" >>"$COUNTING_CXX_LOG"
