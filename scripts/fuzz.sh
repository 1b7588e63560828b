#!/usr/bin/env bash
# Builds the fuzz targets in build-fuzz (clang, libFuzzer, ASan + UBSan) and
# runs each for a fixed time on its seed corpus (tests/fuzz/corpus/<target>)
# plus a working corpus kept in build-fuzz. Fails when any target crashes;
# the input that did it is left in build-fuzz/artifacts/<target>/.
#
#   scripts/fuzz.sh [seconds per target, default 60]
#   FUZZ_MERGE=1 scripts/fuzz.sh ...   also folds inputs that add coverage into the seed corpus
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-60}"
build=build-fuzz
targets=(fuzz_command_args fuzz_records fuzz_page_address fuzz_exif fuzz_bmp fuzz_mp4 fuzz_upload_answer fuzz_router)

cmake -S . -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" \
  -DBELVAREN_FUZZ=ON -DBELVAREN_BUILD_TESTS=OFF -DBELVAREN_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target fuzz_targets -j "${FUZZ_JOBS:-$(nproc)}"

export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
status=0
for t in "${targets[@]}"; do
  seed="tests/fuzz/corpus/$t"
  work="$build/corpus/$t"
  artifacts="$build/artifacts/$t/"
  log="$build/logs/$t.log"
  mkdir -p "$seed" "$work" "$artifacts" "$(dirname "$log")"
  if "$build/tests/fuzz/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
    -print_final_stats=1 -artifact_prefix="$artifacts" "$work" "$seed" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    echo "$t: ok, ${runs:-?} executions in ${seconds} s"
  else
    status=1
    echo "$t: FAILED (log: $log; inputs: $artifacts)"
    grep -E "ERROR|property broken|runtime error|SUMMARY|Test unit written" "$log" | head -20 || true
  fi
  if [ "${FUZZ_MERGE:-0}" = 1 ]; then
    "$build/tests/fuzz/$t" -merge=1 -max_len=65536 "$seed" "$work" >/dev/null 2>&1 || true
  fi
done
exit $status
