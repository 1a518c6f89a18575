#!/usr/bin/env bash
# lintian finds neither an error nor a warning in the package: each is fixed,
# or overridden in the package with its reason.
# Usage: check-lintian.sh DEB_DIR
set -euo pipefail
. "$(dirname "$0")/lib.sh"
[ $# -eq 1 ] || fail "usage: check-lintian.sh DEB_DIR"
need lintian
debs=("$1"/*.deb)
[ -f "${debs[0]}" ] || fail "no package in $1"

lintian --fail-on error,warning --display-level '>=warning' "${debs[@]}" >"$scratch/out" 2>&1 ||
  fail "lintian: $(grep -v 'running with root privileges' "$scratch/out")"
echo "ok: lintian finds no error or warning in $(basename "${debs[0]}")"
