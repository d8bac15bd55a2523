#!/usr/bin/env bash
# Installs what building and playing needs, builds the program alone (the `play` preset: no tests,
# no benchmarks) and plays the bundled tour, or whatever `tarvena play` arguments it is given.
# The bundled tour is also recorded as a film, build/tour.mp4 (its sound and pictures).
# Build output goes to standard error, so standard output is the trace alone.
set -euo pipefail
cd "$(dirname "$0")/.."
{
  bash scripts/install-deps.sh play
  cmake --preset play
  cmake --build --preset play --target tarvena
} >&2
if [ $# -gt 0 ]; then
  exec build/play/cli/tarvena play "$@"
fi
film="$PWD/build/tour.mp4"
build/play/cli/tarvena play --record "$film"
echo "play-tour: the tour as a film: $film" >&2
