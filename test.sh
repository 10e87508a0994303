#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the unit tests and the transcripts on all
# four programs, then the unit tests and one program's transcripts again under the sanitizers, then
# a short run of every fuzz target.
set -euo pipefail
cd "$(dirname "$0")"
tools/setup.sh
jobs=$(nproc)
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build -j"$jobs" --output-on-failure
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DKESTRA_SANITIZE=ON -DKESTRA_BENCHMARKS=OFF >/dev/null
cmake --build build-sanitize -j"$jobs"
ctest --test-dir build-sanitize -j"$jobs" --output-on-failure -E '/(kestra32x|kestra16|kestra16x)/'
# The fuzz targets, each for a fixed number of inputs from its seeds, when clang can build them.
if command -v clang++ > /dev/null &&
   echo 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }' |
   clang++ -x c++ -fsanitize=fuzzer,address,undefined - -o /dev/null 2> /dev/null; then
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=Debug -DKESTRA_FUZZ=ON > /dev/null
  cmake --build build-fuzz -j"$jobs"
  ctest --test-dir build-fuzz -j"$jobs" --output-on-failure
fi
