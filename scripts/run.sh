#!/usr/bin/env bash
# Sets up, builds and runs the application against the local development back end.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh

service_pid=""
if [ -z "${API_URL:-}" ] && ! (exec 3<>/dev/tcp/127.0.0.1/3000) 2>/dev/null; then
  npm run --silent dev-service &
  service_pid=$!
  trap '[ -n "$service_pid" ] && kill "$service_pid" 2>/dev/null || true' EXIT
  for _ in $(seq 1 50); do (exec 3<>/dev/tcp/127.0.0.1/3000) 2>/dev/null && break; sleep 0.2; done
fi

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting the application under Xvfb." >&2
  exec xvfb-run -a build/src/belvaren-school-desktop
fi
build/src/belvaren-school-desktop
