#!/usr/bin/env bash
# The bash completion of ontcomm offers exactly the tool's command words, as
# the first word only.
# Usage: check-completion.sh COMPLETION_FILE TOOL_COMMANDS_SOURCE
set -euo pipefail
. "$(dirname "$0")/lib.sh"
[ $# -eq 2 ] || fail "usage: check-completion.sh COMPLETION_FILE TOOL_COMMANDS_SOURCE"

# shellcheck disable=SC1090
. "$1"
complete -p ontcomm | grep -q -- '-F _ontcomm' || fail "no completion registered for ontcomm"

# complete WORD...: the completions for the last word, sorted, on one line.
complete_words() {
  COMP_WORDS=(ontcomm "$@")
  COMP_CWORD=$#
  COMPREPLY=()
  _ontcomm
  printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | sort | tr '\n' ' ' | sed 's/ $//'
}

# The words of the tool's command table, {"word", CMD_...}.
keywords=$(grep -o '{"[a-z]*", CMD_' "$2" | sed 's/{"\([a-z]*\)".*/\1/' | sort | tr '\n' ' ' | sed 's/ $//')
[ -n "$keywords" ] || fail "no keywords found in $2"

expect_eq "first word, empty" "$keywords" "$(complete_words "")"
expect_eq "first word, ins" "insrel insterm" "$(complete_words ins)"
expect_eq "first word, gen" "gen genall" "$(complete_words gen)"
expect_eq "first word, rem" "remrel remterm" "$(complete_words rem)"
expect_eq "first word, no command" "" "$(complete_words x)"
expect_eq "a term" "" "$(complete_words insterm "")"
expect_eq "a second term" "" "$(complete_words insrel animal "")"
echo "ok: completion offers $keywords"
