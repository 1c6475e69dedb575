#!/bin/sh
# The purity check refuses a library one of whose objects writes to a
# descriptor, and passes the same library without that call.
#   purity_check_test.sh CHECK COMPILER
check=$1
compiler=$2
dir=$(mktemp -d "${TMPDIR:-/tmp}/astavoltrix-purity.XXXXXX")
trap 'rm -rf "$dir"' EXIT
cat >"$dir/pure.cpp" <<'CODE'
int Twice(int n) { return 2 * n; }
CODE
cat >"$dir/writes.cpp" <<'CODE'
#include <unistd.h>
void Say() { write(1, "x", 1); }
CODE
for name in pure writes; do
  "$compiler" -c "$dir/$name.cpp" -o "$dir/$name.o" || exit 1
done
ar rcs "$dir/libpure.a" "$dir/pure.o"
ar rcs "$dir/libwrites.a" "$dir/pure.o" "$dir/writes.o"
"$check" "$dir/libpure.a" >/dev/null || { echo "a pure library was refused"; exit 1; }
if "$check" "$dir/libwrites.a" 2>"$dir/said"; then
  echo "a library that writes passed"
  exit 1
fi
grep -q 'libwrites.a calls the system: write' "$dir/said" || { echo "the refusal did not name the call:"; cat "$dir/said"; exit 1; }
echo "purity check: refuses write, passes pure code"
