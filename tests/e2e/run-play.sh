#!/usr/bin/env bash
# Plays one autoplay script headless against a fresh data folder. The script runs in a
# scratch folder, so relative screenshot names land there and vanish with it.
#   run-play.sh GAME SCRIPT [game arguments...]
set -euo pipefail
game=$1 script=$(realpath "$2")
shift 2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir -p "$dir/save" "$dir/out"
cd "$dir/out"
"$game" --headless --data-dir "$dir/save" --script "$script" "$@"
