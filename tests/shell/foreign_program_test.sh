#!/bin/sh
# Another architecture's build of the program, run by its emulator, is the
# whole program: linked dynamically against that machine's libraries, and
# able to print on a print server.
# Usage: foreign_program_test.sh PROGRAM EMULATOR [EMULATOR ARGUMENTS...]
program=$1
shift
failures=0
fail() {
  echo "FAIL: $1" >&2
  failures=$((failures + 1))
}
file -L "$program" | grep -q "dynamically linked" || fail "$program is not dynamically linked: $(file -L "$program")"
version=$("$@" "$program" --version) || fail "--version ended with status $?"
printf '%s\n' "$version" | grep -q "print-server destinations" || fail "--version says: $version"
[ "$failures" -eq 0 ] && echo "foreign program: dynamically linked, prints on a print server"
exit "$failures"
