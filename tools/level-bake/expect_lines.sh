#!/usr/bin/env bash
# Runs a content check that must fail: exit 1 and exactly the expected lines.
#   expect_lines.sh EXPECTED_FILE COMMAND...
set -uo pipefail
expected=$1
shift
got=$("$@")
code=$?
status=0
if [ "$code" -ne 1 ]; then
  echo "exit code $code, expected 1"
  status=1
fi
if ! diff -u "$expected" <(printf '%s\n' "$got"); then
  echo "the lines above differ from $expected"
  status=1
fi
[ $status -eq 0 ] && echo "the check failed as expected with $(wc -l < "$expected") lines"
exit $status
