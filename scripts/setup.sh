#!/usr/bin/env bash
# Installs everything the build, the application and the tests need on Debian 12. Idempotent.
set -euo pipefail
cd "$(dirname "$0")/.."

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  libwebkit2gtk-4.1-dev libfontconfig-dev libsqlite3-dev libcurl4-openssl-dev nlohmann-json3-dev libbrotli-dev libssl-dev
  libasio-dev libvips-dev libexiv2-dev ffmpeg
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev clang libfuzzer-14-dev
  xvfb xauth x11-utils xdotool procps libx11-dev imagemagick poppler-utils faketime
  fonts-dejavu-core fonts-lmodern fonts-noto-color-emoji
  chromium webkit2gtk-driver locales
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# Node.js 20 ships with this machine image; fall back to Debian's only when it is absent.
command -v npm >/dev/null 2>&1 || missing+=(nodejs npm)
if [ "${#missing[@]}" -gt 0 ]; then
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi

# The users' locale: tests and the application run under French.
if ! locale -a 2>/dev/null | grep -qi '^fr_FR\.utf-\?8$'; then
  $SUDO sed -i 's/^# *\(fr_FR\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^fr_FR.UTF-8 UTF-8' /etc/locale.gen || echo 'fr_FR.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  $SUDO locale-gen
fi

# Web dependencies from the one lockfile; browsers come from Debian, never downloaded.
export PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1
if [ ! -d node_modules ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  npm ci --no-audit --no-fund
fi
