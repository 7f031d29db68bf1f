#!/usr/bin/env bash
# Builds the parser's libFuzzer target with clang and runs it for a bounded
# time (seconds, default 60) from the seed inputs in fuzz/corpus. New inputs
# and any crash reproducer stay in the build directory.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
build=build-fuzz
cmake -S . -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPRAVIK_FUZZ=ON >/dev/null
cmake --build "$build" --target parser_fuzz -j "${JOBS:-$(nproc)}"
mkdir -p "$build/fuzz-corpus" "$build/fuzz-artifacts"
log="$build/fuzz.log"
if ! "$build/fuzz/parser_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
       -dict=fuzz/ada.dict -artifact_prefix="$build/fuzz-artifacts/" \
       "$build/fuzz-corpus" fuzz/corpus >"$log" 2>&1; then
  tail -n 60 "$log"
  echo "fuzz: parser_fuzz found a failure; reproducer in $build/fuzz-artifacts" >&2
  exit 1
fi
grep -E "^Done [0-9]+ runs" "$log" || tail -n 3 "$log"
