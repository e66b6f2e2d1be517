#!/usr/bin/env bash
# Runs one command with a sound server of its own, so that what the command
# hears on its sink is only its own sound (other tests running at the same
# time play on the shared server). Usage: scripts/with-sound-server.sh cmd args...
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
eval "$("$root/scripts/sound-server.sh" start)"
"$@"
rc=$?
case "${XDG_RUNTIME_DIR:-}" in
  /tmp/judou-pulse.*) "$root/scripts/sound-server.sh" stop >/dev/null 2>&1 ;;
esac
exit $rc
