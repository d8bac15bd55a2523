#!/usr/bin/env bash
# Installs what building and playing needs, builds the program alone (the `play` preset: no tests,
# no benchmarks) and plays the bundled tour, or whatever `tarvena play` arguments it is given.
# Build output goes to standard error, so standard output is the trace alone.
set -euo pipefail
cd "$(dirname "$0")/.."
{
  bash scripts/install-deps.sh play
  cmake --preset play
  cmake --build --preset play --target tarvena
} >&2
exec build/play/cli/tarvena play "$@"
