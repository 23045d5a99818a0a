#!/bin/sh
# Remakes the editor's pictures and the list of sums the build checks them against:
#     tools/artwork/update-artwork.sh [build folder]                # paint everything again
#     DRAWN_ONLY=1 tools/artwork/update-artwork.sh [build folder]   # only the drawn sizes
# Run it after changing the artwork code or the editor's drawing calls (which
# tools/artwork/DrawnSizes.cpp repeats), and commit resources/ with the change.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}

cmake --build "$build" --target vrak-artwork
if [ -n "${DRAWN_ONLY:-}" ]; then
    "$build/tools/artwork/vrak-artwork" --drawn-only "$root/resources"
else
    "$build/tools/artwork/vrak-artwork" "$root/resources"
fi

cd "$root/resources"
sha256sum drawn/*.vrpx fonts/*.ttf fonts/*.otf > SHA256SUMS
echo "resources/SHA256SUMS written"
