#!/usr/bin/env bash
# Installs what is missing, builds, makes the demo program folder and starts the program.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh
if [ ! -f build/demo/.complete ]; then
  echo "Making the demo program folder (once)..."
  scripts/make-demo.sh build/demo
fi
export JUDOU_HOME="$PWD/build/demo"
exec build/judou "$@"
