#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer (plus AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for a while on a copy of its seed
# corpus. Leak checks are off (fonts and the engine keep caches for the whole
# run); -rss_limit_mb still stops unbounded memory. A crash leaves its input in build-fuzz/crashes/ and fails the run;
# copy that input into tests/fuzz/corpus/<target>/ so it stays a regular test.
#   scripts/fuzz.sh [seconds per target, default 60] [target ...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ORVANE_FUZZ_BUILD_DIR:-$root/build-fuzz}"
seconds="${1:-60}"
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for dir in "$root"/tests/fuzz/corpus/*/; do targets+=("$(basename "$dir")"); done
fi

launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DORVANE_FUZZ=ON "${launcher[@]}" >/dev/null
fi
cmake --build "$build" --target "${targets[@]/#/fuzz_}"

mkdir -p "$build/crashes"
status=0
summary=()
for t in "${targets[@]}"; do
  work="$(mktemp -d)"
  cp -r "$root/tests/fuzz/corpus/$t" "$work/corpus"
  log="$build/fuzz_$t.log"
  if ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen "$build/tests/fuzz/fuzz_$t" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -max_len=65536 \
      -detect_leaks=0 -print_final_stats=1 -artifact_prefix="$build/crashes/${t}-" "$work/corpus" >"$log" 2>&1; then
    runs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo '?')"
    summary+=("fuzz_$t: $runs executions, no crash")
  else
    status=1
    summary+=("fuzz_$t: FAILED, see $log and $build/crashes/")
    tail -n 30 "$log"
  fi
  rm -rf "$work"
done
printf '%s\n' "${summary[@]}"
exit $status
