#!/usr/bin/env bash
# The include rule of the layers, checked over a source tree:
#   - backend headers ("platform/backend/...") are included only from
#     src/platform/backend/ and src/app/, where backends are chosen;
#   - vendor headers (SDL, GL, Bullet, OpenSSL, curl) only from
#     src/platform/backend/;
#   - src/platform/ includes nothing of the game or the application
#     (core, puzzles, world, gui, audio, services, app);
#   - the game folders include nothing of src/app/.
# Usage: check-layers.sh SRC_DIR. Prints one line per broken include,
# "FILE:LINE: what", and exits 1 when there is any; 0 when the tree is clean.
set -euo pipefail
src=${1:?usage: check-layers.sh SRC_DIR}
[ -d "$src" ] || { echo "check-layers: no folder $src" >&2; exit 2; }
cd "$src"

game='(app|core|puzzles|world|gui|audio|services)/'
vendor='(SDL2?/|SDL[_.]|GLES[0-9]*/|GL/|EGL/|KHR/|bullet/|btBullet|Bullet[A-Za-z]*/|LinearMath/|openssl/|curl/)'
found=0

# Prints FILE:LINE: MESSAGE for every include in FILES matching PATTERN.
report() { # pattern message files...
  local pattern=$1 message=$2; shift 2
  [ $# -gt 0 ] || return 0
  local hits
  hits=$(grep -HnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]$pattern" "$@" || true)
  [ -n "$hits" ] || return 0
  while IFS= read -r hit; do
    local where=${hit%%:*} rest=${hit#*:}
    local line=${rest%%:*} text=${rest#*:}
    text=$(echo "$text" | sed -E 's/^[[:space:]]+//')
    echo "$src/$where:$line: $message: $text"
  done <<< "$hits"
  found=1
}

sources() { # find arguments...
  find . \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.cc' -o -name '*.inl' \) "$@" -print | sed 's#^\./##' | sort
}

mapfile -t notBackendOrApp < <(sources ! -path './platform/backend/*' ! -path './app/*')
mapfile -t notBackend < <(sources ! -path './platform/backend/*')
mapfile -t platform < <(sources -path './platform/*')
mapfile -t gameFolders < <(sources ! -path './platform/*' ! -path './app/*')

report 'platform/backend/' "backend header outside platform/backend/ and app/" "${notBackendOrApp[@]}"
report "$vendor" "vendor header outside platform/backend/" "${notBackend[@]}"
report "$game" "game or application header in platform/" "${platform[@]}"
report 'app/' "application header in the game" "${gameFolders[@]}"

exit $found
