#!/usr/bin/env bash
# Installs what the native and the ARM cross build need, and only what is
# missing: when everything is present it touches neither apt nor the network.
#
# libevent-dev and libevent-dev:armhf cannot be installed together (their
# event2/event-config.h differs per architecture), so the ARM headers and
# libraries are unpacked into a project-local sysroot instead; the firmware's
# NAT library (libnftables and what it links) goes there as well.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
SYSROOT="${ROUTER_ARMHF_SYSROOT:-$ROOT/build/armhf-sysroot}"
SYSROOT_PKGS=(
  libevent-dev:armhf libevent-2.1-7:armhf libevent-core-2.1-7:armhf
  libnftables-dev:armhf libnftables1:armhf libnftnl11:armhf libmnl0:armhf
  libjansson4:armhf libxtables12:armhf libgmp10:armhf
)

NATIVE_PKGS=(
  make cmake ninja-build g++ pkg-config
  libgtest-dev googletest
  libssl-dev libevent-dev libnftables-dev nftables
  python3 wget curl miniupnpc python3-miniupnpc iproute2
  openssl python3-pyftpdlib
  qemu-user g++-arm-linux-gnueabihf
  clang libclang-rt-14-dev
)
ARMHF_PKGS=(libssl-dev:armhf libevent-2.1-7:armhf libevent-core-2.1-7:armhf)

export DEBIAN_FRONTEND=noninteractive
SUDO=()
if [[ $EUID -ne 0 ]]; then SUDO=(sudo); fi
NATIVE_ARCH="$(dpkg --print-architecture)"

log() { echo "setup-deps: $*"; }

# installed NAME[:ARCH]: true when the package is installed for that
# architecture (native or "all" when none is given).
installed() {
  local name="${1%%:*}" arch="${1#*:}"
  local want="^($NATIVE_ARCH|all) ii"
  [[ "$arch" != "$1" ]] && want="^$arch ii"
  dpkg-query -W -f='${Architecture} ${db:Status-Abbrev}\n' "$name" 2>/dev/null |
    grep -Eq "$want"
}

APT_UPDATED=0
apt_update() {
  if [[ $APT_UPDATED -eq 0 ]]; then
    log "apt-get update"
    "${SUDO[@]}" apt-get update -qq
    APT_UPDATED=1
  fi
}

if ! dpkg --print-foreign-architectures | grep -qx armhf; then
  log "adding the armhf architecture"
  "${SUDO[@]}" dpkg --add-architecture armhf
  apt_update
fi

missing=()
for p in "${NATIVE_PKGS[@]}" "${ARMHF_PKGS[@]}"; do
  installed "$p" || missing+=("$p")
done
if [[ ${#missing[@]} -gt 0 ]]; then
  log "installing ${missing[*]}"
  apt_update
  "${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The marker names what was unpacked, so a longer package list unpacks again.
if [[ "$(cat "$SYSROOT/.complete" 2>/dev/null)" != "${SYSROOT_PKGS[*]}" ]]; then
  log "unpacking ${SYSROOT_PKGS[*]} into $SYSROOT"
  dl="$(mktemp -d)"
  trap 'rm -rf "$dl"' EXIT
  # The download runs as the current user, not apt's sandbox user, because
  # the temporary folder is private.
  download() { (cd "$dl" && apt-get download -qq -o APT::Sandbox::User="$(id -un)" "${SYSROOT_PKGS[@]}"); }
  if ! download; then
    apt_update
    download
  fi
  rm -rf "${SYSROOT:?}"
  mkdir -p "$SYSROOT"
  for deb in "$dl"/*.deb; do
    dpkg-deb -x "$deb" "$SYSROOT"
  done
  rm -rf "${SYSROOT:?}/usr/share"
  echo "${SYSROOT_PKGS[*]}" >"$SYSROOT/.complete"
fi
