#!/usr/bin/env bash
# Builds the generator and the benchmark harness, generates an account set of
# N notes for each size (or reuses one generated before with the same N, seed,
# schema and generator), runs the harness on it and writes bench/RESULTS.md.
#   scripts/bench.sh [N ...]          (default: 50000 1000000)
# ORVANE_BENCH_DATA  where generated account sets and scratch copies live
#                    (default /var/tmp/orvane-bench; 1M notes need about 2.5 GB)
# ORVANE_BENCH_SEED  the generator's seed (default 20111105)
# Run it on a quiet machine: the load average goes into the results.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ORVANE_BUILD_DIR:-$root/build}"
data="${ORVANE_BENCH_DATA:-/var/tmp/orvane-bench}"
seed="${ORVANE_BENCH_SEED:-20111105}"
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(50000 1000000)

"$root/scripts/setup.sh"
"$root/scripts/build.sh" --target orvane_generate orvane_bench
# The dot-matrix paths print through CUPS's queue LQ.
trap '"$root/scripts/cups.sh" stop >/dev/null 2>&1 || true' EXIT
"$root/scripts/cups.sh" start || echo "warning: CUPS could not be started; the dot-matrix paths will fail" >&2

# A generated account set is reused only while the schema and the generator are unchanged.
key="$(cat "$root/db/ddl/data.sql" "$root/bench/BenchData.cpp" | sha1sum | cut -c1-8)"
label="commit $(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo unknown)"
mkdir -p "$data"

for n in "${sizes[@]}"; do
  set_dir="$data/n$n-s$seed-$key"
  if [ ! -f "$set_dir/complete" ]; then
    rm -rf "$set_dir"
    mkdir -p "$set_dir"
    cp "$build/bin/defzt/data.mdb" "$build/bin/defzt/dymb.mdb" "$set_dir/"
    "$build/bench/orvane_generate" "$set_dir" --notes "$n" --seed "$seed"
    touch "$set_dir/complete"
  fi
  echo "load average before N=$n: $(cut -d' ' -f1-3 /proc/loadavg)"
  work="$(mktemp -d "$data/run.XXXXXX")"
  status=0
  "$build/bench/orvane_bench" --data "$set_dir" --work "$work" --seed "$seed" --label "$label" \
    --results "$root/bench/RESULTS.md" || status=$?
  rm -rf "$work"
  [ "$status" -eq 0 ] || { echo "the harness failed for N=$n ($status)" >&2; exit "$status"; }
done
echo "bench/RESULTS.md is up to date"
