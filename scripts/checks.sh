# shellcheck shell=bash
# Sourced by the scripts that prove a build on a list of checks: `check NAME COMMAND...` runs the
# command and records whether it succeeded, `checks_done WHAT` prints the counts and fails when a
# check failed. A script may define `explain_failure`, run after each failing check.
passed=0
failed=0

check() {
  local name="$1"
  shift
  if "$@"; then
    passed=$((passed + 1))
    echo "ok   $name"
  else
    failed=$((failed + 1))
    echo "FAIL $name" >&2
    if declare -F explain_failure >/dev/null; then explain_failure; fi
  fi
}

checks_done() {
  echo "$1: $passed passed, $failed failed"
  ((failed == 0))
}
