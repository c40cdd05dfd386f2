#!/usr/bin/env bash
# Builds the module; `./build.sh test` also runs every test under Wine on Xvfb,
# `./build.sh demo` runs the sample host with the scan dialog, `./build.sh bench` the
# benchmarks.
# Each command installs what it is missing first (Debian, apt-get as root or through sudo).
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=${BUILD_DIR:-build}
case "$build" in /*) ;; *) build="$here/$build" ;; esac
cmd=${1:-build}
[ $# -gt 0 ] && shift

need_packages() {
    local missing=()
    command -v x86_64-w64-mingw32-g++-posix >/dev/null || missing+=(mingw-w64)
    command -v cmake >/dev/null || missing+=(cmake)
    [ -f /usr/src/googletest/CMakeLists.txt ] || missing+=(googletest)
    if [ "$cmd" = test ] || [ "$cmd" = demo ] || [ "$cmd" = bench ]; then
        command -v wine >/dev/null || missing+=(wine)
        command -v wine64 >/dev/null || [ -x /usr/lib/wine/wine64 ] || missing+=(wine64)
        command -v Xvfb >/dev/null || missing+=(xvfb)
        # Wine's own dialog fonts: dialog units as on Windows.
        ls /usr/share/wine/fonts/*.ttf >/dev/null 2>&1 || missing+=(fonts-wine)
        [ -d /usr/share/color/icc ] && ls /usr/share/color/icc/*.icc >/dev/null 2>&1 || missing+=(icc-profiles-free)
        # The image library's core is also tested natively under the sanitizers.
        command -v g++ >/dev/null || missing+=(g++)
    fi
    if [ "$cmd" = bench ]; then
        [ -f /usr/include/benchmark/benchmark.h ] || missing+=(libbenchmark-dev)
        [ -d /usr/include/opencv4 ] || missing+=(libopencv-dev)
    fi
    command -v chmcmd >/dev/null || missing+=(fp-utils)
    command -v python3 >/dev/null || missing+=(python3)
    if [ ${#missing[@]} -gt 0 ]; then
        echo "build.sh: installing ${missing[*]}"
        local sudo=""
        [ "$(id -u)" -ne 0 ] && sudo=sudo
        $sudo apt-get update -qq
        # With recommends: Wine's display driver loads the X extension and font libraries
        # that wine only recommends.
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
    fi
}

configure_and_build() {
    mkdir -p "$build"
    cmake -S "$here" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64.cmake" \
        -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} >"$build/configure.log" 2>&1 \
        || { cat "$build/configure.log"; exit 1; }
    cmake --build "$build" -j"$(nproc)"
}

# Xvfb, the Wine prefix and one persistent wineserver for the whole run.
started_xvfb=""
desktop_holder=""
# The tests' prefix sends the module's log to the debugger; the benchmarks measure the module
# as installed, in a prefix of their own where it logs nothing.
prefix="$build/wineprefix"
prefix_logging=tests
start_desktop() {
    export WINEPREFIX="$prefix" WINEARCH=win64 WINEDEBUG=-all
    export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
    if [ -z "${DISPLAY:-}" ]; then
        local n
        for n in $(seq 91 140); do
            [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ] && continue
            Xvfb :$n -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
            started_xvfb=$!
            export DISPLAY=:$n
            break
        done
        for _ in $(seq 50); do [ -e /tmp/.X11-unix/X${DISPLAY#:} ] && break; sleep 0.1; done
    fi
    "$here/tools/wine-prefix.sh" "$WINEPREFIX" "$prefix_logging"
    # A server that is already running for this prefix (an earlier manual run) serves too.
    wineserver -p 2>/dev/null || true
    # The first Wine process starts the prefix's services, which stay alive with the
    # server and inherit that process's output: start them here on /dev/null, or CTest
    # would wait for the pipe of the first test forever.
    wine cmd /c exit </dev/null >/dev/null 2>&1 || true
    # The desktop's own process is started by the first Wine process that needs a desktop,
    # inherits its output and ends a moment after the desktop's last other user. Started by a
    # test, it would keep that test's pipe open and CTest would wait for the test until the
    # desktop closes. A process that waits on the desktop for the whole run starts it on
    # /dev/null and keeps it alive; the loop brings it back should a message wake it.
    (while :; do
        wine rundll32.exe user32.dll,WaitMessage
        sleep 0.2
    done) </dev/null >/dev/null 2>&1 &
    desktop_holder=$!
    # Returns once the desktop stands, whichever of the two started it.
    wine rundll32.exe user32.dll,GetDesktopWindow </dev/null >/dev/null 2>&1 || true
}
stop_desktop() {
    [ -n "$desktop_holder" ] && kill "$desktop_holder" >/dev/null 2>&1 || true
    [ -n "${WINEPREFIX:-}" ] && wineserver -k >/dev/null 2>&1 || true
    [ -n "$started_xvfb" ] && kill "$started_xvfb" >/dev/null 2>&1 || true
}

need_packages
case "$cmd" in
build)
    configure_and_build
    ;;
test)
    configure_and_build
    trap stop_desktop EXIT
    start_desktop
    cd "$build"
    ctest --output-on-failure -j"$(nproc)" "$@"
    ;;
demo)
    # The sample host opens the scan dialog with the simulated scanner. With a display the
    # user works it; without one (or with --auto) the host prescans, crops and scans by
    # itself on Xvfb and saves screenshots of the dialog into build/demo/.
    configure_and_build
    auto=""
    [ -z "${DISPLAY:-}" ] && auto=1
    [ "${1:-}" = --auto ] && auto=1
    trap stop_desktop EXIT
    start_desktop
    if [ -n "$auto" ]; then
        mkdir -p "$build/demo"
        rm -f "$build/demo"/*.png
        wine "$build/dist/lumbra-host.exe" --auto --shots "$(winepath -w "$build/demo")" \
            --out "$(winepath -w "$build/demo/output")" </dev/null
        echo "demo: screenshots in $build/demo/, the host's scans in $build/demo/output/"
    else
        wine "$build/dist/lumbra-host.exe" --out "$(winepath -w "$build/demo/output")" </dev/null
    fi
    ;;
bench)
    # The image library's core natively against OpenCV, then the module's preview
    # rebuild under Wine against the library's chain alone (the module is Windows code).
    "$here/platform/vireo2/bench/run.sh" "$build-native" "$@"
    configure_and_build
    cmake --build "$build" --target bench_pipeline bench_mainframe bench_preview -j"$(nproc)"
    prefix="$build/wineprefix-bench"
    prefix_logging=shipped
    trap stop_desktop EXIT
    start_desktop
    wine "$build/bin/bench_pipeline.exe" </dev/null
    # The scan dialog's opening and a whole prescan through the exports.
    wine "$build/bin/bench_mainframe.exe" </dev/null
    # The preview's repaint after a slider move, from the model's notification on.
    wine "$build/bin/bench_preview.exe" </dev/null
    ;;
*)
    echo "usage: ./build.sh [build|test|demo [--auto]|bench] [ctest arguments]" >&2
    exit 2
    ;;
esac
