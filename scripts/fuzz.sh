#!/usr/bin/env bash
# A longer search than the tests make: runs every fuzz harness for N minutes
# (default 1), e.g. "scripts/fuzz.sh 10".
# With clang's libFuzzer at hand the search is coverage-guided (build-fuzz/;
# inputs it finds are kept in build-fuzz/corpus/<parser>/, never in the
# repository's corpus). Otherwise the sanitizer build's harnesses mutate the
# corpus with a new seed each time. A failing input is left as crash-* in
# build-fuzz/ or build-asan/, and the script stops there with an error.
set -euo pipefail
cd "$(dirname "$0")/.."
minutes=${1:-1}
case "$minutes" in ''|*[!0-9]*) echo "usage: scripts/fuzz.sh [minutes]" >&2; exit 2 ;; esac

has_libfuzzer() {
  command -v clang++ >/dev/null 2>&1 || return 1
  printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char *, unsigned long) { return 0; }\n' |
    clang++ -fsanitize=fuzzer -x c++ - -o /dev/null >/dev/null 2>&1
}

if has_libfuzzer; then
  if [ ! -f build-fuzz/CMakeCache.txt ]; then
    CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=Debug -DJUDOU_LIBFUZZER=ON >/dev/null
  fi
  set +e
  cmake --build build-fuzz -j"$(nproc)" 2>&1 | grep -v -E '^\[ *[0-9]+%\]'
  status=${PIPESTATUS[0]}
  set -e
  [ "$status" -eq 0 ] || exit "$status"
  for src in tests/fuzz/fuzz_*.cpp; do
    name=$(basename "$src" .cpp)
    parser=${name#fuzz_}
    mkdir -p "build-fuzz/corpus/$parser"
    echo "== $name, $minutes min"
    (cd build-fuzz && "./$name" -max_total_time=$((minutes * 60)) -max_len=4096 -print_final_stats=1 \
       "corpus/$parser" "../tests/fuzz/corpus/$parser")
  done
else
  echo "clang's libFuzzer is not installed: using the built-in mutator"
  scripts/build.sh --sanitize
  seed=$(date +%s)
  for src in tests/fuzz/fuzz_*.cpp; do
    name=$(basename "$src" .cpp)
    parser=${name#fuzz_}
    (cd build-asan && "./$name" --minutes "$minutes" --seed "$seed" "../tests/fuzz/corpus/$parser")
  done
fi
