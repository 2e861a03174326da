#!/usr/bin/env bash
# The layer check on a small tree: clean, it passes; with one bad include of
# each kind planted, it fails and names every planted file and line.
#   planted_includes.sh CHECK_LAYERS OUTDIR
set -u
check=$1 out=$2
rm -rf "$out"
tree=$out/src
mkdir -p "$tree"/{platform/audio,platform/backend/null,app,core,gui,services}
cat > "$tree/platform/backend/null/Twin.h" <<'X'
#pragma once
#include <SDL.h>
#include "platform/audio/Audio.h"
X
cat > "$tree/platform/audio/Audio.h" <<'X'
#pragma once
#include <string>
#include "platform/base/Log.h"
X
cat > "$tree/app/Main.cpp" <<'X'
#include "platform/backend/null/Twin.h"
#include "core/Save.h"
X
cat > "$tree/core/Save.h" <<'X'
#pragma once
#include "platform/audio/Audio.h"
X
"$check" "$tree" > "$out/clean.txt" 2>&1
code=$?
if [ "$code" != 0 ]; then echo "clean tree: exit $code, expected 0"; cat "$out/clean.txt"; exit 1; fi

cat >> "$tree/core/Save.h" <<'X'

#include "platform/backend/null/Twin.h"
X
cat > "$tree/gui/Screen.cpp" <<'X'
#include "gui/Screen.h"
  #  include <GLES3/gl3.h>
X
cat > "$tree/platform/audio/Mixer.cpp" <<'X'
#include "platform/audio/Audio.h"
#include "services/Services.h"
#include <curl/curl.h>
X
cat > "$tree/services/Link.cpp" <<'X'
#include "app/App.h"
X
"$check" "$tree" > "$out/planted.txt" 2>&1
code=$?
if [ "$code" != 1 ]; then echo "planted tree: exit $code, expected 1"; cat "$out/planted.txt"; exit 1; fi
status=0
for want in \
  "src/core/Save.h:4: backend header outside platform/backend/ and app/" \
  "src/gui/Screen.cpp:2: vendor header outside platform/backend/" \
  "src/platform/audio/Mixer.cpp:2: game or application header in platform/" \
  "src/platform/audio/Mixer.cpp:3: vendor header outside platform/backend/" \
  "src/services/Link.cpp:1: application header in the game"; do
  grep -qF -- "$want" "$out/planted.txt" || { echo "not reported: $want"; status=1; }
done
lines=$(wc -l < "$out/planted.txt")
[ "$lines" = 5 ] || { echo "expected 5 lines, got $lines"; status=1; }
[ $status = 0 ] || cat "$out/planted.txt"
exit $status
