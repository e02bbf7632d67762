#!/usr/bin/env bash
# Installs the Debian 12 packages the game needs to build, run and test; skips what is there.
set -euo pipefail
pkgs=(build-essential cmake ninja-build pkg-config git
      libsdl2-dev libx11-dev libbullet-dev libimgui-dev librecast-dev nlohmann-json3-dev libglm-dev libstb-dev
      libsqlite3-dev libgl1-mesa-dev libgl1-mesa-dri mesa-utils fonts-dejavu-core
      libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
