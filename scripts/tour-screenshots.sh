#!/usr/bin/env bash
# Makes the screenshots of the README's tour (docs/tour/*.png) from the demo
# course: the real program on a virtual screen with a window manager, driven
# with xdotool. Run by hand after the program is built (scripts/build.sh).
#
# Needs: Xvfb, openbox, xdotool and ImageMagick (import, convert), the tools
# of the demo folder (scripts/install-deps.sh), and build/judou. The sound
# goes to a private null sink when pulseaudio is there.
#
# Usage: scripts/tour-screenshots.sh [display number, default 93]
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
n="${1:-93}"
out="$root/docs/tour"

for tool in Xvfb openbox xdotool import convert; do
  command -v "$tool" >/dev/null || { echo "tour-screenshots.sh: $tool is missing" >&2; exit 1; }
done
[ -x build/judou ] || { echo "tour-screenshots.sh: build the program first (scripts/build.sh)" >&2; exit 1; }

work=$(mktemp -d /tmp/judou-tour.XXXXXX)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  if [ -n "${XDG_RUNTIME_DIR:-}" ]; then "$root/scripts/sound-server.sh" stop >/dev/null 2>&1 || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

echo "Making the demo folder..."
scripts/make-demo.sh "$work/demo" >/dev/null
demo="$work/demo"
# The learner signs in by itself, and no tips cover the windows.
printf '1' > "$demo/user/userauto.sim"
python3 - "$demo/user/默认用户/set.ini" <<'PY'
import re, sys
path = sys.argv[1]
text = open(path, 'rb').read().decode('gb18030')
open(path, 'wb').write(re.sub(r'(?m)^(要点\d)=1', r'\1=0', text).encode('gb18030'))
PY

Xvfb ":$n" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=":$n"
for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
pids+=($!)
if command -v pulseaudio >/dev/null; then eval "$(scripts/sound-server.sh start)"; fi
mkdir -p "$out"

# The window that has just come up: the newest visible one of the program.
newest_window() {
  xdotool search --onlyvisible --pid "$1" 2>/dev/null | tail -1
}

# Saves window $1 as $2 (small: a palette of 128 colours).
shoot() {
  import -window "$1" "$work/shot.png"
  convert "$work/shot.png" -dither None -colors 128 "PNG8:$out/$2"
  echo "  $out/$2 ($(du -k "$out/$2" | cut -f1) KB)"
}

# Starts the program on the demo folder and waits for its main window.
start_program() {
  JUDOU_HOME="$demo" build/judou >/dev/null 2>&1 &
  program=$!
  for _ in $(seq 100); do
    main=$(xdotool search --onlyvisible --pid "$program" --name '^句读$' 2>/dev/null | head -1 || true)
    [ -n "$main" ] && break
    sleep 0.1
  done
  [ -n "$main" ] || { echo "tour-screenshots.sh: the main window did not come up" >&2; exit 1; }
  sleep 1
}

stop_program() {
  kill "$program"
  wait "$program" || true
}

# The main window's launchers: caption, the middle of the button in the
# window (pixels) and the picture's name.
launchers=(
  "句子 62 104 sentence.png"
  "全文 62 191 full-text.png"
  "填空 62 299 fill-in.png"
  "听写 62 342 dictation.png"
  "生词 62 147 new-words.png"
  "互译 62 234 translation.png"
  "迷你 62 385 mini.png"
)

# What the learner does in window $2 before its picture $1 is taken.
use_window() {
  case "$1" in
    sentence.png) xdotool mousemove --window "$2" 225 93 click 3 ;;   # "Parker" looked up
    full-text.png) xdotool mousemove --window "$2" 200 415 click 1 ;; # the third sentence heard, its Chinese shown
    fill-in.png) xdotool type --delay 80 "me" ;;                      # a blank being filled in
    dictation.png) xdotool type --delay 80 "Hello I " ;;              # the first words written
    translation.png) xdotool mousemove --window "$2" 170 109 click 1 ;; # the first Chinese line uncovered
  esac
  sleep 1
}

echo "Taking the screenshots:"
start_program
shoot "$main" main.png
stop_program

for entry in "${launchers[@]}"; do
  read -r caption x y file <<<"$entry"
  start_program
  xdotool mousemove --window "$main" "$x" "$y" click 1
  # The window opens on its first sentence and reads it.
  sleep 3
  window=$(newest_window "$program")
  [ -n "$window" ] && [ "$window" != "$main" ] || { echo "tour-screenshots.sh: \"$caption\" opened no window" >&2; exit 1; }
  use_window "$file" "$window"
  shoot "$window" "$file"
  stop_program
done
echo "Look at each picture before committing it."
