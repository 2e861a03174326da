#!/usr/bin/env bash
# The installed game, moved: installs the built tree into a temporary prefix,
# moves the prefix elsewhere and runs the moved game headless on a script
# (first start, a level load: the script waits for it). Every file of the install must be in place,
# the game must take all its folders from the moved prefix, and no line may
# warn or fail.
#   run_install.sh BUILD_DIR RUN_SCRIPT SCRIPT OUTDIR
set -u
. "$(dirname "${BASH_SOURCE[0]}")/out_dir.sh"
build=$1 runner=$2 script=$3 out=$4
fresh_out_dir "$out"
if ! cmake --install "$build" --prefix "$out/prefix" > "$out/install.txt" 2>&1; then
  echo "cmake --install failed"; cat "$out/install.txt"; exit 1
fi
mv "$out/prefix" "$out/moved"
root=$out/moved
status=0
for f in bin/tovrin share/tovrin/build_list.json share/tovrin/config/tovrin.conf \
         share/tovrin/scenes/mainmenu.scene.json share/tovrin/generated/manifest.txt \
         share/tovrin/generated/sounds/menu_music.wav share/tovrin/generated/textures/stone.png \
         share/applications/tovrin.desktop share/icons/hicolor/256x256/apps/tovrin.png; do
  [ -s "$root/$f" ] || { echo "missing from the install: $f"; status=1; }
done
[ $status = 0 ] || exit 1
grep -q '^Icon=tovrin$' "$root/share/applications/tovrin.desktop" || { echo "the desktop entry names no icon"; exit 1; }

# Nothing from the environment may point the game elsewhere.
unset TOVRIN_ASSETS TOVRIN_CONFIG TOVRIN_GENERATED
"$runner" "$root/bin/tovrin" "$script" 0 "$out/run" \
  "check=stderr.txt:Folders: assets $root/share/tovrin (installed data folder), config $root/share/tovrin/config/tovrin.conf (installed data folder), generated $root/share/tovrin/generated (installed data folder)" \
  "check=stderr.txt:Load All First start" || exit 1
if grep -E "warning:|error:" "$out/run/stderr.txt"; then
  echo "the installed game warned or failed (above)"; exit 1
fi
echo "installed, moved and played"
