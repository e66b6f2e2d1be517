#!/usr/bin/env bash
# Builds the demo program folder into $1 from the texts in this folder:
# lessons, dictionary, tips and pages. Needs python3, espeak-ng, sox (with
# MP3 support), lame, ImageMagick and fontconfig. ".complete" is written last.
set -euo pipefail
out="${1:?usage: build-demo.sh OUTDIR}"
here="$(cd "$(dirname "$0")" && pwd)"

for tool in python3 espeak-ng sox lame convert; do
  command -v "$tool" >/dev/null || { echo "build-demo.sh: $tool is missing" >&2; exit 1; }
done

# A folder made by an earlier (perhaps interrupted) build is replaced; any other
# non-empty folder is left alone.
if [ -e "$out" ]; then
  if [ -f "$out/.demo-build" ] || [ -z "$(ls -A "$out" 2>/dev/null)" ]; then
    rm -rf "$out"
  else
    echo "build-demo.sh: $out exists and was not made by this script" >&2
    exit 1
  fi
fi
mkdir -p "$out"
touch "$out/.demo-build"

python3 "$here/tools/build.py" "$out"
touch "$out/.complete"
