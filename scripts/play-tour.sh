#!/usr/bin/env bash
# Installs what is missing, builds the release preset and plays the bundled tour.
# Build output goes to standard error, so standard output is the trace alone.
set -euo pipefail
cd "$(dirname "$0")/.."
{
  bash scripts/install-deps.sh
  cmake --preset release
  cmake --build --preset release --target tarvena
} >&2
exec build/release/cli/tarvena play "$@"
