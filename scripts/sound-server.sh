#!/usr/bin/env bash
# Starts a private PulseAudio server with a null sink and a null source, for
# tests and for trying the program on a machine without a sound card.
# Usage: eval "$(scripts/sound-server.sh start)"; ...; scripts/sound-server.sh stop
set -u
case "${1:-start}" in
  start)
    command -v pulseaudio >/dev/null || { echo "echo 'no pulseaudio: sound tests will skip' >&2"; exit 0; }
    dir=$(mktemp -d /tmp/judou-pulse.XXXXXX)
    export XDG_RUNTIME_DIR="$dir"
    if pulseaudio --daemonize=yes --exit-idle-time=-1 -n \
        --load="module-null-sink sink_name=null" \
        --load="module-null-source source_name=nullsrc" \
        --load=module-native-protocol-unix >/dev/null 2>&1; then
      for _ in $(seq 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
      pactl set-default-sink null >/dev/null 2>&1 || true
      pactl set-default-source nullsrc >/dev/null 2>&1 || true
      echo "export XDG_RUNTIME_DIR='$dir'"
    else
      echo "echo 'could not start a sound server: sound tests will skip' >&2"
    fi
    ;;
  stop)
    pulseaudio --kill >/dev/null 2>&1 || true
    ;;
esac
