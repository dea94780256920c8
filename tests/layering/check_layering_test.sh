#!/usr/bin/env bash
# The layering check over a small tree: game code that includes a system library stops the
# build and is named line by line; the engine layer's own includes, and look-alikes in game
# code, pass.
#   check_layering_test.sh CMAKE CHECK_SCRIPT FIXTURE_DIR
set -uo pipefail
cmake=$1 script=$2 fixture=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

"$cmake" -DROOT="$fixture" -DEXCLUDE=platform -DSTAMP="$work/stamp" -P "$script" >"$work/out" 2>&1
status=$?
cat "$work/out"
[ "$status" -ne 0 ] || fail "the check passed game code that includes system libraries"
[ ! -e "$work/stamp" ] || fail "the check marked a failing tree as checked"
for line in '#include <SDL.h>' '#  include "sqlite3.h"' '#include <SDL2/SDL_image.h>' '#include <openssl/ssl.h>' \
            '#include <thread>'; do
  grep -qF "game/uses_sdl.cpp: $line" "$work/out" || fail "not named: $line"
done
grep -q 'clean\.h' "$work/out" && fail "a look-alike in game code was rejected"
grep -q 'window\.cpp' "$work/out" && fail "the engine layer's own include was rejected"

# Without the offending file the same tree passes and is marked as checked.
mkdir -p "$work/tree"
cp -r "$fixture/." "$work/tree/"
rm "$work/tree/game/uses_sdl.cpp"
"$cmake" -DROOT="$work/tree" -DEXCLUDE=platform -DSTAMP="$work/stamp" -P "$script" \
  || fail "a clean tree was rejected"
[ -e "$work/stamp" ] || fail "a clean tree was not marked as checked"
exit $failed
