#!/usr/bin/env bash
# Builds the firmware image's daemons for the router's ARM board
# (-DROUTER_REAL_HARDWARE=ON, no tests) and checks that none of the simulated
# router went into them: no sim hook, sim NAT state or simulated() symbol,
# and no state path under the router root's "/sim/".
#   scripts/check-firmware.sh [BUILD_DIR]     (default build/armhf-firmware)
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
DIR="${1:-$ROOT/build/armhf-firmware}"
TRIPLET=arm-linux-gnueabihf
PROGRAMS=(plind lexfetch)
# Names only the simulated backends (common/sim/) define.
SIM_SYMBOLS='sim_event|sim_setting|router::simulated|sim_owns_process|sim_signal_by_name|sim_routes::|sim_map_command|NatState|LockedState|LockedLines|sim_program_path|sim_gethostbyname'

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$ROOT" -B "$DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/$TRIPLET.cmake" \
  -DROUTER_REAL_HARDWARE=ON -DROUTER_BUILD_TESTS=OFF -DROUTER_SANITIZE=OFF "${launcher[@]}" >/dev/null
cmake --build "$DIR" --parallel "${JOBS:-2}" --target "${PROGRAMS[@]}"

failed=0
for program in "${PROGRAMS[@]}"; do
  binary="$(find "$DIR" -type f -name "$program" -perm -u+x | head -n 1)"
  if [[ -z "$binary" ]]; then
    echo "check-firmware: no $program in $DIR" >&2
    failed=1
    continue
  fi
  symbols="$("$TRIPLET-nm" -C "$binary" | grep -E "$SIM_SYMBOLS" || true)"
  paths="$("$TRIPLET-strings" -a "$binary" | grep -E '(^|[^a-z])/sim/' || true)"
  if [[ -n "$symbols" || -n "$paths" ]]; then
    echo "check-firmware: $program carries simulated-router code:" >&2
    [[ -n "$symbols" ]] && echo "$symbols" >&2
    [[ -n "$paths" ]] && echo "$paths" >&2
    failed=1
  else
    echo "check-firmware: $program has no simulated-router symbol or path ($("$TRIPLET-nm" "$binary" | wc -l) symbols)"
  fi
done
exit "$failed"
