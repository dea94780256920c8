#!/usr/bin/env bash
# Plays the whole walkthrough while killing the game (SIGKILL) at seeded random instants,
# relaunching after every kill and carrying on from what the save says was done.
#
# The play is walkthrough_relaunch.play: its parts between two "relaunch" lines each start
# from a fresh launch, go back to where the last part left the player and do the next step.
# A step counts as done when the progress rows of its "expect stat" lines are cleared in the
# save. After every kill the save must be whole: the same rows as the master data, no cleared
# step lost, no step half done, the ending not forgotten; and the next launch must show every
# held item in the item box (and no used one), and a tutorial only where a kill came before it
# was recorded, before it goes on with the first step not done.
# Rounds on fresh data folders follow one another until KILLS kills have been made.
#   walkthrough_kills.sh GAME PLAY MASTER_DIR [KILLS] [SEED]
set -euo pipefail
game=$1 play=$2 master=$3 kills_wanted=${4:-200} seed=${5:-1}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

source "$(dirname "$0")/save_rows.sh"
master_rows "$master"
awk -F, 'NR > 1 { print $1 " " $2 }' "$master/PROGRESS.csv" | sort -u > "$work/progress_rows"

# The parts, and each part's markers: the progress rows it is the first to expect.
mkdir -p "$work/part"
awk -v dir="$work/part" '
  BEGIN { n = 0; file = sprintf("%s/%03d.play", dir, n) }
  /^relaunch$/ { close(file); n++; file = sprintf("%s/%03d.play", dir, n); next }
  { print > file }' "$play"
parts=$(find "$work/part" -name '*.play' | wc -l)
touch "$work/seen"
for ((p = 0; p < parts; p++)); do
  f=$(printf '%s/part/%03d' "$work" "$p")
  awk '$1 == "expect" && $2 == "stat" { print $3 " " $4 }' "$f.play" | sort -u |
    comm -12 - "$work/progress_rows" | comm -23 - "$work/seen" > "$f.markers"
  sort -u "$work/seen" "$f.markers" -o "$work/seen"
  grep -qx 'expect inactive ChapterWindow' "$f.play" || { echo "part $p never reaches the room"; exit 1; }
done

now_ms() { echo $(($(date +%s%N) / 1000000)); }
random_below() { echo $(((RANDOM * 32768 + RANDOM) % $1)); }

# What a dead game left behind, read without changing it.
db_read() { sqlite3 -readonly "$dir/villa.db" "$1" 2>/dev/null || true; }
cleared() { db_read "SELECT object_name || ' ' || clear_stat FROM ProgressDataSource WHERE isclear = 1" | sort -u; }
pref_is() { grep -A2 "\"$1\"" "$dir/preferences.json" 2>/dev/null | grep -q "\"value\": $2\$"; }
ending_reached() { pref_is ENDING '"CLEAR"'; }

# The first part whose markers are not all cleared; fails on a part cleared only in half.
first_part_to_play() {
  local p f missing
  for ((p = 0; p < parts; p++)); do
    f=$(printf '%s/part/%03d.markers' "$work" "$p")
    missing=$(comm -23 "$f" "$dir/cleared")
    [[ -z "$missing" ]] && continue
    if [[ "$missing" != "$(cat "$f")" ]]; then
      echo "kill $kills left part $p half done; still pending: $missing" >&2
      return 1
    fi
    break
  done
  echo "$p"
}

# Where the item box should hold an item after a launch: its word is "AVAILABLE", except the
# opened sunglasses case, which is there only while its lock reads "OPEN", and the sunglasses,
# which stay after their use until the toy aeroplane's lock opens.
box_expectations() {
  local -A word
  local name stat
  while IFS='|' read -r name stat; do word[$name]=$stat; done \
    < <(db_read "SELECT name, stat FROM ObjectDataSource")
  [[ ${word[item_sungrass_open]:-} == AVAILABLE && ${word[c_sun_grass_input_box]:-} != OPEN ]] &&
    word[item_sungrass_open]=USED
  [[ ${word[item_sungrass]:-} == USED && ${word[a_airplane_toys_input_box]:-} != OPEN ]] &&
    word[item_sungrass]=AVAILABLE
  for name in "${!word[@]}"; do
    [[ $name == item_* ]] || continue
    case ${word[$name]} in
      AVAILABLE) echo "expect item $name" ;;
      USED) echo "expect no-item $name" ;;
    esac
  done | sort
}

# A kill after a take but before its tutorial was recorded brings the tutorial back when the
# item is put into the box again: the introduction for the first item, the second page for
# the bottle.
pending_tutorial() {
  local held
  held=$(db_read "SELECT name FROM ObjectDataSource WHERE name LIKE 'item\_%' ESCAPE '\' AND stat = 'AVAILABLE'")
  [[ -n "$held" ]] || return 0
  if ! pref_is THUTORIAL_SYOKAI 1; then
    echo "tap closebtn"
  elif grep -qx item_bottle <<< "$held" && ! pref_is THUTORIAL_BOTTLE 1; then
    echo "tap closebtn"
  fi
  echo "expect inactive Tutorial"
}

# The rest of the walkthrough from part $1, checking the item box on the way in.
resume_script() {
  local from=$1 p line
  for ((p = from; p < parts; p++)); do
    ((p > from)) && echo relaunch
    while IFS= read -r line; do
      echo "$line"
      if ((p == from)); then
        case $line in
          "wait 2") pending_tutorial ;;
          "expect inactive ChapterWindow") box_expectations ;;
        esac
      fi
    done < "$(printf '%s/part/%03d.play' "$work" "$p")"
  done
}

check_save_whole() {
  cleared > "$dir/cleared.now"
  local lost
  lost=$(comm -23 "$dir/cleared" "$dir/cleared.now")
  [[ -z "$lost" ]] || { echo "kill $kills lost cleared steps: $lost"; return 1; }
  mv "$dir/cleared.now" "$dir/cleared"
  if [[ -s "$dir/cleared" ]]; then
    local wrong
    wrong=$(rows_differ "$dir")
    [[ -z "$wrong" ]] || { echo "kill $kills left $wrong"; return 1; }
  fi
  if $ended && ! ending_reached; then echo "kill $kills forgot the ending"; return 1; fi
  ending_reached && ended=true
  return 0
}

# Runs the game on $1 and kills it after $2 ms (never, if empty). Sets $status.
launch() {
  "$game" --headless --data-dir "$dir" --script "$1" > "$work/out" 2>&1 &
  local pid=$!
  if [[ -n "$2" ]]; then
    sleep "$(printf '%d.%03d' $(($2 / 1000)) $(($2 % 1000)))"
    kill -9 "$pid" 2>/dev/null || true
  fi
  status=0
  wait "$pid" 2>/dev/null || status=$?
}

# One calm run tells how long the walkthrough and a launch take on this machine and build.
dir="$work/calm"
mkdir -p "$dir"
: > "$dir/cleared"
echo "expect scene TitleScene" > "$work/boot.play"
start=$(now_ms); launch "$work/boot.play" ""; boot_ms=$(($(now_ms) - start))
rm -rf "$dir"; mkdir -p "$dir"; : > "$dir/cleared"
resume_script 0 > "$work/all.play"
start=$(now_ms); launch "$work/all.play" ""; all_ms=$(($(now_ms) - start))
if ((status != 0)); then echo "the walkthrough fails without kills:"; cat "$work/out"; exit 1; fi
echo "walkthrough: $parts parts in $all_ms ms, a launch to the title $boot_ms ms"

RANDOM=$seed
kills=0 rounds=0
span=$((5 * all_ms / kills_wanted + 1))
while ((kills < kills_wanted)); do
  rounds=$((rounds + 1))
  dir="$work/round-$rounds"
  mkdir -p "$dir"
  : > "$dir/cleared"
  ended=false part=0 stalled=0
  while true; do
    resume_script "$part" > "$work/resume.play"
    delay=$(random_below $((boot_ms + span * (1 + stalled / 20))))
    launch "$work/resume.play" "$delay"
    if ((status == 0)); then break; fi
    if ((status != 137)); then
      echo "round $rounds, after $kills kills: resuming at part $part failed:"; cat "$work/out"; exit 1
    fi
    kills=$((kills + 1))
    check_save_whole
    if $ended; then
      echo "expect scene TitleScene" > "$work/check.play"
      launch "$work/check.play" ""
      ((status == 0)) || { echo "round $rounds: no title after the ending:"; cat "$work/out"; exit 1; }
      break
    fi
    next=$(first_part_to_play)
    if ((next < part)); then echo "kill $kills went back from part $part to $next"; exit 1; fi
    if ((next == part)); then stalled=$((stalled + 1)); else stalled=0; fi
    part=$next
  done
  rm -rf "$dir"
done
echo "$kills kills in $rounds rounds of the walkthrough, every launch resumed and every save whole"
