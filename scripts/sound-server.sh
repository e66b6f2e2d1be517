#!/usr/bin/env bash
# Starts a private PulseAudio server with a null sink and a null source, for
# tests and for trying the program on a machine without a sound card.
# Usage: eval "$(scripts/sound-server.sh start)"; ...; scripts/sound-server.sh stop
# stop ends the server and its keep-alive stream for sure, and fails, saying
# what, when a process of the server is still running after it.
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
      # sound card starts at once. It talks to this server only, without
      # shared memory: libpulse 16 can spin for ever in a client whose
      # server dies while it switches to the shared ring buffer, deaf to
      # SIGTERM, and tests kill their servers.
      if command -v pacat >/dev/null; then
        printf 'autospawn = no\nenable-shm = no\n' > "$dir/keepalive-client.conf"
        PULSE_CLIENTCONFIG="$dir/keepalive-client.conf" nohup pacat --server="unix:$dir/pulse/native" \
          --playback --raw --format=s16le --channels=1 --rate=8000 \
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
        dir=$XDG_RUNTIME_DIR
        # A process of this server, still running: it has the name given
        # and was started with this runtime folder (a pid of a process gone
        # may have been given to another since). A zombie has ended.
        running() {
          local name state
          [ -n "$1" ] && read -r name 2>/dev/null <"/proc/$1/comm" && [ "$name" = "$2" ] || return 1
          read -r state 2>/dev/null <"/proc/$1/stat" && [[ "$state" != *") Z "* ]] || return 1
          grep -qzxF "XDG_RUNTIME_DIR=$dir" "/proc/$1/environ" 2>/dev/null
        }
        keepalive=$(cat "$dir/keepalive.pid" 2>/dev/null)
        server=$(cat "$dir/pulse/pid" 2>/dev/null)
        running "$keepalive" pacat && kill -TERM "$keepalive" 2>/dev/null
        # A server that a test stopped takes its SIGTERM once it goes on.
        running "$server" pulseaudio && kill -CONT "$server" 2>/dev/null && kill -TERM "$server" 2>/dev/null
        either_running() { running "$keepalive" pacat || running "$server" pulseaudio; }
        gone_within() {
          local until=$((${EPOCHREALTIME/./} + $1 * 1000000))
          while either_running; do
            [ "${EPOCHREALTIME/./}" -lt "$until" ] || return 1
            sleep 0.05
          done
        }
        if ! gone_within 3; then
          # One caught in a loop never ends by itself.
          running "$keepalive" pacat && kill -KILL "$keepalive" 2>/dev/null
          running "$server" pulseaudio && kill -KILL "$server" 2>/dev/null
          gone_within 3
        fi
        left=""
        running "$keepalive" pacat && left="$left pacat ($keepalive)"
        running "$server" pulseaudio && left="$left pulseaudio ($server)"
        rm -rf "$dir"
        if [ -n "$left" ]; then
          echo "sound-server.sh stop: still running:$left" >&2
          exit 1
        fi
        ;;
      *) echo "sound-server.sh stop: no test sound server in this shell" >&2 ;;
    esac
    ;;
esac
