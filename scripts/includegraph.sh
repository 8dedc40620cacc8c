#!/usr/bin/env bash
# The game's folders form a ladder: each may include only from the floors below it, so no
# folder needs one above it and the libraries link in one order. This reads every
# #include "..." line of the game's folders, prints the folder-level arrows with how many
# includes make each, and exits with status 1 when an arrow points up or across the ladder
# (which is how a circle starts) or when the arrows close a circle.
#
#   scripts/includegraph.sh
set -euo pipefail
cd "$(dirname "$0")/.."

# Lowest floor first.
ladder=(platform game/base game/sound game/gfx game/weapons game/match net game/shell)

declare -A floor
for i in "${!ladder[@]}"; do
  floor[${ladder[$i]}]=$i
done

present=()
for folder in "${ladder[@]}"; do
  [ -d "$folder" ] && present+=("$folder")
done
arrows=$(grep -rHo --include='*.h' --include='*.cpp' '^#include "[^"]*"' "${present[@]}" |
  sed -E 's|^(.*)/[^/]*:#include "(.*)/[^/]*"$|\1 \2|' |
  awk '$1 != $2' | sort | uniq -c)

status=0
while read -r count from to; do
  [ -n "$count" ] || continue
  mark=""
  if [ -z "${floor[$to]+set}" ]; then
    mark="  <- not a floor of the ladder"
    status=1
  elif [ "${floor[$to]}" -ge "${floor[$from]}" ]; then
    mark="  <- points up"
    status=1
  fi
  printf '%-14s -> %-14s %4d%s\n' "$from" "$to" "$count" "$mark"
done <<< "$arrows"

# tsort names the folders of any circle on its standard error.
if ! circle=$(awk '{print $2, $3}' <<< "$arrows" | tsort 2>&1 > /dev/null); then
  echo "circle:" >&2
  echo "$circle" >&2
  status=1
fi

if [ "$status" -eq 0 ]; then
  echo "no circle: every arrow points down the ladder (${ladder[*]})"
else
  echo "the include graph leaves the ladder (${ladder[*]})" >&2
fi
exit "$status"
