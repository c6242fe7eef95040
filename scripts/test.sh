#!/usr/bin/env bash
# Installs what is needed, checks the formatting, builds the default preset and runs every
# test suite, then builds the libFuzzer targets with clang (which also keeps the code
# clang-clean) and runs each one briefly from its seed corpus with a fixed seed. Extra arguments go to ctest (e.g. -L unit, -R Scheduler).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
# The tracked C++ files keep the project's .clang-format; any drift fails here.
git ls-files -z '*.h' '*.hpp' '*.cpp' '*.cc' | xargs -0 clang-format --dry-run --Werror
cmake --preset default
cmake --build --preset default
ctest --preset default "$@"

cmake --preset fuzz
cmake --build --preset fuzz
# Each target starts from its seed corpus, fuzz/corpus/<stem>; what it finds goes to a scratch
# directory, never into the repository.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for target in build/fuzz/fuzz/fuzz_*; do
    [ -x "$target" ] || continue
    name=$(basename "$target")
    corpus=fuzz/corpus/${name#fuzz_}
    [ -d "$corpus" ] || { echo "fuzz smoke: $name has no seed corpus $corpus"; exit 1; }
    echo "fuzz smoke: $name"
    mkdir -p "$scratch/$name"
    "$target" -seed=1 -runs=20000 -max_len=4096 "$scratch/$name" "$corpus" >/dev/null 2>&1 || {
        echo "fuzz smoke failed: $target (rerun it on $corpus to see the finding)"
        exit 1
    }
done
