#!/usr/bin/env bash
# Builds the dev preset (warnings are errors) and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh test
cmake --preset dev
cmake --build --preset dev
ctest --preset dev
