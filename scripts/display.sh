# Sourced by the run and test scripts: gives the session X displays and live wineservers, and
# ends all of them on every exit path.
# shellcheck shell=bash
LUNAVEX_XVFB_PIDS=()
LUNAVEX_SERVER_PREFIXES=()
LUNAVEX_DISPLAYS=()
# Process groups of background set-up jobs (started under set -m): they are ended first, so that
# none of them starts a wineserver after the servers were ended.
LUNAVEX_JOB_GROUPS=()
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

lunavex_cleanup() {
  local prefix pid
  local -a stopping=()
  for pid in "${LUNAVEX_JOB_GROUPS[@]}"; do kill -TERM -- "-$pid" >/dev/null 2>&1 || true; done
  for pid in "${LUNAVEX_JOB_GROUPS[@]}"; do wait "$pid" 2>/dev/null || true; done
  # Each wineserver -k waits for its server to go: end them side by side.
  for prefix in "${LUNAVEX_SERVER_PREFIXES[@]}"; do
    WINEPREFIX="$prefix" wineserver -k >/dev/null 2>&1 </dev/null &
    stopping+=("$!")
  done
  [ "${#stopping[@]}" -eq 0 ] || wait "${stopping[@]}" 2>/dev/null || true
  for pid in "${LUNAVEX_XVFB_PIDS[@]}"; do kill "$pid" >/dev/null 2>&1 || true; done
}

# Starts <count> Xvfb screens on free numbers, their logs in <folder>, and sets LUNAVEX_DISPLAYS.
lunavex_start_displays() {
  local want="$1" n=90 i pid
  local -a numbers pids
  LUNAVEX_DISPLAYS=()
  while [ "${#LUNAVEX_DISPLAYS[@]}" -lt "$want" ]; do
    numbers=()
    pids=()
    while [ $((${#LUNAVEX_DISPLAYS[@]} + ${#numbers[@]})) -lt "$want" ]; do
      [ "$n" -lt 400 ] || { echo "no free X display" >&2; return 1; }
      if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
        Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >"$2/xvfb-$n.log" 2>&1 </dev/null &
        numbers+=("$n")
        pids+=("$!")
        LUNAVEX_XVFB_PIDS+=("$!")
      fi
      n=$((n + 1))
    done
    # Other builds may look for free screens at once: Xvfb takes its lock atomically, so a screen
    # that another one took first is ours only if the lock names our server.
    for i in "${!numbers[@]}"; do
      pid="${pids[i]}"
      for _ in $(seq 100); do
        [ -e "/tmp/.X11-unix/X${numbers[i]}" ] && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
      done
      if kill -0 "$pid" 2>/dev/null && [ -e "/tmp/.X11-unix/X${numbers[i]}" ] &&
         [ "$(tr -d ' \n' <"/tmp/.X${numbers[i]}-lock" 2>/dev/null)" = "$pid" ]; then
        LUNAVEX_DISPLAYS+=(":${numbers[i]}")
      else
        kill "$pid" >/dev/null 2>&1 || true
      fi
    done
  done
}

# Starts a persistent wineserver for the Wine prefix <prefix> (making the prefix the first time)
# and boots it, with the output in <log>.
lunavex_start_wine() {
  LUNAVEX_SERVER_PREFIXES+=("$1")
  lunavex_boot_wine "$@"
}
# The same, for a prefix already in LUNAVEX_SERVER_PREFIXES (so it can run in a subshell).
lunavex_boot_wine() {
  mkdir -p "$1"
  WINEPREFIX="$1" wineserver -p >/dev/null 2>&1 </dev/null
  # Boot the prefix here, with output to a log: the services that Wine starts with its first
  # process live on and would otherwise hold a test's output open.
  WINEPREFIX="$1" wineboot >"$2" 2>&1 </dev/null || true
}

# The session's display (a new Xvfb unless DISPLAY is set) and a live wineserver for
# LUNAVEX_WINEPREFIX, with logs in <folder>.
lunavex_start_display() {
  if [ -z "${DISPLAY:-}" ]; then
    lunavex_start_displays 1 "$1"
    export DISPLAY="${LUNAVEX_DISPLAYS[0]}"
  fi
  export WINEPREFIX="$LUNAVEX_WINEPREFIX"
  lunavex_start_wine "$WINEPREFIX" "$1/wineboot.log"
}

# Makes <copy> a copy of the Wine prefix <template>, on which no wineserver may run. The program
# files are hard links (the prefix holds over a gigabyte of them, and nothing writes them once
# the template is booted); the rest, which Wine rewrites in place (registry, ini files), is copied.
lunavex_copy_prefix() {
  rm -rf "$2"
  cp -al "$1" "$2"
  find "$2" -type f ! -iregex '.*\.\(dll\|exe\|drv\|sys\|ocx\|cpl\|acm\|ax\|tlb\|ds\|com\|vxd\|nls\)' \
    -exec sh -c 'for f; do cp -p "$f" "$f.copy" && mv -f "$f.copy" "$f"; done' sh {} +
}
