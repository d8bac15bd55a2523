#!/usr/bin/env bash
# Installs what is missing, builds the release preset and plays the bundled tour.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release
cmake --build --preset release --target tarvena
exec build/release/cli/tarvena play "$@"
