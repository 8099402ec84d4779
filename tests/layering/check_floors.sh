#!/usr/bin/env bash
# The code's floors, from the top: app; the subsystems (presenting, library, powerpoint, workspace,
# document); ui; core and platform. An include may point down or stay within its own folder, never
# up. Fails listing every include that points up.
set -u
src="${1:?source folder}"
declare -A floor=([app]=4 [presenting]=3 [library]=3 [powerpoint]=3 [workspace]=3 [document]=3
                  [ui]=2 [core]=1 [platform]=1)
bad=0
while IFS= read -r line; do
  file=${line%%:*}
  rel=${file#"$src"/}
  from=${rel%%/*}
  to=$(sed -E 's/.*#include "([a-z]+)\/.*/\1/' <<<"$line")
  [ -n "${floor[$from]:-}" ] && [ -n "${floor[$to]:-}" ] || continue
  [ "$from" = "$to" ] && continue
  # core and platform are both ground: core must not reach the platform's widgets, and the
  # platform layers may use core.
  if [ "$from" = core ] && [ "$to" = platform ]; then echo "up: $line"; bad=1; continue; fi
  if [ "${floor[$to]}" -gt "${floor[$from]}" ]; then echo "up: $line"; bad=1; fi
done < <(grep -rn --include='*.h' --include='*.cpp' -E '^#include "[a-z]+/' "$src" | grep -v "^$src/main.cpp")
exit $bad
