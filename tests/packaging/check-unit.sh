#!/usr/bin/env bash
# The installed service unit is hardened as documented and passes
# `systemd-analyze verify` without a single complaint; skipped where
# systemd-analyze is not installed.
# Usage: check-unit.sh BUILD_DIR
set -euo pipefail
. "$(dirname "$0")/lib.sh"
[ $# -eq 1 ] || fail "usage: check-unit.sh BUILD_DIR"
install_into_scratch "$1"
# check_unit NAME SETTINGS_FILE PASSWORD_FILE USER
check_unit() {
  local unit=$prefix/lib/systemd/system/$1.service line
  [ -s "$unit" ] || fail "the unit $1 is not installed"

  # The settings that the manual promises.
  for line in Type=notify DynamicUser=yes "User=$4" NoNewPrivileges=yes ProtectSystem=strict \
              PrivateTmp=yes CapabilityBoundingSet= \
              'RestrictAddressFamilies=AF_INET AF_INET6 AF_UNIX' \
              "EnvironmentFile=-$2" "EnvironmentFile=-$3"; do
    grep -qxF "$line" "$unit" || fail "the unit $1 lacks the line $line"
  done

  need systemd-analyze
  # The unit names its manual: let verify find the installed one.
  export MANPATH=$prefix/share/man
  systemd-analyze verify "$unit" >"$scratch/out" 2>&1 ||
    fail "systemd-analyze verify $1 failed: $(cat "$scratch/out")"
  [ ! -s "$scratch/out" ] || fail "systemd-analyze verify $1 complains: $(cat "$scratch/out")"
  # The overall exposure that systemd computes, in tenths: 2.0 is well inside
  # its "OK" band; anything weaker means a protection was lost.
  systemd-analyze security --offline=yes --threshold=20 "$unit" >"$scratch/out" 2>&1 ||
    fail "the unit $1's exposure is above 2.0: $(grep 'Overall exposure' "$scratch/out")"
  echo "ok: $1: $(grep -o 'Overall exposure level.*' "$scratch/out")"
}
check_unit ontologie-server /etc/ontologie/server.env /etc/ontologie/password ontologie
check_unit ontologie-web /etc/ontologie/web.env /etc/ontologie/web-password ontologie-web
