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
    local n=90
    while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >"$1/xvfb.log" 2>&1 </dev/null &
    LUNAVEX_XVFB_PID=$!
    export DISPLAY=":$n"
    for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
  fi
  export WINEPREFIX="$LUNAVEX_WINEPREFIX" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  wineserver -p >/dev/null 2>&1 </dev/null
  # Boot the prefix (and make it the first time) here, with output to a log: the services that
  # Wine starts with its first process live on and would otherwise hold a test's output open.
  wineboot >"$1/wineboot.log" 2>&1 </dev/null || true
}
