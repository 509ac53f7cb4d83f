# Helpers of the program scripts that ask taskbar_probe.exe questions inside a Wine desktop and
# run Lunavex there. The caller sets work, out (the program copy), result and winresult.
# shellcheck shell=bash
desktop=(wine explorer /desktop=shell,1280x1024)
# explorer may return before the program it started inside an existing desktop has ended: each
# probe run writes one line, and the caller waits for it.
probe_with() { # launcher words..., --, probe arguments...
  local before launcher=()
  while [ "$1" != "--" ]; do launcher+=("$1"); shift; done
  shift
  before="$(wc -l <"$result")"
  (cd "$out" && "${launcher[@]}" taskbar_probe.exe "$winresult" "$@" >>"$work/probe.log" 2>&1 </dev/null)
  for _ in $(seq 100); do [ "$(wc -l <"$result")" -gt "$before" ] && return 0; sleep 0.1; done
  return 1
}
probe() { probe_with "${desktop[@]}" -- "$@"; }
# The stand-in tray server keeps the desktop alive between the runs of Lunavex: the desktop and
# its taskbar window (with the properties set on it) end with the last program inside. Lunavex
# starts only once the server has made the desktop (else Lunavex's explorer would be it).
start_tray_server() { # seconds
  local log="$work/tray.log"
  (cd "$out" && exec "${desktop[@]}" lvtrayserver.exe "Z:$(printf '%s' "$log" | tr '/' '\\')" "$1" \
     >>"$work/tray.out" 2>&1 </dev/null) &
  for _ in $(seq 100); do grep -q '^ready' "$log" 2>/dev/null && break; sleep 0.1; done
  grep -q '^ready' "$log" 2>/dev/null || fail "the tray server did not start"
}
# Starts Lunavex in the desktop and waits for its main window.
start_lunavex_in_desktop() {
  (cd "$out" && exec "${desktop[@]}" Lunavex.exe >>"$work/explorer.log" 2>&1 </dev/null) &
  for _ in $(seq 60); do
    probe command 0
    tail -n 1 "$result" | grep -q posted && return 0
    sleep 0.5
  done
  fail "Lunavex did not start"
}
unload_lunavex() {
  probe command 40008
  wait_lunavex_gone 30 || fail "Lunavex did not end after Unload"
}
