#!/usr/bin/env bash
# Usage: scripts/install-deps.sh [PACKAGE...]
# Installs the Debian packages that building, testing and screenshotting Zelvo need, or only
# the packages named (the benchmark scripts name their outside tools this way).
# Idempotent: only missing packages are installed, and the package lists are refreshed
# only when something has to be installed.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config python3 clang-format-14 universal-ctags
  qt6-base-dev qt6-qpa-plugins libgl-dev libxcb1-dev
  libicu-dev libpcre2-dev libhunspell-dev hunspell-en-us hunspell libuchardet-dev
  libpugixml-dev nlohmann-json3-dev zlib1g-dev libjpeg-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth x11-utils imagemagick fonts-dejavu-core fonts-ipafont-gothic xdotool xclip
  breeze-icon-theme libqt6svg6 poppler-utils python3-html5lib python3-pygments unicode-data
  clang-tools-14 libx11-dev libxext-dev libxtst-dev
)
[ $# -eq 0 ] || packages=("$@")

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "install-deps: installing ${missing[*]}" >&2
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "install-deps: need root (or sudo) to install: ${missing[*]}" >&2; exit 1; }
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
if ! $sudo apt-get update -qq; then
  echo "install-deps: apt-get update failed; cannot install ${missing[*]}" >&2
  exit 1
fi
if ! $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/tmp/zelvo-install-deps.log 2>&1; then
  tail -n 20 /tmp/zelvo-install-deps.log >&2
  echo "install-deps: could not install: ${missing[*]} (see /tmp/zelvo-install-deps.log)" >&2
  exit 1
fi
