#!/usr/bin/env bash
# The package under a real systemd, in a booted Debian 12 container: the
# steps of the README's service section, run as they stand, and between them
# what a user expects of each: an install that starts nothing but reserves
# the port, a service that serves and logs, keeps its hardening in practice,
# reaches the database over TCP or its socket as configured, survives a
# killed child, stops with every child and comes back from a restart; and a
# removal and purge that leave nothing behind. Where no systemd runs, a
# plain install and purge succeed too.
# Usage: check-service.sh DEB_DIR CACHE_DIR SOURCE_DIR
set -euo pipefail
here=$(dirname "$0")
. "$here/lib.sh"
. "$here/container.sh"
. "$here/readme-blocks.sh"
[ $# -eq 3 ] || fail "usage: check-service.sh DEB_DIR CACHE_DIR SOURCE_DIR"
container_requirements
debs=("$1"/*.deb)
[ -f "${debs[0]}" ] || fail "no package in $1"
deb=${debs[0]}
mapfile -d '' steps < <(readme_blocks "$3/README.md" "## Running the server as a service")
expect_eq "steps in the README's service section" 9 "${#steps[@]}"
mapfile -d '' web_steps < <(readme_blocks "$3/README.md" "## Running the web pages as a service")
expect_eq "steps in the README's web service section" 2 "${#web_steps[@]}"

# The server's manual shows the same steps.
need man
manual=$(LC_ALL=C MANWIDTH=2000 man -l "$3/packaging/man/ontologie-server.8" 2>/dev/null | col -b |
  sed 's/^ *# //' | tr -s ' \n' '  ')
for line in "${steps[@]}"; do
  while IFS= read -r line; do
    line=$(tr -s ' ' <<<"${line#"${line%%[! ]*}"}")
    [[ $manual == *"$line"* ]] || fail "the server's manual lacks the README's step [$line]"
  done <<<"$line"
done

# step N [INPUT]: runs the README's step N (from 0) in the container, with
# INPUT on its standard input; its output is in $scratch/step.out.
step() {
  echo "step $1: ${steps[$1]%%$'\n'*}"
  printf '%s' "${2:-}" | inside bash -euo pipefail -c "${steps[$1]}" >"$scratch/step.out" 2>&1 ||
    fail "README step $1 failed: ${steps[$1]}$(cat "$scratch/step.out")"
}
unit() { inside systemctl show -p "$1" --value ontologie-server; }
web_unit() { inside systemctl show -p "$1" --value ontologie-web; }
# web_step N [INPUT]: the README's web service step N, as step does.
web_step() {
  echo "web step $1: ${web_steps[$1]%%$'\n'*}"
  printf '%s' "${2:-}" | inside bash -euo pipefail -c "${web_steps[$1]}" >"$scratch/step.out" 2>&1 ||
    fail "README web step $1 failed: ${web_steps[$1]}$(cat "$scratch/step.out")"
}
# web_get TARGET: the web service's whole reply to a GET of TARGET.
web_get() {
  inside bash -c 'exec 3<>/dev/tcp/127.0.0.1/8420 &&
    printf "GET %s HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n" "$1" >&3 && cat <&3' _ "$1" 2>&1
}
requests() { printf '%s\n' "$@" | inside ontologie-client 127.0.0.1 2>&1; }
# listening PORT: the address and port on which the container listens on
# TCP port PORT, as ADDRESS:PORT, from the kernel's table of IPv4 sockets
# (its addresses are hex, in the host's byte order).
listening() {
  local slot local_address rest state a
  while read -r slot local_address rest state _; do
    [ "$state" = 0A ] && [ "${local_address#*:}" = "$(printf '%04X' "$1")" ] || continue
    a=${local_address%%:*}
    echo "$((16#${a:6:2})).$((16#${a:4:2})).$((16#${a:2:2})).$((16#${a:0:2})):$1"
  done < <(inside cat /proc/net/tcp)
}
# Retries a request for up to ten seconds, until the server answers.
wait_serving() {
  for _ in $(seq 1 100); do
    [ "$(requests 'general nothing' || true)" != "error: term is not in kb" ] || return 0
    sleep 0.1
  done
  fail "the service does not serve: $(inside journalctl -u ontologie-server -n 20 --no-pager)"
}
children() {
  local main
  main=$(unit MainPID)
  inside cat "/proc/$main/task/$main/children"
}
# Opens a connection that stays open (its client waits on a pipe) and
# prints the pid of the child that serves it.
hold_connection() {
  local before after
  before=$(children)
  inside sh -c 'sleep 120 | ontologie-client 127.0.0.1 >/dev/null 2>&1 &'
  for _ in $(seq 1 100); do
    after=$(children)
    for pid in $after; do
      [[ " $before " == *" $pid "* ]] || { echo "$pid"; return; }
    done
    sleep 0.1
  done
  fail "no child serves the held connection"
}
gone() {  # gone PID...: true when none of the processes exists
  local pid
  for _ in $(seq 1 100); do
    for pid in "$@"; do inside test -e "/proc/$pid" && { sleep 0.1; continue 2; }; done
    return 0
  done
  for pid in "$@"; do
    inside sh -c "grep -H -E '^(Name|State|PPid|Uid)' /proc/$pid/status; cat /proc/$pid/cgroup" >&2 || true
  done
  return 1
}

root=$(cached_root "$2" $(dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/(.*)//; s/ //g'))
boot_container "$root"
cp "$deb" "$container_root/root/"

expect_eq "reserved ports before the install" "" "$(inside cat /proc/sys/net/ipv4/ip_local_reserved_ports)"
step 0 $'y\n'
expect_eq "the package's state" "install ok installed" "$(inside dpkg-query -W -f '${Status}' ontologie)"
expect_eq "the service after the install" inactive "$(unit ActiveState)"
expect_eq "the unit after the install" disabled "$(unit UnitFileState)"
expect_eq "reserved ports after the install" 42000 "$(inside cat /proc/sys/net/ipv4/ip_local_reserved_ports)"
# Where /proc/sys cannot be written, as in many containers, the install
# still succeeds.
inside unshare -m sh -c 'mount -o remount,bind,ro /proc/sys/net && dpkg -i /root/ontologie_*.deb' \
  >"$scratch/out" 2>&1 || fail "the install fails on a read-only /proc/sys: $(cat "$scratch/out")"

# A password with blanks, quotes, backslashes and what a shell or printf
# would read: the service must still log in with it (step 2).
step 1 $' P\'a"s\\s `w$1 %s\\\n'
expect_eq "the password file" "600 root" "$(inside stat -c '%a %U' /etc/ontologie/password)"

step 2
expect_eq "the replies of step 2" $'ok: term added\nok: term added\nok: relation added\nanimal' \
  "$(cat "$scratch/step.out")"
# The protocol has no sign-in: the service listens on the loopback address
# alone until its settings name another.
expect_eq "the server's listening address" "127.0.0.1:42000" "$(listening 42000)"
step 3
grep -q 'Active: active (running)' "$scratch/step.out" || fail "status is not running: $(cat "$scratch/step.out")"
for line in 'cmd: 1' "INSERT INTO termy (ID_Termu, Term) VALUES ('', 'dog')" 'cmd: 5'; do
  grep -qF "$line" "$scratch/step.out" || fail "the log lacks [$line]: $(cat "$scratch/step.out")"
done
# The status shows the last lines of the log too.
[ "$(grep -c 'server\[[0-9]*\]: cmd: 5' "$scratch/step.out")" -ge 2 ] ||
  fail "the status shows no log lines: $(cat "$scratch/step.out")"

# The web pages, installed but not started, then on a read-only account.
expect_eq "the web service after the install" inactive "$(web_unit ActiveState)"
expect_eq "the web unit after the install" disabled "$(web_unit UnitFileState)"
web_step 0 $'w\'e"b\\ $2 %s\n'
expect_eq "the web password file" "600 root" "$(inside stat -c '%a %U' /etc/ontologie/web-password)"
web_step 1
grep -q 'Active: active (running)' "$scratch/step.out" ||
  fail "the web service is not running: $(cat "$scratch/step.out")"
# Type=notify: the start returned once the service listens.
reply=$(web_get /api/v1/terms/dog)
[[ $reply == "HTTP/1.1 200"* && $reply == *'"animal"'* ]] ||
  fail "the web service's reply: $reply"
web_uid=$(web_unit UID)
[ "$web_uid" -ge 61184 ] && [ "$web_uid" -le 65519 ] || fail "the web service's user $web_uid is no dynamic user"
expect_eq "the web service's capabilities" "CapEff:	0000000000000000" \
  "$(inside grep CapEff "/proc/$(web_unit MainPID)/status")"
denied=$(printf "INSERT INTO termy (Term) VALUES ('x')" | inside mariadb -u ontologie_web \
  --password="w'e\"b\\ \$2 %s" ontologie 2>&1 || true)
[[ $denied == *"command denied"* ]] || fail "the web account may write: $denied"

# The hardening, seen from the child that serves a connection.
child=$(hold_connection)
uid=$(unit UID)
[ "$uid" -ge 61184 ] && [ "$uid" -le 65519 ] || fail "the service's user $uid is no dynamic user"
status=$(inside cat "/proc/$child/status")
for field in "Uid:	$uid	$uid	$uid	$uid" 'CapInh:	0000000000000000' 'CapPrm:	0000000000000000' \
             'CapEff:	0000000000000000' 'CapBnd:	0000000000000000' 'CapAmb:	0000000000000000' \
             'NoNewPrivs:	1'; do
  grep -qxF "$field" <<<"$status" || fail "the child's status lacks [$field]: $status"
done
as_child() { inside nsenter -t "$child" -m -U -S "$uid" -G "$uid" -- sh -c "$1" 2>&1; }
for path in /etc/probe /var/lib/probe /usr/probe /root/probe; do
  if out=$(as_child "echo x >$path"); then fail "the child's user can write $path"; fi
done
# As root in the child's view of the file system, too, all is read-only:
# it is the mounts, not the permissions, that refuse.
out=$(inside nsenter -t "$child" -m -- sh -c 'echo x >/etc/probe' 2>&1) && fail "/etc is writable in the service"
[[ $out == *"Read-only file system"* ]] || fail "writing /etc in the service: $out"
as_child 'echo x >/tmp/probe' >/dev/null || fail "the service cannot write its own /tmp"
inside test ! -e /tmp/probe || fail "the service's /tmp is the system's"

# A child killed by a signal leaves the service serving.
main=$(unit MainPID)
inside sh -c "kill -KILL $child"
gone "$child" || fail "the killed child $child still runs"
expect_eq "the service after a killed child" active "$(unit ActiveState)"
expect_eq "the main process after a killed child" "$main" "$(unit MainPID)"
expect_eq "a request after a killed child" "ok: term added" "$(requests 'insterm cat')"

# TCP as configured: with the database listening on its socket alone, the
# server's commands fail; step 4 switches to the socket, and they succeed
# again. systemd holds the database's listening sockets (mariadb.socket).
mkdir -p "$container_root/etc/systemd/system/mariadb.socket.d"
printf '[Socket]\nListenStream=\nListenStream=/run/mysqld/mysqld.sock\n' \
  >"$container_root/etc/systemd/system/mariadb.socket.d/no-tcp.conf"
printf '[mysqld]\nskip-networking\n' >"$container_root/etc/mysql/mariadb.conf.d/99-no-tcp.cnf"
inside systemctl daemon-reload
inside systemctl stop mariadb.service mariadb.socket
inside systemctl start mariadb.socket mariadb.service
expect_eq "a request over TCP to a database without TCP" "error: unable to connect to db" \
  "$(requests 'insterm cow')"
step 4
wait_serving
expect_eq "a request over the socket" "ok: term added" "$(requests 'insterm cow')"

# A restart while clients are connected comes back serving; their children end.
held=("$(hold_connection)" "$(hold_connection)")
main=$(unit MainPID)
inside systemctl restart ontologie-server
gone "$main" "${held[@]}" || fail "processes of the old service remain after the restart: $(inside journalctl -n 30 --no-pager)"
wait_serving
expect_eq "a request after the restart" "cow" "$(requests 'insterm calf' 'insrel cow calf' 'general calf' | tail -1)"

# A restart returns only once the server accepts connections: a request
# sent right after it is served, every time. (systemd's start limit counts
# restarts too: each round resets it.)
for _ in $(seq 1 20); do
  inside systemctl reset-failed ontologie-server
  expect_eq "a request right after a restart" cow \
    "$(inside sh -c 'systemctl restart ontologie-server && echo "general calf" | ontologie-client 127.0.0.1' 2>&1)"
done

step 5
wait_serving
expect_eq "the listening address after step 5" "0.0.0.0:42000" "$(listening 42000)"
step 6
expect_eq "the unit after step 6" enabled "$(unit UnitFileState)"
# Enabled, the service comes up at boot, and so does the port reservation.
reboot_container
wait_serving
expect_eq "reserved ports after a boot" 42000 "$(inside cat /proc/sys/net/ipv4/ip_local_reserved_ports)"
expect_eq "a request after a boot" cow "$(requests 'general calf')"

# A stop ends the server and every child.
held=("$(hold_connection)")
main=$(unit MainPID)
inside systemctl stop ontologie-server
gone "$main" "${held[@]}" || fail "processes of the service remain after the stop"
expect_eq "the service after the stop" inactive "$(unit ActiveState)"
expect_eq "a request after the stop" "client: can't connect to server" "$(requests 'general cat' || true)"

# The removal stops a running service and keeps only configuration.
inside systemctl start ontologie-server
wait_serving
mapfile -t files < <(inside dpkg-query -L ontologie)
step 7 $'y\n'
expect_eq "the package's state after the removal" "deinstall ok config-files" \
  "$(inside dpkg-query -W -f '${Status}' ontologie)"
expect_eq "the service after the removal" inactive "$(unit ActiveState)"
[ "$(unit UnitFileState)" != enabled ] || fail "the unit is still enabled after the removal"
for path in "${files[@]}"; do
  [ -d "$container_root$path" ] || [ ! -e "$container_root$path" ] || fail "the removal leaves $path"
done
inside test -f /etc/ontologie/server.env || fail "the removal took the settings"

step 8 $'y\n'
if inside dpkg-query -W ontologie >/dev/null 2>&1; then fail "dpkg still knows the package after the purge"; fi
left=$(inside find /etc /usr /var/lib -path /var/lib/mysql -prune -o -name '*ontologie*' -print)
expect_eq "files left after the purge" "" "$left"
# Where no systemd runs and no /proc is mounted (a plain chroot, as in an
# image build), the package installs and purges all the same.
power_off
for action in "dpkg -i /root/$(basename "$deb")" "dpkg --purge ontologie"; do
  chroot "$container_root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin $action >"$scratch/out" 2>&1 ||
    fail "$action in a chroot: $(cat "$scratch/out")"
done
echo "ok: the package under systemd in a booted container"
