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
    up=no
    if pulseaudio --daemonize=yes --exit-idle-time=-1 -n \
        --load="module-null-sink sink_name=null" \
        --load="module-null-source source_name=nullsrc" \
        --load=module-native-protocol-unix >/dev/null 2>&1; then
      for _ in $(seq 50); do pactl info >/dev/null 2>&1 && { up=yes; break; }; sleep 0.1; done
    fi
    if [ "$up" = yes ]; then
      pactl set-default-sink null >/dev/null 2>&1 || true
      pactl set-default-source nullsrc >/dev/null 2>&1 || true
      # A silent stream keeps the null sink awake: idle, it notices a new
      # stream only at its next wake-up, up to two seconds later, where a
      # sound card starts at once.
      if command -v pacat >/dev/null; then
        nohup pacat --playback --raw --format=s16le --channels=1 --rate=8000 \
          --latency-msec=5 </dev/zero >/dev/null 2>&1 &
        echo $! > "$dir/keepalive.pid"
      fi
      echo "export XDG_RUNTIME_DIR='$dir'"
    else
      pulseaudio --kill >/dev/null 2>&1 || true
      rm -rf "$dir"
      echo "echo 'could not start a sound server: sound tests will skip' >&2"
    fi
    ;;
  stop)
    # Only the server this script started (its runtime folder is ours): a
    # desktop's own sound server is never touched.
    case "${XDG_RUNTIME_DIR:-}" in
      /tmp/judou-pulse.*)
        if [ -f "$XDG_RUNTIME_DIR/keepalive.pid" ]; then
          kill "$(cat "$XDG_RUNTIME_DIR/keepalive.pid")" >/dev/null 2>&1 || true
        fi
        pulseaudio --kill >/dev/null 2>&1 || true
        for _ in $(seq 30); do pulseaudio --check >/dev/null 2>&1 || break; sleep 0.1; done
        rm -rf "$XDG_RUNTIME_DIR"
        ;;
      *) echo "sound-server.sh stop: no test sound server in this shell" >&2 ;;
    esac
    ;;
esac
