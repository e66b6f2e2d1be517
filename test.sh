#!/usr/bin/env bash
# Installs what is missing, builds and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
root="$PWD"
scripts/install-deps.sh
scripts/build.sh
eval "$(scripts/sound-server.sh start)"
trap '"$root/scripts/sound-server.sh" stop' EXIT
ctest --test-dir build --output-on-failure -j"$(nproc)" "$@"
