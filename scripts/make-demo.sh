#!/usr/bin/env bash
# Builds the demo program folder into the folder given (default build/demo).
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-build/demo}"
exec bash data/build-demo.sh "$out"
