#!/usr/bin/env bash
# Runs the whole native test suite under valgrind memcheck, from a Debug
# build without sanitizers (the two do not mix). Slow: hours on one core, so
# it is not part of CI; run it now and then, e.g. niced in the background.
#
#   scripts/valgrind-suite.sh [BUILD_DIR]        (default build/valgrind)
#   REGEX=nvram scripts/valgrind-suite.sh        only the tests ctest -R selects
#   CHILDREN=1 scripts/valgrind-suite.sh         also trace the programs the
#                                                tests start (plind, lexfetch,
#                                                helpers; not python or wget)
#   JOBS=1 TIMEOUT=3600                          build jobs; seconds per test
#
# Each test's command, environment and folder come from ctest itself; a
# test passes when it passes and valgrind found no error. Logs:
# BUILD_DIR/valgrind/<test>.log (one per process with CHILDREN=1), and a
# summary at the end. Exit status 1 when any test failed or leaked.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
DIR="${1:-$ROOT/build/valgrind}"
JOBS="${JOBS:-1}"
export REGEX="${REGEX:-}" CHILDREN="${CHILDREN:-0}" TIMEOUT="${TIMEOUT:-3600}"

command -v valgrind >/dev/null || { echo "valgrind-suite: valgrind is not installed" >&2; exit 2; }

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$ROOT" -B "$DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DROUTER_SANITIZE=OFF -DROUTER_BUILD_TESTS=ON "${launcher[@]}" >/dev/null
cmake --build "$DIR" --parallel "$JOBS"

mkdir -p "$DIR/valgrind"
cd "$DIR"
ctest --show-only=json-v1 ${REGEX:+-R "$REGEX"} >"$DIR/valgrind/tests.json"

exec python3 - "$DIR" <<'EOF'
import json, os, subprocess, sys, time

build = sys.argv[1]
logs = os.path.join(build, "valgrind")
children = os.environ["CHILDREN"] == "1"
timeout = int(os.environ["TIMEOUT"])
with open(os.path.join(logs, "tests.json")) as f:
    tests = json.load(f)["tests"]

# Exit status that marks "valgrind found errors", distinct from a test's own.
VG_ERROR = 97
base = ["valgrind", "--tool=memcheck", "--error-exitcode=%d" % VG_ERROR,
        "--leak-check=full", "--errors-for-leak-kinds=definite",
        "--track-origins=yes", "--num-callers=30"]
if children:
    # Scripts and host tools are not ours; their children (our programs)
    # are still traced through them.
    base += ["--trace-children=yes",
             "--trace-children-skip=*python*,*/wget,*/curl,*/openssl,*/sh,*/bash,*/env"]

results = []
for test in tests:
    name = test["name"]
    cmd = test.get("command") or []
    if not cmd:
        continue
    props = {p["name"]: p["value"] for p in test.get("properties", [])}
    env = dict(os.environ)
    for item in props.get("ENVIRONMENT", []):
        key, _, value = item.partition("=")
        env[key] = value
    cwd = props.get("WORKING_DIRECTORY", os.path.dirname(cmd[0]) or build)
    log = os.path.join(logs, name + (".%p.log" if children else ".log"))
    # Only compiled tests go under valgrind; a script test runs as it is.
    native = not cmd[0].endswith((".py", ".sh")) and "python" not in os.path.basename(cmd[0])
    argv = (base + ["--log-file=" + log] + cmd) if native else cmd
    start = time.time()
    try:
        rc = subprocess.run(argv, cwd=cwd, env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL, timeout=timeout).returncode
    except subprocess.TimeoutExpired:
        rc = "timeout"
    took = time.time() - start
    verdict = "ok" if rc == 0 else ("VALGRIND" if rc == VG_ERROR else "FAILED(%s)" % rc)
    results.append((name, verdict, took))
    print("%-40s %-14s %7.0f s" % (name, verdict, took), flush=True)

bad = [r for r in results if r[1] != "ok"]
print("\n%d tests, %d clean, %d not: %s" % (len(results), len(results) - len(bad), len(bad),
                                             ", ".join(r[0] for r in bad) or "none"))
print("logs: " + logs)
sys.exit(1 if bad else 0)
EOF
