# Sourced by the run and test scripts: gives the session an X display and a live wineserver,
# and ends both on every exit path.
# shellcheck shell=bash
LUNAVEX_XVFB_PID=""
lunavex_cleanup() {
  WINEPREFIX="$LUNAVEX_WINEPREFIX" wineserver -k >/dev/null 2>&1 || true
  if [ -n "$LUNAVEX_XVFB_PID" ]; then kill "$LUNAVEX_XVFB_PID" >/dev/null 2>&1 || true; fi
}
lunavex_start_display() {
  if [ -z "${DISPLAY:-}" ]; then
    # Several builds may look for a free screen at once: Xvfb takes its lock atomically, so a
    # screen that another one took first just fails and the next number is tried.
    local n=90
    while :; do
      if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
        Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >"$1/xvfb.log" 2>&1 </dev/null &
        LUNAVEX_XVFB_PID=$!
        for _ in $(seq 100); do
          [ -e "/tmp/.X11-unix/X$n" ] && break
          kill -0 "$LUNAVEX_XVFB_PID" 2>/dev/null || break
          sleep 0.1
        done
        if kill -0 "$LUNAVEX_XVFB_PID" 2>/dev/null && [ -e "/tmp/.X11-unix/X$n" ]; then break; fi
        LUNAVEX_XVFB_PID=""
      fi
      n=$((n + 1))
      [ "$n" -lt 400 ] || { echo "no free X display" >&2; return 1; }
    done
    export DISPLAY=":$n"
  fi
  export WINEPREFIX="$LUNAVEX_WINEPREFIX" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  mkdir -p "$WINEPREFIX"
  wineserver -p >/dev/null 2>&1 </dev/null
  # Boot the prefix (and make it the first time) here, with output to a log: the services that
  # Wine starts with its first process live on and would otherwise hold a test's output open.
  wineboot >"$1/wineboot.log" 2>&1 </dev/null || true
}
