#!/usr/bin/env bash
# Configures (once) and builds into build/: every target, or only the targets
# named (scripts/build.sh judou). With --sanitize, the library and the fuzz
# harnesses under AddressSanitizer and UndefinedBehaviorSanitizer into
# build-asan/ instead. The build's progress lines are dropped, so that only
# what the compiler says shows; with --progress they show, on a terminal as
# one line that keeps being rewritten.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build
options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
progress=0
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --sanitize) dir=build-asan; options=(-DCMAKE_BUILD_TYPE=Debug -DJUDOU_SANITIZE=ON) ;;
    --progress) progress=1 ;;
    *) targets+=(--target "$1") ;;
  esac
  shift
done
if [ ! -f "$dir/CMakeCache.txt" ]; then
  cmake -S . -B "$dir" "${options[@]}" >/dev/null
fi

# "[ 42%] Building CXX object ..." (make) or "[42/130] Building ..." (ninja).
progress_line='^\[ *[0-9]+(%|/[0-9]+)\]'
show() {
  if [ "$progress" = 0 ]; then
    grep --line-buffered -v -E "$progress_line"
  elif [ -t 1 ]; then
    # One line, rewritten, cut to the terminal's width (a wrapped line could
    # not be rewritten); anything else the build says stays on its own lines.
    awk -v cols="$(tput cols 2>/dev/null || echo 80)" '
      /^\[ *[0-9]+(%|\/[0-9]+)\]/ {
        line = $0
        gsub(/CMakeFiles\/[^ ]*\.dir\//, "", line)
        sub(/ CXX object/, "", line)
        sub(/\.o$/, "", line)
        printf "\r\033[K%s", substr(line, 1, cols - 1); fflush(); open = 1; next
      }
      { if (open) printf "\n"; open = 0; print; fflush() }
      END { if (open) printf "\n" }'
  else
    cat
  fi
}

set +e
cmake --build "$dir" -j"$(nproc)" "${targets[@]}" 2>&1 | show
status=${PIPESTATUS[0]}
set -e
exit "$status"
