#!/usr/bin/env bash
# Builds the web UI into dist/, then the native side (which embeds dist/).
set -euo pipefail
cd "$(dirname "$0")/.."
npm run build
cmake --preset default -DBELVAREN_API_URL="${API_URL:-}"
cmake --build --preset default
