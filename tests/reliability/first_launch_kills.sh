#!/usr/bin/env bash
# Kills the game (SIGKILL) at many instants of a first launch, then launches it again and
# checks that the save game is whole: the title is reached and both tables hold exactly the
# rows of the master data, never duplicated or missing ones.
#   first_launch_kills.sh GAME MASTER_DIR [ROUNDS]
set -euo pipefail
game=$1 master=$2 rounds=${3:-60}
source "$(dirname "$0")/save_rows.sh"
master_rows "$master"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat > "$work/boot.play" <<'PLAY'
expect scene TitleScene
PLAY
cat > "$work/check.play" <<PLAY
expect scene TitleScene
expect pref CREATETABLE YES
expect stat a_window_input_box NOT_OPEN
expect stat item_airplane_key NOT_AVAILABLE
PLAY


RANDOM=7
for ((i = 0; i < rounds; i++)); do
  dir="$work/save-$i"
  mkdir -p "$dir"
  "$game" --headless --data-dir "$dir" --script "$work/boot.play" >/dev/null 2>&1 &
  pid=$!
  # Instants spread over the whole first launch, process start included.
  sleep "0.$(printf '%03d' $((RANDOM % 120)))"
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  if ! "$game" --headless --data-dir "$dir" --script "$work/check.play" >"$work/out" 2>&1; then
    echo "round $i: the next launch did not reach a playable title:"; cat "$work/out"; exit 1
  fi
  wrong=$(rows_differ "$dir")
  [[ -z "$wrong" ]] || { echo "round $i: $wrong"; exit 1; }
  rm -rf "$dir"
done
echo "$rounds kills, every save whole"
