#!/usr/bin/env bash
# Installs what is missing, builds the program (only the program: ./test.sh
# builds the tests, benchmarks and fuzz harnesses), makes the demo program
# folder (once) and starts the program on it. Each step says what it does.
set -euo pipefail
cd "$(dirname "$0")"
step() { printf '==> %s\n' "$*"; }

step "Checking the packages the build needs (installs those missing)"
scripts/install-deps.sh
step "Building the program, build/judou (the first build takes some minutes)"
scripts/build.sh --progress judou
if [ ! -f build/demo/.complete ]; then
  step "Making the demo program folder, build/demo (once)"
  scripts/make-demo.sh build/demo
fi
step "Starting the program"
export JUDOU_HOME="$PWD/build/demo"
exec build/judou "$@"
