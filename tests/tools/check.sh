# Shared by the shell tests: `check <what> <expected> <actual>` prints ok or what differed and
# counts the failures in $failures; the test ends with `[ "$failures" -eq 0 ]`.
failures=0
check() {
  if [ "$2" == "$3" ]; then
    echo "ok: $1"
  else
    echo "FAILED: $1"
    echo "  expected: $2"
    echo "  got:      $3"
    failures=$((failures + 1))
  fi
}
