#!/usr/bin/env bash
# The shell's completion of the command line, as bash calls it: the words
# split as bash splits them (with '=' a word of its own, as bash's default
# COMP_WORDBREAKS makes it), the options read off the program's own help,
# the print-server destinations from a stand-in lpstat.
# Usage: completion_test.sh COMPLETION PROGRAM
completion=$1
program=$2
dir=$(mktemp -d) || exit 1
trap 'rm -rf "$dir"' EXIT
failures=0

mkdir -p "$dir/bin" "$dir/dev/usb" "$dir/only"
: >"$dir/dev/lp0"
: >"$dir/dev-file"
cat >"$dir/bin/lpstat" <<'EOF'
#!/bin/sh
# A print server with three destinations, or none answering.
[ -e "$LPSTAT_DOWN" ] && { echo "lpstat: No destinations added." >&2; exit 1; }
[ "$1" = -e ] || exit 2
printf 'office\nlab-laser\nlabel-writer\n'
EOF
chmod +x "$dir/bin/lpstat"
PATH=$dir/bin:$PATH
export LPSTAT_DOWN=$dir/down
# shellcheck source=/dev/null
. "$completion"

# check EXPECTED WORD... : the replies for the last WORD (after the program's
# name), sorted, joined by blanks.
check() {
  local expected=$1
  shift
  COMP_WORDS=("$program" "$@")
  COMP_CWORD=$#
  COMPREPLY=()
  _astavoltrix
  local got
  got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ')
  got=${got% }
  if [ "$got" != "$expected" ]; then
    echo "FAIL astavoltrix $*<Tab>: got '$got', expected '$expected'"
    failures=$((failures + 1))
  fi
}

# The options, less those given already (-h is --help).
check "--help --plain --printer --version" ""
check "--plain --printer" --p
check "--printer" --plain --p
check "--plain" --printer office --p
check "--plain" --printer = office --p
check "--plain" --printer=office --p
check "--plain --printer --version" -h ""
check "" --version --help --version

# Print-server destinations, after --printer and after --printer=.
check "lab-laser label-writer office" --printer ""
check "lab-laser label-writer" --printer lab
check "office" --plain --printer o
check "lab-laser label-writer office" --printer =
check "lab-laser label-writer" --printer = la
check "--printer=lab-laser --printer=label-writer" --printer=la
: >"$LPSTAT_DOWN"
check "" --printer ""
check "" --printer = o
rm -f "$LPSTAT_DOWN"

# A name holding a '/' is a device file; a directory comes with its '/'.
check "$dir/dev-file $dir/dev/" --printer "$dir/dev"
check "$dir/dev/lp0 $dir/dev/usb/" --printer "$dir/dev/"
check "$dir/only/" --printer = "$dir/on"
check "--printer=$dir/only/" "--printer=$dir/on"
check "" --printer "$dir/none"

[ "$failures" -eq 0 ] && echo "completion: all checks passed"
[ "$failures" -eq 0 ]
