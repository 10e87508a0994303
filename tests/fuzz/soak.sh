#!/usr/bin/env bash
# The long fuzz run: builds the fuzz targets (build-fuzz, clang) and runs each for a while,
# keeping the inputs it finds in build-fuzz/corpus/NAME for the next run:
#   tests/fuzz/soak.sh [SECONDS_PER_TARGET] [TARGET...]      (default 600 s, every target)
# Targets run one after another at the lowest priority; findings land in build-fuzz/corpus/
# findings/NAME and the run ends with a line per target: executions, seconds, status.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
seconds=${1:-600}
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(text_round_trip command_line program_file value_file array_file melt_image)
cd "$root"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=Debug -DKESTRA_FUZZ=ON > /dev/null || exit 1
nice -n 19 cmake --build build-fuzz -j"$(nproc)" > /dev/null || exit 1
chmod 755 build-fuzz
summary=()
for t in "${targets[@]}"; do
  log=build-fuzz/corpus/$t.log
  mkdir -p build-fuzz/corpus && chmod 777 build-fuzz/corpus
  nice -n 19 tests/fuzz/run_fuzz.sh "build-fuzz/tests/fuzz/fuzz_$t" "$t" "build-fuzz/corpus/$t" \
    -max_total_time="$seconds" > "$log" 2>&1
  status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  summary+=("$t: ${runs:-?} executions in $seconds s, exit status $status (log $log)")
done
printf '%s\n' "${summary[@]}"
