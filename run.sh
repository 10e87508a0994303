#!/usr/bin/env bash
# Installs what is missing, builds, and starts kestra32 (arguments are passed on).
set -euo pipefail
cd "$(dirname "$0")"
tools/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)" >/dev/null
exec build/kestra32 "$@"
