# shellcheck shell=bash
# Helpers for the scripts that run private MariaDB servers. Sourced; the
# caller defines die().

find_program() {  # find_program NAME...: the path of the first one installed
  local name
  for name in "$@"; do
    if command -v "$name" >/dev/null 2>&1; then command -v "$name"; return; fi
    if [ -x "/usr/sbin/$name" ]; then echo "/usr/sbin/$name"; return; fi
  done
  die "none of $* found; run scripts/install-deps"
}

pid_alive() {  # pid_alive PIDFILE: the process named in the file is alive
  local pid
  [ -f "$1" ] || return 1
  pid=$(cat "$1" 2>/dev/null) || return 1
  [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null
}

stop_pid() {  # stop_pid PIDFILE: TERM, then KILL after a minute
  local pid
  pid_alive "$1" || return 0
  pid=$(cat "$1")
  kill -TERM "$pid"
  for _ in $(seq 1 600); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.1
  done
  echo "the process $pid did not stop within a minute; killing it" >&2
  kill -KILL "$pid" 2>/dev/null || true
}

port_free() { ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

# pick_port: a free port on 127.0.0.1, below the range the kernel hands out
# to outgoing connections, so that no closing client connection holds it.
# Fails after 50 ports in use.
pick_port() {
  local port
  for _ in $(seq 1 50); do
    port=$((10000 + RANDOM % 22000))
    if port_free "$port"; then echo "$port"; return 0; fi
  done
  return 1
}

new_secret() { head -c 24 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 24; }
