#!/usr/bin/env bash
# Re-bakes every level source of a folder and fails, with a diff, where the
# committed scene file differs from what the sources give.
#   check_baked.sh LEVEL_BAKE ASSETS LEVELS_DIR SCENES_DIR OUT_DIR [BAKE_OPTION...]
set -uo pipefail
bake=$1 assets=$2 levels=$3 scenes=$4 out=$5
shift 5
options=("$@")
rm -rf "$out" && mkdir -p "$out"
shopt -s nullglob
sources=("$levels"/*.level.json)
[ ${#sources[@]} -gt 0 ] || { echo "no level sources in $levels"; exit 1; }
"$bake" ${options[@]+"${options[@]}"} --assets "$assets" --out "$out" "${sources[@]}" || exit 1
status=0
for src in "${sources[@]}"; do
  name=$(basename "$src" .level.json)
  if ! diff -u "$scenes/$name.scene.json" "$out/$name.scene.json"; then
    echo "$scenes/$name.scene.json differs from what $src bakes to (bake it: $bake ${options[*]-} --out $scenes $src)"
    status=1
  fi
done
[ $status -eq 0 ] && echo "${#sources[@]} scenes match their level sources"
exit $status
