#!/usr/bin/env bash
# Level 0 played by its bot (walkthrough.script), headless at the fixed step.
#   run_level0.sh GAME OUTDIR fresh
#     from a fresh save to the next level; keeps the store and the progress
#     projection after every saved step in OUTDIR/steps, checks the analytics
#     events of the run.
#   run_level0.sh GAME OUTDIR shots [game args]
#     the fresh run with a window (under Xvfb; game args --size WxH
#     --dt 0.0166667 --screenshot DIR) taking pictures at its landmarks: the
#     valley from the entrance, the rise, a tier puzzle's view, the box
#     opening, the slots solved, the Tovrin's completion, the door and its
#     solved puzzle; not a CTest (software rendering of the whole walk takes
#     minutes of CPU).
#   run_level0.sh GAME OUTDIR restore STEP FRESHDIR
#     starts from the store FRESHDIR's run kept after STEP and plays the parts
#     after it to the next level: the projection at its start equals the
#     uninterrupted run's after STEP, so does every later step's, and it ends
#     with the same record (firstStart aside: only the first run of a record
#     has it set).
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../out_dir.sh"
here=$(cd "$(dirname "$0")" && pwd)
game=$1 out=$2 mode=$3
fresh_out_dir "$out" steps data
fail() { echo "$*"; exit 1; }
mode_args=(--headless)
play() { # script [game args]
  local script=$1; shift
  # Played alone, the level's entry is the record's first.
  sed -e "s#\${OUT}#$out#g" -e 's#\${ENTRY}#0#g' "$script" > "$out/run.script"
  echo quit >> "$out/run.script"
  "$game" "${mode_args[@]}" --script "$out/run.script" --data-dir "$out/data" "$@" > "$out/stdout.txt" 2> "$out/stderr.txt"
  local code=$?
  [ "$code" = 0 ] || { grep -E "error|FAILED" "$out/stderr.txt" | head -n 20; fail "exit code $code"; }
}
count() { grep -c "\"event\":\"$1\"" "$out/data/analytics.jsonl"; }
record() { sed 's/"firstStart":\(true\|false\)//' "$1"; }

case "$mode" in
  fresh)
    cat "$here/arrive_fresh.script" "$here/walkthrough.script" > "$out/bot.script"
    play "$out/bot.script"
    for e in "first_level_buttons_tapped 5" "first_level_buttons_completed 1" "first_level_lines_completed 32"; do
      set -- $e
      [ "$(count "$1")" = "$2" ] || fail "analytics: $(count "$1") $1 events, expected $2"
    done
    echo "played from a fresh save to the next level; $(ls "$out/steps" | grep -c store) steps kept"
    ;;
  shots)
    shift 3
    mode_args=()
    # A picture after each landmark line of the walk.
    sed -e '/^until active Canvas\/Fade false 3$/a screenshot level0_entrance' "$here/arrive_fresh.script" > "$out/arrive.script"
    sed -e '/^until active T1South true 8$/a screenshot level0_rise' \
        -e '/^draw T1South solution 1$/a screenshot level0_tier_puzzle' \
        -e '/^expect active TovrinSlots true$/a wait 1.2\nscreenshot level0_box_opening' \
        -e '/^slots TovrinSlots$/a screenshot level0_slots' \
        -e '/^until field FirstTovrin\/Base\/Body\/Pivot\/Shell MeshRenderer.enabled == true 3$/a screenshot level0_tovrin_complete' \
        -e '/^expect field Level Level0.levelFinished == true$/a screenshot level0_door_open' \
        "$here/walkthrough.script" > "$out/walk.script"
    sed -i -e '0,/^wait 3.0$/{/^wait 3.0$/a screenshot level0_door
}' "$out/walk.script"
    cat "$out/arrive.script" "$out/walk.script" > "$out/bot.script"
    play "$out/bot.script" "$@"
    echo "pictures taken: $(grep -c 'screenshot written' "$out/stderr.txt")"
    ;;
  restore)
    step=$4 fresh=$5
    [ -f "$fresh/steps/$step.store" ] || fail "no store kept after step $step in $fresh"
    cp "$fresh/steps/$step.store" "$out/data/prefs.json"
    marker="progress \${OUT}/steps/$step.progress.json"
    grep -qxF "$marker" "$here/walkthrough.script" || fail "no step $step in the walkthrough"
    { cat "$here/arrive_saved.script"
      echo "progress \${OUT}/start.progress.json"
      sed -n "\\#^$marker\$#,\$p" "$here/walkthrough.script" | tail -n +2
    } > "$out/bot.script"
    play "$out/bot.script"
    diff "$fresh/steps/$step.progress.json" "$out/start.progress.json" > "$out/start.diff" ||
      { head -n 40 "$out/start.diff"; fail "the restored start differs from the run after $step"; }
    for later in "$out"/steps/*.progress.json; do
      [ -e "$later" ] || continue
      name=$(basename "$later")
      diff "$fresh/steps/$name" "$later" > "$out/$name.diff" ||
        { head -n 40 "$out/$name.diff"; fail "after $name the continued run differs from the uninterrupted one"; }
    done
    [ "$(record "$fresh/final.json")" = "$(record "$out/final.json")" ] ||
      { diff <(record "$fresh/final.json" | tr ',' '\n') <(record "$out/final.json" | tr ',' '\n') | head -n 20
        fail "the continued run ends with another record"; }
    echo "restored after $step: the same start, the same later steps, the same record at the end"
    ;;
  *) fail "usage: run_level0.sh GAME OUTDIR fresh | restore STEP FRESHDIR" ;;
esac
