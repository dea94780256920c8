#!/usr/bin/env bash
# Plays one autoplay script headless against a fresh data folder. The script runs in a
# scratch folder, so relative screenshot names land there and vanish with it. A line
# "#args: ..." in the script adds game arguments; paths in it are relative to the script.
# A line "#server: ..." starts our server ($VILLA_SERVER) in its test mode with those
# arguments on a free loopback port for the length of the play and points the game at it;
# its log is shown when the play fails. The server must live through the play and stop
# cleanly when told: a server that died on the way, or stopped with a sanitizer's report,
# fails the play.
#   run-play.sh GAME SCRIPT [game arguments...]
set -euo pipefail
game=$1 script=$(realpath "$2")
shift 2
dir=$(mktemp -d)
server=
finish() {
  local status=$?
  if [[ -n $server ]]; then
    local served=0
    kill "$server" 2>/dev/null || true
    wait "$server" || served=$?
    if [[ $served != 0 ]]; then
      echo "villa-server did not stop cleanly (status $served)" >&2
      ((status != 0)) || status=1
    fi
    ((status == 0)) || { echo "--- villa-server:" >&2; cat "$dir/server.log" >&2; }
  fi
  rm -rf "$dir"
  exit "$status"
}
trap finish EXIT
mkdir -p "$dir/save" "$dir/out"

# The words of the script's "#NAME:" line, a word naming a file next to the script as its path.
words() {
  local line a
  line=$(grep -m1 "^#$1:" "$script") || return 0
  for a in ${line#\#$1:}; do
    [[ -e "$(dirname "$script")/$a" ]] && a="$(dirname "$script")/$a"
    printf '%s\n' "$a"
  done
}
mapfile -t extra < <(words args)
mapfile -t serverArgs < <(words server)

if grep -q '^#server:' "$script"; then
  [[ -x ${VILLA_SERVER:-} ]] || { echo "VILLA_SERVER does not name the villa-server program" >&2; exit 1; }
  "$VILLA_SERVER" --test-mode "${serverArgs[@]}" --port 0 >"$dir/server.log" 2>&1 &
  server=$!
  # It prints its address once it serves.
  url=
  for _ in $(seq 200); do
    url=$(grep -om1 'http://[^ ]*' "$dir/server.log") && break
    kill -0 "$server" 2>/dev/null || { echo "villa-server did not start" >&2; exit 1; }
    sleep 0.05
  done
  [[ -n $url ]] || { echo "villa-server did not report its address" >&2; exit 1; }
  extra+=(--server "$url")
fi

cd "$dir/out"
"$game" --headless --data-dir "$dir/save" --script "$script" "${extra[@]}" "$@"
