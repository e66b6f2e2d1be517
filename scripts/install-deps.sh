#!/usr/bin/env bash
# Installs the Debian packages that building, testing and the demo folder need.
# Quiet and quick when everything is there already.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-multimedia-dev libpulse-dev
  libsndfile1-dev libsoundtouch-dev libxcb1-dev
  pulseaudio pulseaudio-utils
  espeak-ng sox libsox-fmt-mp3 lame imagemagick python3
  fonts-noto-cjk fonts-dejavu-core fonts-liberation qt6-translations-l10n
  xvfb xauth xdotool
)

# One query for all of them: a query per package takes seconds on a busy
# machine, at every start.
installed=" $({ dpkg-query -W -f='${Package} ${Status}\n' "${PACKAGES[@]}" 2>/dev/null || true; } \
  | awk '/ install ok installed$/ { printf "%s ", $1 }')"
missing=()
for p in "${PACKAGES[@]}"; do
  [[ "$installed" == *" $p "* ]] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
