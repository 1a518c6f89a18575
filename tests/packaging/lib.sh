# Shared helpers of the packaging tests, sourced by each script.
# A test that lacks a tool it needs exits with SKIP (ctest reports it skipped).
SKIP=77

fail() { echo "FAIL: $*" >&2; exit 1; }
skip() { echo "SKIP: $*" >&2; exit "$SKIP"; }
need() { command -v "$1" >/dev/null 2>&1 || skip "$1 is not installed"; }

# expect_eq WHAT EXPECTED ACTUAL
expect_eq() {
  [ "$2" = "$3" ] || fail "$1: expected [$2], got [$3]"
}

# A scratch folder removed on exit; the caller adds its own cleanup first.
scratch=$(mktemp -d "${TMPDIR:-/tmp}/ontologie-packaging.XXXXXX")
cleanup_steps=("rm -rf '$scratch'")
on_exit() { local step; for step in "${cleanup_steps[@]}"; do eval "$step" || true; done; }
trap on_exit EXIT

# install_into_scratch BUILD_DIR: `cmake --install` of that build into
# $prefix, a folder of the scratch folder.
install_into_scratch() {
  need cmake
  prefix=$scratch/prefix
  cmake --install "$1" --prefix "$prefix" >"$scratch/install.log" 2>&1 ||
    fail "cmake --install failed: $(cat "$scratch/install.log")"
}

# A TCP port on 127.0.0.1 that nothing listens on at the moment. It is taken
# below the range of ephemeral ports: a port of that range can be held by a
# closed outgoing connection (TIME_WAIT), which no probe sees but which makes
# a listener's bind fail.
free_port() {
  local low=32768 port tries
  read -r low _ </proc/sys/net/ipv4/ip_local_port_range 2>/dev/null || true
  [ "$low" -gt 11024 ] || low=32768
  for tries in $(seq 1 100); do
    port=$((10000 + RANDOM % (low - 10000)))
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then echo "$port"; return; fi
  done
  fail "no free port found"
}

# wait_listening PORT PID: true once something accepts on the port, false
# when the process PID has ended first or after 300 attempts.
wait_listening() {
  local i
  for i in $(seq 1 300); do
    kill -0 "$2" 2>/dev/null || return 1
    if (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; then return 0; fi
    sleep 0.1
  done
  return 1
}

# True when the environment names a database server to test against, the
# same test as the GoogleTest suites make.
database_configured() {
  [ -n "${ONTOLOGIE_DB_HOST:-}${ONTOLOGIE_DB_PORT:-}${ONTOLOGIE_DB_SOCKET:-}${ONTOLOGIE_DB_USER:-}" ]
}
require_database() {
  database_configured && return 0
  [ -z "${ONTOLOGIE_TEST_REQUIRE_DB:-}" ] || fail "ONTOLOGIE_TEST_REQUIRE_DB is set but no database is configured"
  skip "no database configured (ONTOLOGIE_DB_* unset)"
}
