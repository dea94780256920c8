#!/usr/bin/env bash
# Kills the game (SIGKILL) at many instants of the menu's restart, then launches it again and
# checks that a complete new game starts: the title is reached, both tables hold exactly the
# rows of the master data, and the room is back at its master values.
#   restart_kills.sh GAME MASTER_DIR [ROUNDS]
set -euo pipefail
game=$1 master=$2 rounds=${3:-40}
source "$(dirname "$0")/save_rows.sh"
master_rows "$master"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A game in progress: the cork taken from the terrace table.
cat > "$work/setup.play" <<'PLAY'
expect scene TitleScene
tap StartBtn
expect scene Game
wait 2
tap ChapterWindow
expect inactive ChapterWindow
tap a_table
expect active UpWindow/Show/w_a_table
tap item_cork
expect item item_cork
tap closebtn
tap Close
expect inactive UpItem
tap Back
expect inactive UpWindow
expect stat item_cork AVAILABLE
PLAY
cat > "$work/restart.play" <<'PLAY'
expect scene TitleScene
tap StartBtn
expect scene Game
wait 2
tap ChapterWindow
expect inactive ChapterWindow
tap MenuBtn
tap RetryBtn
tap RetryOK
expect scene TitleScene
expect pref CREATETABLE YES
PLAY
cat > "$work/check.play" <<'PLAY'
expect scene TitleScene
expect pref CREATETABLE YES
expect stat item_cork NOT_AVAILABLE
expect stat a_window_input_box NOT_OPEN
expect stat item_airplane_key NOT_AVAILABLE
PLAY

if ! "$game" --headless --data-dir "$work/setup" --script "$work/setup.play" >"$work/out" 2>&1; then
  echo "the game in progress could not be set up:"; cat "$work/out"; exit 1
fi

RANDOM=11
for ((i = 0; i < rounds; i++)); do
  dir="$work/save-$i"
  cp -a "$work/setup" "$dir"
  "$game" --headless --data-dir "$dir" --script "$work/restart.play" >"$work/out" 2>&1 &
  pid=$!
  # The restart has begun once "CREATETABLE" has left the preference file; the kill lands
  # somewhere in what follows: the drops, the fade, the boot rebuilding the tables, the title.
  while kill -0 "$pid" 2>/dev/null && grep -q '"CREATETABLE"' "$dir/preferences.json"; do :; done
  sleep "0.$(printf '%03d' $((RANDOM % 100)))"
  kill -9 "$pid" 2>/dev/null || true
  status=0
  wait "$pid" 2>/dev/null || status=$?
  if ((status != 0 && status != 137)); then
    echo "round $i: the restart did not run:"; cat "$work/out"; exit 1
  fi
  # The launch after the kill keeps its log, so that a failure shows what the boot saw.
  if ! VILLA_LOG=1 "$game" --headless --data-dir "$dir" --script "$work/check.play" >"$work/out" 2>&1; then
    echo "round $i: the next launch did not start a new game:"
    grep -v 'INSERT INTO' "$work/out" | tail -n 60
    ls -la "$dir"
    exit 1
  fi
  wrong=$(rows_differ "$dir")
  [[ -z "$wrong" ]] || { echo "round $i: $wrong"; exit 1; }
  rm -rf "$dir"
done
echo "$rounds kills during a restart, every new game whole"
