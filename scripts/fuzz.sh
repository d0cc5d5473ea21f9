#!/usr/bin/env bash
# Builds the libFuzzer targets (preset "fuzz", clang++) and runs each for a bounded time, seeded
# from tests/fuzz/corpus. Fails on any crash, leak, timeout or memory blow-up; the input that
# caused it is left in build/fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

seconds="${FUZZ_SECONDS:-60}"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

mkdir -p build/fuzz/findings
status=0
for target in address_fuzzer table_fuzzer profiles_fuzzer; do
  seeds="tests/fuzz/corpus/${target%_fuzzer}"
  # New inputs go to the build folder; the seed folder in the repository stays as it is.
  work="build/fuzz/corpus/${target}"
  mkdir -p "$work"
  echo "== ${target}: ${seconds} s"
  if ! "build/fuzz/bin/${target}" "$work" "$seeds" \
      -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
      -artifact_prefix="build/fuzz/findings/${target}-" -print_final_stats=1 2>"build/fuzz/${target}.log"; then
    echo "${target}: FINDING, see build/fuzz/${target}.log and build/fuzz/findings/"
    tail -n 40 "build/fuzz/${target}.log"
    status=1
  else
    grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb)' "build/fuzz/${target}.log" || true
  fi
done
exit "$status"
