#!/usr/bin/env bash
# Installs the Debian packages that building, running, testing and packaging Quire need (with
# the SVG icon plugin, the PNG icon converter and the validators of the install test; ripgrep
# is a floor of the text-search benchmark). As root
# it runs apt-get itself; otherwise it prints the command to run and stops.
set -euo pipefail
packages=(g++ cmake ninja-build make qt6-base-dev libgtest-dev libgmock-dev libbenchmark-dev
          xvfb xauth poppler-utils clang libclang-rt-14-dev fonts-dejavu-core
          libqt6svg6 librsvg2-bin desktop-file-utils appstream man-db
          python3 mutt neomutt bsdutils ripgrep libetpan-dev libgnutls28-dev dovecot-imapd openssl
          qtkeychain-qt6-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -ne 0 ]; then
  echo "Quire needs these packages: ${missing[*]}" >&2
  echo "Install them with:  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
echo "Installing ${missing[*]} ..."
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
