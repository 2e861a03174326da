#!/usr/bin/env bash
# One run of the whole game, headless at the fixed step, on a scenario folder.
#   run_wholegame.sh GAME SCENARIO_DIR NAME OUTDIR [--data-from DIR] [game args...]
# Plays SCENARIO_DIR/NAME.script on OUTDIR/data, a new data directory,
# or a copy of DIR/data with --data-from (a later launch on the same data).
# Besides the script's own expectations, the run must hold:
#   - no error line in the log;
#   - the scenes loaded, in order, as in SCENARIO_DIR/expected/NAME.scenes
#     (one name a line), so every level end loads the next level once;
#   - the analytics events this run added to the data directory, in order,
#     as in SCENARIO_DIR/expected/NAME.analytics (one name a line).
# Lines of the expected files starting with '#' are comments. The script's
# includes and compared files come from the folder above SCENARIO_DIR, so
# the levels' own walkthrough scripts beside it can be included; ${OUT} in
# the top script is OUTDIR.
# WINDOWED=1 (under a display such as Xvfb): the same run with a window,
# drawing only the frames of its pictures (--shots-only): each "# shot NAME"
# line of the top script takes OUTDIR/shots/NAME.png, and every one must be
# written.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/out_dir.sh"
game=$1 dir=$2 name=$3 out=$4; shift 4
from=""
if [ "${1:-}" = --data-from ]; then from=$2; shift 2; fi
fail() { echo "$name: $*"; exit 1; }
# Every check runs and reports; the run fails at the end if any did.
failed=0
report() { echo "$name: $*"; failed=1; }
expected() { grep -v '^#' "$dir/expected/$1" | sed '/^$/d'; }

fresh_out_dir "$out"
if [ -n "$from" ]; then
  [ -d "$from/data" ] || fail "no data directory in $from (run its scenario first)"
  cp -a "$from/data" "$out/data"
fi
events_before=0
[ -f "$out/data/analytics.jsonl" ] && events_before=$(wc -l < "$out/data/analytics.jsonl")
mode=(--headless)
sed "s#\${OUT}#$out#g" "$dir/$name.script" > "$out/run.script"
if [ "${WINDOWED:-0}" = 1 ]; then
  mode=(--shots-only --screenshot "$out/shots")
  sed -i 's/^# shot \(.*\)$/screenshot \1\nframes 1/' "$out/run.script"
fi
"$game" "${mode[@]}" --script "$out/run.script" --script-dir "$(dirname "$dir")" --data-dir "$out/data" "$@" \
  > "$out/stdout.txt" 2> "$out/stderr.txt"
code=$?
if [ "$code" != 0 ]; then
  grep -v '\] debug: ' "$out/stderr.txt"
  report "exit code $code, expected 0 (the log above, without its debug lines)"
fi

if grep -q '^\[[^]]*\] error: ' "$out/stderr.txt"; then
  grep '^\[[^]]*\] error: ' "$out/stderr.txt"
  report "error lines in the log (above)"
fi

sed -n 's/^\[[^]]*\] info: LOADED SCENE //p' "$out/stderr.txt" > "$out/scenes.txt"
if ! diff -u --label "expected/$name.scenes" --label "this run" <(expected "$name.scenes") "$out/scenes.txt" > "$out/scenes.diff"; then
  cat "$out/scenes.diff"
  report "scenes loaded differ from expected/$name.scenes (- expected, + this run)"
fi

mkdir -p "$out/data" && touch "$out/data/analytics.jsonl"
tail -n +$((events_before + 1)) "$out/data/analytics.jsonl" |
  sed -n 's/.*"event":"\([^"]*\)".*/\1/p' > "$out/analytics.txt"
if ! diff -u --label "expected/$name.analytics" --label "this run" <(expected "$name.analytics") "$out/analytics.txt" > "$out/analytics.diff"; then
  cat "$out/analytics.diff"
  report "analytics events differ from expected/$name.analytics (- expected, + this run)"
fi
if [ "${WINDOWED:-0}" = 1 ]; then
  asked=$(grep -c '^screenshot ' "$out/run.script")
  written=$(grep -c '\] info: screenshot written: ' "$out/stderr.txt")
  [ "$asked" = "$written" ] || report "$written of the $asked pictures written (see $out/stderr.txt)"
fi
[ "$failed" = 0 ] || exit 1
echo "$name: played through; $(wc -l < "$out/scenes.txt") scene loads, $(wc -l < "$out/analytics.txt") analytics events as expected"
