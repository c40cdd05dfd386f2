#!/usr/bin/env bash
# ./build.sh bench: builds the core and its benchmarks natively with the host
# compiler in the given folder, runs them (extra arguments go to the benchmark
# binary) and prints each kernel's time against OpenCV's, and the preview chain's
# against one memcpy per stage.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:?usage: run.sh <native-build-dir> [benchmark args]}
shift
cmake -S "$here/native" -B "$build" -DCMAKE_CXX_COMPILER=g++ -DCMAKE_BUILD_TYPE=Release \
    -DVIREO2_BENCH=ON -DVIREO2_TESTS=OFF >"$build.configure.log" 2>&1 || { cat "$build.configure.log"; exit 1; }
cmake --build "$build" --target vireo2_bench -j"$(nproc)" >"$build.build.log" 2>&1 \
    || { tail -50 "$build.build.log"; exit 1; }
"$build/vireo2_bench" --benchmark_out="$build/results.json" --benchmark_out_format=json "$@"
python3 - "$build/results.json" <<'PY'
import json, sys
runs = [b for b in json.load(open(sys.argv[1]))["benchmarks"] if b.get("run_type", "iteration") == "iteration"]
times = {}
for b in runs:
    name, side, size = b["name"].rsplit("/", 2)[0], b["name"].split("/")[-2], b["name"].split("/")[-1]
    times.setdefault((name, size), {})[side] = b["real_time"]
print("\n%-14s %6s %12s %12s %7s" % ("kernel", "width", "ours (us)", "ref (us)", "ratio"))
for (name, size), t in times.items():
    ref = t.get("cv", t.get("memcpy"))
    if "ours" in t and ref:
        label = "memcpy x9" if "memcpy" in t else "OpenCV"
        print("%-14s %6s %12.1f %12.1f %7.2f  vs %s" % (name, size, t["ours"], ref, t["ours"] / ref, label))
PY
