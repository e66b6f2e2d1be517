#!/usr/bin/env bash
# Configures (once) and builds everything into build/.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ ! -f build/CMakeCache.txt ]; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
# Progress lines are dropped; the build's own exit code decides.
set +e
cmake --build build -j"$(nproc)" 2>&1 | grep -v -E '^\[ *[0-9]+%\]'
status=${PIPESTATUS[0]}
set -e
exit "$status"
