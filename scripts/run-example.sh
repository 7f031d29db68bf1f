#!/usr/bin/env bash
# Converts the bundled example program (examples/) in a scratch directory:
# installs what is missing, builds, copies the example, runs pravik there with
# its project file, then shows every file that the run wrote or changed.
# Exits with pravik's own status.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PRAVIK_BUILD_DIR:-$root/build}

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" >/dev/null
cmake --build "$build" -j "$(nproc)" --target pravik >/dev/null

scratch=$(mktemp -d "${TMPDIR:-/tmp}/pravik-example-XXXXXX")
cp -R "$root/examples/." "$scratch/"
cd "$scratch"

echo "\$ pravik example.gpr    (in $scratch)"
status=0
"$build/src/pravik" example.gpr || status=$?
echo "(exit status $status)"

echo
echo "Files after the run:"
find . -type f | sed 's|^\./||' | LC_ALL=C sort | sed 's/^/  /'
for file in $(find . -type f \( -name '*.ads' -o -name '*.adb' \) | sed 's|^\./||' | LC_ALL=C sort); do
  if [ -f "$root/examples/$file" ] && cmp -s "$file" "$root/examples/$file"; then
    continue
  fi
  echo
  echo "==> $file <=="
  cat "$file"
done
echo
echo "The converted program stays in $scratch"
exit "$status"
