#!/usr/bin/env bash
# The runners' output-folder guard: paths that are no test folder are refused before anything is
# removed; a real folder is emptied and gets its subfolders.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/out_dir.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/out_dir_test.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

for refused in "" / /dev/null /dev /etc /usr/lib "$HOME"; do
  out_dir_refused "$refused" 2>/dev/null || fail "'$refused' was accepted"
done
echo kept > "$work/a-file"
( fresh_out_dir "$work/a-file" ) 2>/dev/null && fail "a file was taken as an output folder"
[ "$(cat "$work/a-file")" = kept ] || fail "the file given as output folder was touched"
( fresh_out_dir "" ) 2>/dev/null && fail "an empty output folder was accepted"

mkdir -p "$work/out/old"; echo stale > "$work/out/old/x"
( fresh_out_dir "$work/out" steps data ) || fail "a test folder was refused"
[ -d "$work/out/steps" ] && [ -d "$work/out/data" ] || fail "subfolders not made"
[ -e "$work/out/old" ] && fail "the old content was kept"
( fresh_out_dir "$work/new/deeper" ) && [ -d "$work/new/deeper" ] || fail "a new folder was not made"
echo ok
