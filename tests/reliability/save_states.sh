#!/usr/bin/env bash
# Launches the game over every state a save can be found in and checks what the player gets:
# the game kept, a new game seeded from the master data, or the screen that says what is
# wrong (with nothing changed on disk) and whose "new game" puts the old file aside.
#   save_states.sh GAME MASTER_DIR
set -euo pipefail
game=$1 master=$2
source "$(dirname "$0")/save_rows.sh"
master_rows "$master"
work=$(mktemp -d)
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
# A run as another user (below) must reach its folders.
chmod 755 "$work"

cat > "$work/under_way.play" <<'PLAY'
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
expect stat item_cork AVAILABLE
PLAY
cat > "$work/kept.play" <<'PLAY'
expect scene TitleScene
expect pref CREATETABLE YES
expect stat item_cork AVAILABLE
PLAY
cat > "$work/fresh.play" <<'PLAY'
expect scene TitleScene
expect pref CREATETABLE YES
expect stat item_cork NOT_AVAILABLE
PLAY
error_play() {
  printf 'expect active SaveError\nexpect active SaveErrorWindow/SaveErrorText\nexpect log %s\n' "$1" > "$work/error.play"
}
cat > "$work/new_game.play" <<'PLAY'
expect active SaveError
tap SaveNewGameBtn
expect scene TitleScene
expect pref CREATETABLE YES
expect stat item_cork NOT_AVAILABLE
PLAY
# The disk fills during play: the cork is not kept, the room goes back to the save, and the
# player is told.
cat > "$work/full_mid_game.play" <<'PLAY'
expect scene TitleScene
tap StartBtn
expect scene Game
wait 2
tap ChapterWindow
expect inactive ChapterWindow
tap a_table
expect active UpWindow/Show/w_a_table
tap item_cork
expect log The disk is full
expect scene Game
expect no-item item_cork
expect stat item_cork NOT_AVAILABLE
PLAY

play() {  # play NAME DIR SCRIPT [RUNNER...]: the run must pass
  local name=$1 dir=$2 script=$3
  shift 3
  if ! "$@" "$game" --headless --data-dir "$dir" --script "$script" >"$work/out" 2>&1; then
    echo "$name: $(basename "$script" .play) failed:"; cat "$work/out"; exit 1
  fi
}
whole() {  # whole NAME DIR: both tables hold exactly the master rows
  local wrong
  wrong=$(rows_differ "$2")
  [[ -z "$wrong" ]] || { echo "$1: $wrong"; exit 1; }
}

play setup "$work/under_way" "$work/under_way.play"
under_way() {  # a fresh copy of the game under way
  rm -rf "$work/$1"
  cp -a "$work/under_way" "$work/$1"
  echo "$work/$1"
}

# The preference file lost, emptied, overwritten or of a newer format: the save decides.
for state in missing empty garbage newer; do
  dir=$(under_way "prefs-$state")
  case $state in
    missing) rm -f "$dir/preferences.json" ;;
    empty) : > "$dir/preferences.json" ;;
    garbage) head -c 300 /dev/urandom > "$dir/preferences.json" ;;
    newer) sed -i 's/"version": 1/"version": 2/' "$dir/preferences.json" ;;
  esac
  play "preferences $state" "$dir" "$work/kept.play"
  whole "preferences $state" "$dir"
done

# A zero-length save holds nothing: a new game.
dir=$(under_way zero)
: > "$dir/villa.db"
play "zero-length save" "$dir" "$work/fresh.play"
whole "zero-length save" "$dir"

# Unreadable saves: the screen, the file untouched; then "new game" keeps it aside.
for state in truncated random header; do
  dir=$(under_way "$state")
  rm -f "$dir/villa.db-wal" "$dir/villa.db-shm"
  case $state in
    truncated) truncate -s 8192 "$dir/villa.db" ;;
    random) head -c 40960 /dev/urandom > "$dir/villa.db" ;;
    header) printf 'not a save file!' | dd of="$dir/villa.db" conv=notrunc status=none ;;
  esac
  cp "$dir/villa.db" "$work/before.db"
  error_play "The save game cannot be read"
  play "$state save" "$dir" "$work/error.play"
  cmp -s "$dir/villa.db" "$work/before.db" || { echo "$state save: changed on disk"; exit 1; }
  play "$state save" "$dir" "$work/new_game.play"
  whole "$state save" "$dir"
  aside=("$dir"/villa.db.broken-*)
  [[ ${#aside[@]} -eq 1 ]] && cmp -s "${aside[0]}" "$work/before.db" || { echo "$state save: not kept aside"; exit 1; }
done

# Locked by another program past the busy timeout: the screen; once free, the game as it was.
dir=$(under_way locked)
mkfifo "$work/hold"
sqlite3 "$dir/villa.db" < "$work/hold" > /dev/null &
holder=$!
exec 3>"$work/hold"
echo "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;" >&3
sleep 0.5
error_play "The save game is in use by another program"
play "locked save" "$dir" "$work/error.play"
echo "COMMIT;" >&3
exec 3>&-
wait "$holder"
play "locked save, once free" "$dir" "$work/kept.play"
whole "locked save" "$dir"

# A folder the game may not write in, with and without a save. Root writes anywhere, so
# the game runs as nobody there.
as_player=()
if ((EUID == 0)); then as_player=(setpriv --reuid=nobody --regid=nogroup --clear-groups --); fi
dir=$(under_way read_only)
chmod -R a+rX "$dir"
chmod 555 "$dir"
cp "$dir/villa.db" "$work/before.db"
error_play "The save folder cannot be written"
play "read-only folder with a save" "$dir" "$work/error.play" "${as_player[@]}"
cmp -s "$dir/villa.db" "$work/before.db" || { echo "read-only folder: the save changed"; exit 1; }
mkdir "$work/read_only_empty"
chmod 555 "$work/read_only_empty"
play "read-only folder without a save" "$work/read_only_empty" "$work/error.play" "${as_player[@]}"

# A full disk: files may not grow past a few kilobytes (and the signal that would end the
# process is ignored, so writes fail as on a full disk).
full() { (trap '' XFSZ; ulimit -f "$1"; exec "${@:2}"); }
mkdir "$work/full_first"
error_play "The disk is full"
play "full disk at first launch" "$work/full_first" "$work/error.play" full 8
# The shared-memory file is made full size by a reader that stays open: it must not be what
# runs into the limit, as it would not on a real full disk.
dir="$work/full_mid_game"
play "full disk mid-game" "$dir" "$work/fresh.play"
mkfifo "$work/reader"
sqlite3 "$dir/villa.db" < "$work/reader" > /dev/null &
reader=$!
exec 4>"$work/reader"
echo "SELECT count(*) FROM ObjectDataSource;" >&4
sleep 0.5
play "full disk mid-game" "$dir" "$work/full_mid_game.play" full 1
exec 4>&-
wait "$reader"
whole "full disk mid-game" "$dir"
play "full disk mid-game, after" "$dir" "$work/fresh.play"

echo "every save state: kept, seeded or shown, nothing lost"
