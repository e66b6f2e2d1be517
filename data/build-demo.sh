#!/usr/bin/env bash
# Builds the demo program folder into $1 (a minimal one until the course lands).
set -euo pipefail
out="${1:?usage: build-demo.sh OUTDIR}"
mkdir -p "$out/user/默认用户/book/1"
printf '$默认用户@$' > "$out/user/UserInfo.sim"
printf '0' > "$out/user/UserIndex.sim"
printf '0' > "$out/user/userauto.sim"
touch "$out/.complete"
