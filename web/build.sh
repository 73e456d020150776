#!/usr/bin/env bash
# Builds the browser version into static files: web/build.sh [BUILD_DIR]
# leaves the page, its script, the programs' JavaScript and WebAssembly, the
# font, the web app manifest with its icons and the service worker that keeps
# them all offline in BUILD_DIR/site (default build/web). Needs the packages of
# WEB_PACKAGES in scripts/packages.sh.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(mkdir -p "${1:-$top/build/web}" && cd "${1:-$top/build/web}" && pwd)
site=$build/site
# Debian's emscripten finds its JavaScript modules (acorn, ...) only here
# when another Node.js comes first on the PATH.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# emcmake names the configure line it runs; only errors matter here.
emcmake cmake -S "$top/web" -B "$build/cmake" -DCMAKE_BUILD_TYPE=Release 2> >(grep -v "^configure: " >&2) >/dev/null
cmake --build "$build/cmake" -j"${KEPPU_JOBS:-$(nproc)}" >/dev/null

mkdir -p "$site"
cp "$top/web/index.html" "$site/"
# The page's script: its parts in one file, in one strict scope.
{
  echo "'use strict';"
  echo "(() => {"
  cat "$build/cmake/catalogues.js"
  for part in page_language screen_canvas key_codes speaker maps_panel page_texts offline touch_keys room page; do
    cat "$top/web/$part.js"
  done
  echo "})();"
} >"$site/page.js"
# The font's licence goes with it.
cp /usr/share/doc/fonts-dejavu-core/copyright "$site/keppu-mono-LICENSE.txt"
for program in keppu keyecho; do
  cp "$build/cmake/$program.js" "$build/cmake/$program.wasm" "$site/"
done

# The installable page: its manifest and the icons browsers ask for, drawn
# from the desktop's icon.
cp "$top/web/manifest.webmanifest" "$top/dist/keppu.svg" "$site/"
for size in 180 192 512; do
  if [[ ! -f $site/keppu-$size.png || $top/dist/keppu.svg -nt $site/keppu-$size.png ]]; then
    rsvg-convert -w "$size" -h "$size" "$top/dist/keppu.svg" -o "$site/keppu-$size.png"
  fi
done

# The font: DejaVu Sans Mono cut to the characters the screen can show
# (the CP437 table of tui/cp437.h).
font=/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf
if [[ ! -f $site/keppu-mono.woff2 || $font -nt $site/keppu-mono.woff2 || $top/tui/cp437.h -nt $site/keppu-mono.woff2 ]]; then
  codes=$(sed -n '/UNICODE\[256\]/,/^};/p' "$top/tui/cp437.h" | grep -o '0x[0-9A-Fa-f]\{4\}' | sed 's/^0x/U+/' | sort -u | paste -sd, -)
  pyftsubset "$font" --unicodes="$codes" --flavor=woff2 --no-hinting --desubroutinize --drop-tables+=FFTM \
    --output-file="$site/keppu-mono.woff2"
fi
# Last, once every other file is in place: the service worker, which knows
# them all by their hashes.
python3 "$top/web/offline_cache.py" "$site"
echo "$site"
