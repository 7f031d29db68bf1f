#!/usr/bin/env bash
# Converts the bundled example program (examples/) in a scratch directory:
# installs what is missing, builds the tool alone, copies the example, runs
# pravik there with its project file, shows every file that the run wrote or
# changed, then compiles those units with GNAT against the stand-in of the
# kernel's package (examples/kernel). Exits with pravik's own status, or 1
# when the converted program does not compile.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PRAVIK_BUILD_DIR:-$root/build}
kernel=$root/examples/kernel

"$root/scripts/install-deps.sh"
echo "Building pravik in $build ..."
log=$(mktemp "${TMPDIR:-/tmp}/pravik-build-XXXXXX.log")
if ! { cmake -S "$root" -B "$build" && cmake --build "$build" -j "${JOBS:-$(nproc)}" --target pravik; } >"$log" 2>&1; then
  cat "$log"
  rm -f "$log"
  exit 1
fi
rm -f "$log"

# The program alone: the kernel's stand-in stays outside, as a real kernel would.
scratch=$(mktemp -d "${TMPDIR:-/tmp}/pravik-example-XXXXXX")
find "$root/examples" -mindepth 1 -maxdepth 1 ! -name kernel -exec cp -R {} "$scratch/" \;
cd "$scratch"

echo
echo "\$ pravik example.gpr    (in $scratch)"
status=0
"$build/src/pravik" example.gpr || status=$?
echo "(exit status $status)"

echo
echo "Files after the run:"
find . -type f | sed 's|^\./||' | LC_ALL=C sort | sed 's/^/  /'
converted=()
for file in $(find . -type f \( -name '*.ads' -o -name '*.adb' \) | sed 's|^\./||' | LC_ALL=C sort); do
  if [ -f "$root/examples/$file" ] && cmp -s "$file" "$root/examples/$file"; then
    continue
  fi
  converted+=("$file")
  echo
  echo "==> $file <=="
  cat "$file"
done
echo
[ "$status" -eq 0 ] || exit "$status"

# Semantic check only: no object file, and the compiler's own files go to a
# directory of their own, not beside the program.
objects=$(mktemp -d "${TMPDIR:-/tmp}/pravik-check-XXXXXX")
trap 'rm -rf "$objects"' EXIT
compiled=0
for file in "${converted[@]}"; do
  (cd "$objects" && gcc -c -gnatc -I"$scratch" -I"$kernel" "$scratch/$file") || compiled=1
done
if [ "$compiled" -eq 0 ]; then
  echo "GNAT (gcc -c -gnatc, kernel stand-in examples/kernel): the converted program compiles."
else
  echo "GNAT (gcc -c -gnatc, kernel stand-in examples/kernel): the converted program does NOT compile."
fi
echo "The converted program stays in $scratch"
exit "$compiled"
