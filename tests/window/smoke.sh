#!/usr/bin/env bash
# Starts the program under Xvfb, finds its window "Form1", presses Alt+C
# (the close button) and checks that it exits with code 0.
set -euo pipefail
program=$1
exec xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  "$1" & pid=$!
  window=$(timeout 20 xdotool search --sync --name "^Form1\$" | head -1) || { kill $pid; echo "no window Form1"; exit 1; }
  geometry=$(xdotool getwindowgeometry "$window")
  echo "$geometry"
  grep -q "Position: 192,221" <<<"$geometry" || { kill $pid; echo "window not at 192,221"; exit 1; }
  xdotool windowfocus --sync "$window" key alt+c
  status=0
  timeout 10 tail --pid=$pid -f /dev/null || { kill $pid; echo "program did not close"; exit 1; }
  wait $pid || status=$?
  echo "exit code $status"
  exit $status
' smoke "$program"
