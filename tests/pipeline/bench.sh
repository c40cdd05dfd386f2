#!/usr/bin/env bash
# Times the module's preview rebuild against the image library's chain alone, under
# Wine (the module is Windows code, so it cannot run in the native benchmarks).
# Usage: tests/pipeline/bench.sh [build folder, default build]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${1:-${BUILD_DIR:-build}}
case "$build" in /*) ;; *) build="$here/$build" ;; esac
[ -f "$build/CMakeCache.txt" ] || BUILD_DIR="$build" "$here/build.sh" build >/dev/null
cmake --build "$build" --target bench_pipeline -j"$(nproc)" >"$build/bench_pipeline.build.log" 2>&1 \
    || { tail -30 "$build/bench_pipeline.build.log"; exit 1; }

export WINEPREFIX="$build/wineprefix" WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
xvfb=""
if [ -z "${DISPLAY:-}" ]; then
    for n in $(seq 141 190); do
        [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ] && continue
        Xvfb :$n -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
        xvfb=$!
        export DISPLAY=:$n
        break
    done
    for _ in $(seq 50); do [ -e /tmp/.X11-unix/X${DISPLAY#:} ] && break; sleep 0.1; done
fi
trap '[ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true' EXIT
"$here/tools/wine-prefix.sh" "$WINEPREFIX"
wine "$build/bin/bench_pipeline.exe" </dev/null
