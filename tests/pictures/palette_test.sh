#!/usr/bin/env bash
# The picture step: flat art comes out as a smaller palette picture, and a picture no palette
# can carry within the quality bound ships exactly as it was rasterised instead of failing the
# build or losing detail.
#   palette_test.sh CMAKE PALETTE_SCRIPT RSVG_CONVERT PNGQUANT
set -uo pipefail
cmake=$1 script=$2 rsvg=$3 pngquant=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }
# The colour type in a PNG's header: 3 is a palette.
colour_type() { od -An -tu1 -j25 -N1 "$1" | tr -d ' '; }

cat >"$work/flat.svg" <<'SVG'
<svg xmlns="http://www.w3.org/2000/svg" width="128" height="128"><rect width="128" height="128" fill="#f3d9a4"/>
<circle cx="64" cy="64" r="40" fill="#3aa7c8" stroke="#263238" stroke-width="4"/></svg>
SVG
cat >"$work/noise.svg" <<'SVG'
<svg xmlns="http://www.w3.org/2000/svg" width="128" height="128"><filter id="n">
<feTurbulence type="fractalNoise" baseFrequency="0.9" numOctaves="4" seed="3"/></filter>
<rect width="128" height="128" filter="url(#n)"/></svg>
SVG

for n in flat noise; do
  "$rsvg" -o "$work/$n-raw.png" "$work/$n.svg" || fail "$n: could not rasterise"
  "$cmake" -DPNGQUANT="$pngquant" -DRAW="$work/$n-raw.png" -DOUT="$work/$n.png" -P "$script" \
    || fail "$n: the picture step failed"
done

[ "$(colour_type "$work/flat.png")" = 3 ] || fail "flat art did not get a palette"
[ "$(stat -c%s "$work/flat.png")" -lt "$(stat -c%s "$work/flat-raw.png")" ] || fail "the palette picture is not smaller"
cmp -s "$work/noise.png" "$work/noise-raw.png" || fail "a picture beyond the quality bound was not kept as rasterised"

"$cmake" -DPNGQUANT="$pngquant" -DRAW="$work/missing.png" -DOUT="$work/missing-out.png" -P "$script" >/dev/null 2>&1 \
  && fail "a picture that cannot be read passed the step"
[ ! -e "$work/missing-out.png" ] || fail "a picture that cannot be read left an output behind"

[ "$failed" -eq 0 ] && echo "palette: all checks passed"
exit "$failed"
