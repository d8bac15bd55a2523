#!/usr/bin/env bash
# Builds the fuzz targets and gives each its corpus and a short run of new inputs, so that every
# parser of outside input keeps building under the fuzzer and no input it once found bad comes back.
#   fuzz-replay.sh [SECONDS]   seconds of new inputs per target (default 10)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-10}"
cmake --preset fuzz
cmake --build --preset fuzz

found="$(mktemp -d)"
trap 'rm -rf "$found"' EXIT
status=0
for target in build/fuzz/fuzz/fuzz_*; do
    [[ -x "$target" && -f "$target" ]] || continue
    name="$(basename "$target")"
    corpus="fuzz/corpus/${name#fuzz_}"
    mkdir -p "$found/$name"
    seeds=()
    [[ -d "$corpus" ]] && seeds=("$corpus")
    # New inputs go to a scratch folder, never into the checked-in corpus.
    if ! "$target" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 -print_final_stats=0 \
        -artifact_prefix="$found/$name/" "$found/$name" "${seeds[@]}" >"$found/$name.log" 2>&1; then
        echo "fuzz: $name failed; its log:" >&2
        tail -n 40 "$found/$name.log" >&2
        status=1
    else
        echo "fuzz: $name clean for ${seconds} s"
    fi
done
exit "$status"
