#!/usr/bin/env bash
# unpack-cupsd.sh <folder>: where the machine has no cupsd, unpacks the one of Debian's
# cups-daemon package into <folder>/root, with the libraries it needs that the machine lacks,
# for the tests' private print server. Nothing is installed and no service is started, so no
# root is needed. Kept in the folder once it runs; tried again on a later call otherwise.
# Always succeeds: where it cannot unpack, <folder>/problem says why and the tests skip.
#
# ZORV900_TEST_SYSTEM_CUPSD=no makes the tests (and this script) pass over the machine's cupsd.
set -uo pipefail
folder="$1"
root="$folder/root"
cupsd="$root/usr/sbin/cupsd"
mkdir -p "$folder" || exit 0
exec 9>"$folder/lock"
flock 9 # test programs started at once wait for one another here

unresolved() {
  LD_LIBRARY_PATH="$(library_path)" ldd "$1" 2>&1 | awk '/not found/ { print $1 }'
}
library_path() {
  local triplet
  triplet="$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || gcc -dumpmachine 2>/dev/null)"
  echo "$root/usr/lib/$triplet:$root/lib/$triplet"
}
give_up() {
  echo "$*" >"$folder/problem"
  echo "cupsd not unpacked: $*"
  exit 0
}

if [ "${ZORV900_TEST_SYSTEM_CUPSD:-}" != no ] \
  && { command -v cupsd >/dev/null || [ -x /usr/sbin/cupsd ] || [ -x /usr/local/sbin/cupsd ] || [ -x /sbin/cupsd ]; }; then
  echo "cupsd is installed: nothing to unpack"
  exit 0
fi
if [ -x "$cupsd" ] && [ -z "$(unresolved "$cupsd")" ]; then
  echo "cupsd unpacked before: $cupsd"
  exit 0
fi

rm -rf "$root" "$folder/problem" "$folder/debs"
mkdir -p "$folder/debs" "$root"
for tool in apt-get dpkg-deb dpkg-query ldd; do
  command -v "$tool" >/dev/null || give_up "$tool is not there (not a Debian system?)"
done

# The package, then each library package it names that is not installed, and theirs.
installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
unpacked=" "
queue=(cups-daemon)
while [ "${#queue[@]}" -gt 0 ]; do
  package="${queue[0]}"
  queue=("${queue[@]:1}")
  [[ "$unpacked" == *" $package "* ]] && continue
  unpacked+="$package "
  (cd "$folder/debs" && apt-get download "$package") >>"$folder/log" 2>&1 \
    || give_up "apt-get download $package failed (no network, or no package lists: apt-get update): $(tail -n 1 "$folder/log")"
  deb="$(ls "$folder/debs/${package}"_*.deb 2>/dev/null | head -n 1)"
  [ -n "$deb" ] && dpkg-deb -x "$deb" "$root" || give_up "dpkg-deb -x $package failed"
  # Depends: "a (>= 1), b | c, d:any": of each group, the first one, where none is installed.
  depends="$(dpkg-deb -f "$deb" Pre-Depends Depends | sed -n 's/^[A-Za-z-]*: //p' | tr ',' '\n')"
  while IFS= read -r group; do
    [ -n "${group// /}" ] || continue
    first=""
    satisfied=false
    IFS='|' read -ra alternatives <<<"$group"
    for alternative in "${alternatives[@]}"; do
      name="$(echo "$alternative" | sed 's/(.*//; s/:.*//; s/ //g')"
      [ -n "$first" ] || first="$name"
      installed "$name" && satisfied=true
    done
    # Only libraries matter to a server that is run, not the tools its package scripts use.
    if ! $satisfied && [[ "$first" == lib* ]]; then
      queue+=("$first")
    fi
  done <<<"$depends"
done

[ -x "$cupsd" ] || give_up "the package holds no $cupsd"
missing="$(unresolved "$cupsd")"
[ -z "$missing" ] || give_up "cupsd still misses libraries: $missing"
rm -rf "$folder/debs"
echo "cupsd unpacked: $cupsd (packages:$unpacked)"
