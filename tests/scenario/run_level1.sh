#!/usr/bin/env bash
# Level 1 played by the bot from a fresh save, then again in pieces, each
# piece a new start of the game on the record the piece before it stored.
#   run_level1.sh GAME SCRIPTS_DIR ORDER OUTDIR CUTS
# ORDER: ab or ba (walkthrough_ORDER.script, checks_ORDER.script).
# CUTS "none": the uninterrupted run only.
# The uninterrupted run (arrive.script + the walkthrough) checks the world
# after every saved step ('# step N' lines, the blocks of the checks file),
# the level's analytics events and keeps its end record. CUTS ("all" or step
# numbers) are where the pieces end: each piece quits there (the record is
# stored), the next starts the game on that store, checks the same block at
# its start (what the uninterrupted run saw there), stands where that run
# stood and plays on. The last piece's end record must equal the
# uninterrupted run's.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/out_dir.sh"
game=$1 dir=$2 order=$3 out=$4 cuts=$5
checks=$dir/checks_$order.script
fresh_out_dir "$out"
# Played alone, the level's entry is the record's first.
walk=$out/walkthrough_$order.script
sed 's#\${ENTRY}#0#g' "$dir/walkthrough_$order.script" > "$walk"
fail() { echo "$*"; exit 1; }

# Block N of the checks file, with (teleport) or without its last line.
block() { awk -v n="$1" -v keep="$2" '
  /^# after step / { on = ($4 == n); next }
  on && /^teleport / { if (keep) print; on = 0; next }
  on { print }' "$checks"; }
# Walkthrough lines after '# step FROM' (0: the start) up to '# step TO' (0: the end).
lines_between() { awk -v from="$1" -v to="$2" '
  /^# step / { n = $3; if (from > 0 && n == from) { on = 1; next } if (to > 0 && n == to) exit }
  from == 0 || on { print }' "$walk"; }
resume() {
  cat <<'EOF'
frames 2
wait 1.2
tap Canvas/Menu/PlayButton
until scene level1 loaded 6
until active Canvas/Loading false 5
until active Canvas/Fade false 3
wait 0.5
EOF
}
play() { # NAME DATA: runs OUTDIR/NAME.script on DATA
  "$game" --headless --script "$out/$1.script" --data-dir "$2" > "$out/$1.out.txt" 2> "$out/$1.err.txt"
  local code=$?
  [ "$code" = 0 ] || { grep -E "error|warning" "$out/$1.err.txt" | head -20; fail "$1: exit code $code"; }
}

# The uninterrupted run, checked at every saved step.
steps=$(grep -c '^# step ' "$walk")
{
  cat "$dir/arrive.script"
  while IFS= read -r line; do
    echo "$line"
    if [[ $line =~ ^#\ step\ ([0-9]+)$ ]]; then block "${BASH_REMATCH[1]}" 0; fi
  done < "$walk"
  echo "dump save $out/full_end.json"
  echo "quit"
} > "$out/full.script"
play full "$out/full_data"
events=$out/full_data/analytics.jsonl
count() { grep -c "\"event\":\"$1\"" "$events"; }
[ "$(count second_level_second_trigger)" = 1 ] || fail "second_level_second_trigger sent $(count second_level_second_trigger) times"
[ "$(count level2_finished)" = 1 ] || fail "level2_finished sent $(count level2_finished) times"
# One event per linked pair of the twenty tier puzzles (their pairs: 106), none for the door.
[ "$(count second_level_lines_completed)" = 106 ] ||
  fail "second_level_lines_completed sent $(count second_level_lines_completed) times"

# The pieces.
if [ "$cuts" = none ]; then echo "uninterrupted run ends in FutureLevels"; exit 0; fi
[ "$cuts" = all ] && cuts=$(seq 1 "$steps")
prev=0 data=$out/piece_data
for cut in $cuts 0; do
  name=piece_$prev
  {
    if [ "$prev" = 0 ]; then cat "$dir/arrive.script"; else resume; block "$prev" 1; fi
    lines_between "$prev" "$cut"
    [ "$cut" = 0 ] && echo "dump save $out/pieces_end.json"
    echo "quit"
  } > "$out/$name.script"
  play "$name" "$data"
  prev=$cut
done
cmp -s "$out/full_end.json" "$out/pieces_end.json" || fail "the pieces end with another record than the uninterrupted run"
echo "uninterrupted run and $(echo "$cuts" | wc -w) restarts end with the same record"
