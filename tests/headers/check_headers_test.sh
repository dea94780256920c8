#!/usr/bin/env bash
# The header check over a small tree: a header that leans on an include it does not make, and
# one without a guard, stop the build and are named; a sound header, and one in a folder left
# out, pass. Without the two faulty ones the same tree builds.
#   check_headers_test.sh CMAKE CXX_COMPILER CHECK_SCRIPT FIXTURE_DIR
set -uo pipefail
cmake=$1 cxx=$2 script=$3 fixture=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

check() {  # check TREE BUILD: configures and builds the check, its output in BUILD/out
  "$cmake" -S "$1" -B "$2" -G "Unix Makefiles" -DCMAKE_CXX_COMPILER="$cxx" -DVILLA_HEADER_CHECK="$script" >"$2.configure" 2>&1 \
    || { cat "$2.configure"; fail "the fixture did not configure"; return 1; }
  "$cmake" --build "$2" --target fixture_headers -- -k >"$2/out" 2>&1
}

mkdir -p "$work/tree"
cp -r "$fixture/." "$work/tree/"
check "$work/tree" "$work/build"
status=$?
cat "$work/build/out"
[ "$status" -ne 0 ] || fail "the check passed a header without its include and one without a guard"
grep -q 'leaning\.h\.cpp\.o.* Error' "$work/build/out" || fail "the header without its include was not named"
grep -q 'unguarded\.h\.cpp\.o.* Error' "$work/build/out" || fail "the header without a guard was not named"
grep -q 'sound\.h\.cpp\.o.* Error' "$work/build/out" && fail "a sound header was rejected"
grep -q 'left_out' "$work/build/out" && fail "a header in a folder left out was checked"

rm "$work/tree/src/leaning.h" "$work/tree/src/unguarded.h"
check "$work/tree" "$work/build-clean" || { cat "$work/build-clean/out"; fail "a sound tree was rejected"; }
exit $failed
