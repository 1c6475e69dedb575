#!/bin/sh
# The calculator between two pipes, as a script runs it:
#   printf KEYS | astavoltrix | cat
# Standard input not a terminal: a line feed ends a line as Enter does and
# CR LF counts once. The output is the screen: its rows as plain lines
# ending in a line feed, each at its column, without trailing blanks,
# nothing the screen covered, no bell byte, and each new screen (the next
# cycle, the farewell) on a line of its own.
# Usage: pipes_test.sh PROGRAM
program=$1
dir=$(mktemp -d) || exit 1
trap 'rm -rf "$dir"' EXIT
failures=0

# check NAME KEYS STATUS ENDING: KEYS and ENDING are printf formats; ENDING
# is the last of what the program writes.
check() {
  name=$1 keys=$2 status=$3 ending=$4
  # The status of the program itself, not of the cat behind it.
  # shellcheck disable=SC2059 # the keys are a format on purpose
  { printf "$keys" | "$program"; echo $? >"$dir/status"; } | cat >"$dir/out"
  # shellcheck disable=SC2059
  printf "$ending" >"$dir/ending"
  problem=
  got=$(cat "$dir/status")
  [ "$got" -eq "$status" ] || problem="exit status $got, not $status"
  size=$(wc -c <"$dir/ending")
  tail -c "$size" "$dir/out" | cmp -s - "$dir/ending" || problem="$problem; it does not end as expected"
  grep -q "$(printf '\r')" "$dir/out" && problem="$problem; a carriage return"
  grep -q "$(printf '\033')" "$dir/out" && problem="$problem; an escape sequence"
  grep -q ' $' "$dir/out" && problem="$problem; trailing blanks"
  grep -q "$(printf '\a')" "$dir/out" && problem="$problem; a bell byte"
  grep -q 'FreeWare' "$dir/out" && problem="$problem; a line the screen covered"
  # The drawing's first row from column 4, as the screen shows it.
  grep -q '^                   |------------|----|' "$dir/out" ||
    problem="$problem; the drawing not at its column"
  grep -q 'continu\.\.\..' "$dir/out" && problem="$problem; text after the choice prompt on its line"
  if [ -n "$problem" ]; then
    echo "FAIL $name: ${problem#; }"
    echo "  expected ending:"
    od -c "$dir/ending" | sed 's/^/    /'
    echo "  written (the end):"
    tail -c "$((size + 40))" "$dir/out" | od -c | sed 's/^/    /'
    failures=$((failures + 1))
  fi
}

choice="'P' or 'Prnt Scrn'-key = print the results, ESC = quit, ENTER = continu...\\n"
farewell='Thank you for using Astavoltrix. Goodbye!\n\n'
cycle='R1 = 1\nR2 = 1\nC1 = 1\n\nOutput frequency will be  480  Hz.\n\n'"$choice"
# R2 given as 0 (an empty line): refused, then Esc.
refused='R1 = 1\nR2 =\nC1 = 1\nR1 or R2 may not have a 0 value!\n'
refused=$refused'Please enter new values or press ESC to quit...\n'

check "line feeds" '1\n1\n1\n\033' 0 "$cycle$farewell"
check "CR LF" '1\r\n1\r\n1\r\n\033' 0 "$cycle$farewell"
check "carriage returns" '1\r1\r1\r\033' 0 "$cycle$farewell"
check "the three mixed" '1\r\n1\n1\r\033' 0 "$cycle$farewell"
check "two line feeds are two lines" '1\n\n1\n\033' 0 "$refused$farewell"
check "two carriage returns are two lines" '1\r\r1\r\033' 0 "$refused$farewell"
check "LF CR is two lines" '1\n\r1\r\n\033' 0 "$refused$farewell"
check "a second cycle" '1\n1\n1\n\n2\n2\n2\n\033' 0 \
  'R1 = 2\nR2 = 2\nC1 = 2\n\nOutput frequency will be  120  Hz.\n\n'"$choice$farewell"
check "the input ends at the choice" '1\n1\n1\n' 0 "$cycle"
check "Ctrl+C inside a line" '12\003' 130 '\nR1 = 12*Break*\n'

# Output that cannot be written is never taken for a run that went well: the
# reason on standard error, exit status 1.
# unwritable NAME REDIRECTION REASON (REDIRECTION of the output, for eval)
unwritable() {
  name=$1 redirection=$2 reason=$3
  eval "printf '1\\n1\\n1\\n\\033' | \"\$program\" $redirection 2>\"\$dir/err\""
  got=$?
  expected="astavoltrix: write error: $reason"
  if [ "$got" -ne 1 ] || [ "$(cat "$dir/err")" != "$expected" ]; then
    echo "FAIL $name: exit status $got, standard error:"
    sed 's/^/  err: /' "$dir/err"
    failures=$((failures + 1))
  fi
}

: >"$dir/read-only"
unwritable "a full disk" '>/dev/full' 'No space left on device'
unwritable "a file open for reading only" '1<"$dir/read-only"' 'Bad file descriptor'
# A closed output takes nothing, and one handed over for reading only is
# written to as given, never opened again for writing.
unwritable "a closed output" '>&-' 'Bad file descriptor'
unwritable "a character device open for reading only" '1</dev/null' 'Bad file descriptor'

[ "$failures" -eq 0 ] || exit 1
