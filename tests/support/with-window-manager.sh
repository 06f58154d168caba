#!/bin/sh
# Runs a program on a virtual X display under a window manager, so windows are
# stacked, placed and focused as a user would see them.
# usage: with-window-manager.sh PROGRAM [ARGUMENTS...]
exec xvfb-run -a -s "-screen 0 1280x1024x24" sh -c '
  openbox --sm-disable &
  wm=$!
  tries=0
  until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; do
    tries=$((tries + 1))
    if [ "$tries" -gt 200 ]; then
      echo "the window manager did not start" >&2
      kill "$wm"
      exit 1
    fi
    sleep 0.05
  done
  "$@"
  status=$?
  kill "$wm"
  wait "$wm" 2>/dev/null
  exit "$status"' sh "$@"
