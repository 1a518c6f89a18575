#!/usr/bin/env bash
# Renders each manual page given, as man and groff do, and fails on any
# warning: every diagnostic on standard error counts.
# Usage: check-manuals.sh PAGE...
set -euo pipefail
. "$(dirname "$0")/lib.sh"
need man
need groff
[ $# -gt 0 ] || fail "no pages given"

for page in "$@"; do
  [ -s "$page" ] || fail "$page is missing or empty"
  LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
    man --warnings -E UTF-8 -l -Tutf8 -Z "$page" >"$scratch/out" 2>"$scratch/err" ||
    fail "$page: man failed: $(cat "$scratch/err")"
  [ ! -s "$scratch/err" ] || fail "$page: man warns: $(cat "$scratch/err")"
  groff -man -ww -b -z -Tutf8 "$page" 2>"$scratch/err" || fail "$page: groff failed: $(cat "$scratch/err")"
  [ ! -s "$scratch/err" ] || fail "$page: groff warns: $(cat "$scratch/err")"
  # The page must render to text at all (a page of comments renders to nothing).
  LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null | grep -q '^NAME' ||
    fail "$page: no NAME section in the rendered text"
  echo "ok: $page"
done
