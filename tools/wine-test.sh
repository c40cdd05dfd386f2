#!/usr/bin/env bash
# CTest's emulator: runs one Windows test executable under Wine, in the prefix and
# on the display that build.sh set up, with paths to the fixtures in Wine's form.
set -u
exe=$1
shift
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
: "${WINEPREFIX:?run the tests through ./build.sh test}"
export WINEDEBUG=${WINEDEBUG:--all} WINEARCH=win64
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-"mscoree,mshtml=;winemenubuilder.exe=d"}
winpath() { printf 'Z:%s' "$1" | tr '/' '\\'; }
export LUMBRA_TEST_DATA=$(winpath "$here/tests")
export LUMBRA_SOURCE_DIR=$(winpath "$here")
export WINEPATH="$(winpath "$(dirname "$exe")")"
exec wine "$exe" "$@"
