#!/usr/bin/env bash
# Installs what the build, the tests and the program need on a Debian machine.
set -euo pipefail
packages=(cmake ninja-build g++ make pkg-config googletest libgtest-dev libgmock-dev
  libcurl4-openssl-dev libcpp-httplib-dev libssl-dev openssl
  mingw-w64 g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix
  wine64 xvfb xauth x11-utils fonts-wqy-zenhei imagemagick zopfli python3 locales
  patch xz-utils
  chromium-headless-shell)
# scripts/fuzz.sh builds with clang and libFuzzer; the test command needs neither.
if [ "${1:-}" = fuzz ]; then
  packages+=(clang libclang-rt-dev)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The program's users run a Chinese Windows (ANSI code page 936); Wine takes
# its code page from the locale, so the tests and the run command need the
# Chinese one generated.
if ! locale -a 2>/dev/null | grep -qix 'zh_CN.utf8'; then
  echo "generating the zh_CN.UTF-8 locale"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO sed -i 's/^# *\(zh_CN.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^zh_CN.UTF-8 UTF-8' /etc/locale.gen || echo 'zh_CN.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  $SUDO locale-gen >/dev/null
fi
