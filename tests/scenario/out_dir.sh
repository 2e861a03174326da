# Sourced by the scenario runners. They take their output folder from the command line and empty it
# with rm -rf, so a slip there (an empty argument, /dev/null, a file, a system folder) would delete
# whatever it names; as root that includes device nodes. fresh_out_dir refuses such a path and
# stops the runner instead.
#   fresh_out_dir DIR [SUBDIR...]   empties DIR (or creates it) and creates DIR/SUBDIR...
#   clear_out_dir DIR               refuses the same paths, then removes DIR (for runners that
#                                   keep part of it and clear the rest themselves)
out_dir_refused() {
  local d=$1
  case "$d" in
    "" | / | /dev | /dev/* | /proc | /proc/* | /sys | /sys/* | /etc | /etc/* | /usr | /usr/* \
      | /bin | /bin/* | /sbin | /sbin/* | /lib | /lib/* | /lib64 | /lib64/* | /boot | /boot/* \
      | /root | /home | /tmp | /var | "$HOME")
      echo "refusing output folder '$d': not a place for test output" >&2; return 0 ;;
  esac
  if [ -e "$d" ] && [ ! -d "$d" ]; then
    echo "refusing output folder '$d': it exists and is not a folder" >&2; return 0
  fi
  return 1
}
clear_out_dir() {
  out_dir_refused "$1" && exit 2
  rm -rf "$1"
}
fresh_out_dir() {
  local d=$1; shift
  clear_out_dir "$d"
  mkdir -p "$d"
  local sub
  for sub in "$@"; do mkdir -p "$d/$sub"; done
}
