#!/usr/bin/env bash
# Configures (once) and builds everything into build/; with --sanitize, the
# library and the fuzz harnesses under AddressSanitizer and UndefinedBehavior-
# Sanitizer into build-asan/ instead.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build
options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
if [ "${1:-}" = "--sanitize" ]; then
  dir=build-asan
  options=(-DCMAKE_BUILD_TYPE=Debug -DJUDOU_SANITIZE=ON)
fi
if [ ! -f "$dir/CMakeCache.txt" ]; then
  cmake -S . -B "$dir" "${options[@]}" >/dev/null
fi
# Progress lines are dropped; the build's own exit code decides.
set +e
cmake --build "$dir" -j"$(nproc)" 2>&1 | grep -v -E '^\[ *[0-9]+%\]'
status=${PIPESTATUS[0]}
set -e
exit "$status"
