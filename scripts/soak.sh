#!/usr/bin/env bash
# Soak of the release build in the simulated router: 1,000,000 mixed
# requests (management with a logged-in session, IGD, unauthenticated,
# preflights) with plind's private memory sampled every 10,000.
#
#   scripts/soak.sh [REQUESTS] [EVERY]          (defaults 1000000 10000)
#   BUILD=build/release WORKERS=2 PORT=...      build folder, client processes,
#                                               port (default: a free one)
#
# The router lives in a throw-away folder and is taken down however the
# soak ends. Prints the memory curve; exit status 0 when every request got
# a reply and private memory stayed within 1 % after the warm-up.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${BUILD:-$ROOT/build/release}"
REQUESTS="${1:-1000000}"
EVERY="${2:-10000}"

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DROUTER_BUILD_TESTS=OFF -DROUTER_SANITIZE=OFF "${launcher[@]}" >/dev/null
cmake --build "$BUILD" --parallel "${JOBS:-2}" --target plind lexfetch nvram simtool

PORT="${PORT:-$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')}"
DIR="$(mktemp -d /tmp/soak-router-XXXXXX)"
cleanup() {
  python3 "$ROOT/sim/router" down "$DIR" >/dev/null 2>&1 || true
  rm -rf "$DIR"
}
trap cleanup EXIT

python3 "$ROOT/sim/router" up "$DIR" --build "$BUILD" --port "$PORT" >/dev/null
echo "router in $DIR on port $PORT ($(git -C "$ROOT" rev-parse --short HEAD))"
python3 "$ROOT/scripts/soak.py" --port "$PORT" --pid-file "$DIR/var/run/plind.pid" \
  --requests "$REQUESTS" --every "$EVERY" --workers "${WORKERS:-2}"
