#!/usr/bin/env bash
# Plays one autoplay script headless against a fresh data folder. The script runs in a
# scratch folder, so relative screenshot names land there and vanish with it. A line
# "#args: ..." in the script adds game arguments; paths in it are relative to the script.
#   run-play.sh GAME SCRIPT [game arguments...]
set -euo pipefail
game=$1 script=$(realpath "$2")
shift 2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir -p "$dir/save" "$dir/out"
extra=()
if line=$(grep -m1 '^#args:' "$script"); then
  for a in ${line#\#args:}; do
    [[ -e "$(dirname "$script")/$a" ]] && a="$(dirname "$script")/$a"
    extra+=("$a")
  done
fi
cd "$dir/out"
"$game" --headless --data-dir "$dir/save" --script "$script" "${extra[@]}" "$@"
