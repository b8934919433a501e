#!/usr/bin/env bash
# Starts the instrument simulator on a pseudo-terminal and the program on its serial end, so
# that "测量" brings readings without hardware. Extra arguments go to the simulator
# (for example --gloss 92.5).
set -euo pipefail

build="${1:?usage: $0 BUILD_DIR [simulator options]}"
shift

fifo="$(mktemp -u)"
mkfifo "$fifo"
"$build/tools/velmora-sim" "$@" >"$fifo" &
sim=$!
trap 'kill "$sim" 2>/dev/null || true; rm -f "$fifo"' EXIT

exec 3<"$fifo"
read -r -t 10 port <&3 || { echo "the simulator did not start" >&2; exit 1; }
# Keep draining the simulator's report so that it never blocks on a full pipe.
cat <&3 &

echo "Simulated instrument on $port"
"$build/velmora" --port "$port"
