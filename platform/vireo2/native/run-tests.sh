#!/usr/bin/env bash
# Builds the core natively under AddressSanitizer and UndefinedBehaviorSanitizer in
# the given folder and runs its unit tests (one CTest test of the Wine build).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=${1:?usage: run-tests.sh <build-dir>}
command -v g++ >/dev/null || { echo "run-tests.sh: no host g++" >&2; exit 1; }
cmake -S "$here" -B "$build" -DCMAKE_CXX_COMPILER=g++ -DVIREO2_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug \
    >"$build.configure.log" 2>&1 || { cat "$build.configure.log"; exit 1; }
cmake --build "$build" --target vireo2_core_tests -j"$(nproc)" >"$build.build.log" 2>&1 \
    || { tail -50 "$build.build.log"; exit 1; }
exec "$build/vireo2_core_tests" --gtest_color=no
