#!/usr/bin/env bash
# Holds the house to its layers (HACKING.md): which folder may include which, and that
# the core libraries neither reach Qt Widgets nor ask the operator anything.
set -uo pipefail
cd "${1:-$(dirname "$0")/../..}"
status=0
fail() { echo "$1"; status=1; }

# The tracked sources under the given paths (every source file where there is no git checkout).
sources() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -- "$@"
  else
    local paths=("$@"); [[ ${#paths[@]} == 0 ]] && paths=(.)
    for p in "${paths[@]}"; do find ${p%%\**} -path ./build -prune -o -type f -print 2>/dev/null; done | sed 's|^\./||'
  fi | grep -E '\.(h|cpp)$' | grep -v '^build'
}

# folder -> the folders (or single headers) its includes may name besides its own
declare -A allowed=(
  [platform]="platform"
  [reader]="platform"
  [registry]="platform"
  [console]="platform reader registry"
  [stations]="platform reader registry"
  [movimenti]="platform stations/core/rigamovimento.h"
)
for folder in "${!allowed[@]}"; do
  ok="$folder ${allowed[$folder]}"
  while IFS=: read -r file _ include; do
    target=$(sed -E 's/.*#include "([^"]+)".*/\1/' <<<"$include")
    fine=0
    for prefix in $ok; do
      [[ $target == "$prefix"/* || $target == "$prefix" ]] && fine=1
    done
    [[ $fine == 1 ]] || fail "$file includes $target: $folder/ may include only from: $ok"
  done < <(sources "$folder/" | xargs -r grep -Hn '^#include "' || true)
done

# Every project include names its file from the root.
while IFS=: read -r file _ include; do
  target=$(sed -E 's/.*#include "([^"]+)".*/\1/' <<<"$include")
  [[ -f $target ]] || fail "$file includes \"$target\", which is no path from the root"
done < <(sources . | xargs -r grep -Hn '^#include "' | grep -v '"moc_\|\.moc"' || true)

# Core: QtCore only, and outcomes instead of message boxes.
core=$(sources reader/ platform/'*.h' platform/'*.cpp' | grep -v '^platform/.*/' ; sources | grep '/core/')
widgets='^#include <(QtWidgets|QWidget|QDialog|QMessageBox|QApplication|QMainWindow|QLabel|QPushButton|QLineEdit|QComboBox|QListWidget|QTableView|QCheckBox|QSystemTrayIcon)>|^#include "platform/widgets/'
for file in $core; do
  grep -HnE "$widgets" "$file" | sed 's/$/: core code reaches Qt Widgets/' | grep . && status=1
  [[ $file == platform/messages.h ]] && continue
  grep -HnE '^[^/]*\bmessages\(\)' "$file" | sed 's/$/: core code asks the operator/' | grep . && status=1
done
exit $status
