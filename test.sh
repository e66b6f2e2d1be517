#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: first the fuzz
# harnesses in the sanitizer build, then everything in the normal build.
set -euo pipefail
cd "$(dirname "$0")"
root="$PWD"
scripts/install-deps.sh
scripts/build.sh
scripts/build.sh --sanitize
ctest --test-dir build-asan --output-on-failure -j"$(nproc)" "$@"
eval "$(scripts/sound-server.sh start)"
trap '"$root/scripts/sound-server.sh" stop' EXIT
ctest --test-dir build --output-on-failure -j"$(nproc)" "$@"
