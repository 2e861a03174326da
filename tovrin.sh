#!/usr/bin/env bash
# Set up, build and run Tovrin.
#   ./tovrin.sh play [game args]   build the game alone (build-play/) and play
#   ./tovrin.sh test               build everything with g++ (build/) and run
#                                  every test, then the same with clang under
#                                  ASan + UBSan (build-asan/)
#   ./tovrin.sh bench              build and run the benchmarks, then the
#                                  whole game headless with its timing output
#   ./tovrin.sh fuzz [TARGET] [SECONDS]
#                                  build the fuzz targets (clang, ASan +
#                                  UBSan) and run one (or each) for SECONDS
#                                  (default 300) on its corpus
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$(pwd)

install_deps() {
  local missing=()
  while read -r pkg; do
    pkg=${pkg%%#*}; pkg=$(echo "$pkg" | xargs)
    [ -z "$pkg" ] && continue
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
  done < deps/debian.txt
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

# TOVRIN_JOBS caps parallel jobs on a shared machine; all cores otherwise.
jobs() { echo "${TOVRIN_JOBS:-$(nproc 2>/dev/null || echo 2)}"; }

# Each use has its own build folder, so one's cached options never decide
# another's (a `test` after a `play` still builds with warnings as errors).
configure() { # dir compiler extra-cmake-args...
  local dir=$1 cxx=$2; shift 2
  local cc=gcc; [ "$cxx" = clang++ ] && cc=clang
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S . -B "$dir" -G Ninja -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" "$@" >/dev/null
  elif [ $# -gt 0 ]; then
    cmake -S . -B "$dir" "$@" >/dev/null
  fi
}

configure_build() { # dir compiler extra-cmake-args...: configures, then builds everything
  configure "$@"
  cmake --build "$1" -j "$(jobs)"
}

run_ctest() { # dir
  (cd "$1" && ctest --output-on-failure -j "$(jobs)" --timeout 600)
}

cmd=${1:-play}; shift || true
case "$cmd" in
  play)
    # The game and the files it plays with; no tests, tools or benchmarks.
    install_deps
    configure build-play g++ -DTOVRIN_TESTS=OFF -DTOVRIN_BENCH=OFF
    cmake --build build-play -j "$(jobs)" --target tovrin
    exec ./build-play/tovrin "$@"
    ;;
  test)
    install_deps
    configure_build build g++ -DTOVRIN_WERROR=ON
    configure_build build-asan clang++ -DTOVRIN_WERROR=ON -DTOVRIN_SANITIZE=ON -DTOVRIN_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
    status=0
    echo "== Tests (g++) =="
    run_ctest build > build/ctest.log 2>&1 || status=1
    echo "== Tests (clang, ASan + UBSan) =="
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
      run_ctest build-asan > build-asan/ctest.log 2>&1 || status=1
    # Failures in full, then the two summaries last.
    for d in build build-asan; do
      grep -q "tests failed" "$d/ctest.log" && sed -n '/Start/!p' "$d/ctest.log" | grep -v "Passed" | tail -n 200 || true
    done
    for d in build build-asan; do
      echo "== CTest summary: $d =="
      sed -n '/tests passed\|tests failed/,$p' "$d/ctest.log"
    done
    exit $status
    ;;
  bench)
    install_deps
    configure_build build g++
    cmake --build build --target benchmarks -j "$(jobs)"
    for b in build/bench/bench_*; do
      [ -x "$b" ] || continue
      echo "== $(basename "$b") =="
      "$b" "$@"
    done
    # The game's own timing output over the whole play-through, headless.
    echo "== whole game, headless (--timings) =="
    cmake --build build --target tovrin staged_assets -j "$(jobs)"
    if tests/scenario/run_wholegame.sh build/tovrin tests/scenario/wholegame first_launch build/bench/wholegame --timings; then
      sed -n 's/^\[[^]]*\] info: timing: //p' build/bench/wholegame/stderr.txt
    fi
    ;;
  fuzz)
    install_deps
    configure_build build-asan clang++ -DTOVRIN_WERROR=ON -DTOVRIN_SANITIZE=ON -DTOVRIN_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
    target=${1:-all}; seconds=${2:-300}
    targets=()
    for t in build-asan/tests/fuzz/fuzz_*; do
      [ -x "$t" ] || continue
      name=$(basename "$t"); name=${name#fuzz_}
      [ "$target" = all ] || [ "$target" = "$name" ] && targets+=("$name")
    done
    if [ ${#targets[@]} -eq 0 ]; then
      echo "no fuzz target '$target'; there are: $(ls build-asan/tests/fuzz | sed -n 's/^fuzz_//p' | tr '\n' ' ')" >&2
      exit 2
    fi
    status=0
    for name in "${targets[@]}"; do
      echo "== fuzz $name for ${seconds}s =="
      # The CTest command line of the target, which tries a fixed number of
      # inputs from a fixed seed, made open-ended: a random seed, the time
      # limit, and the build tree's corpus folder, where new inputs go.
      args=$(cd build-asan && ctest -N -V -R "^fuzz\.${name}\$" | sed -n 's/^[0-9]*: Test command: //p' | head -n 1)
      [ -n "$args" ] || { echo "fuzz.$name is not a CTest test" >&2; status=1; continue; }
      eval "set -- $args"
      cmdline=()
      for a in "$@"; do
        case "$a" in
          -seed=* | -runs=*) ;;
          *) cmdline+=("$a") ;;
        esac
      done
      corpus=build-asan/tests/fuzz/$name/corpus
      mkdir -p "$corpus"
      cmdline+=("-max_total_time=$seconds" "$corpus")
      log=build-asan/tests/fuzz/$name/last-run.log
      rc=0
      "${cmdline[@]}" > "$log" 2>&1 || rc=$?
      grep -E "^(Done|stat::number_of_executed_units|==[0-9]+==ERROR|SUMMARY|Test unit written)" "$log" || true
      if [ $rc -ne 0 ]; then
        echo "fuzz $name failed (exit $rc); the whole output is in $log" >&2
        status=1
      fi
    done
    exit $status
    ;;
  *)
    echo "usage: $0 play|test|bench|fuzz [args]" >&2
    exit 2
    ;;
esac
