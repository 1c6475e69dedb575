#!/bin/sh
# The command line as a shell meets it: each option's text, the stream it
# goes to, the exit status, and that none of them starts the calculator.
# Usage: command_line_test.sh PROGRAM
program=$1
dir=$(mktemp -d) || exit 1
trap 'rm -rf "$dir"' EXIT
failures=0

# check NAME STATUS STDOUT_LINES STDERR_LINES PATTERN... -- ARGS...
# Each PATTERN (a grep -E expression) must match a line of standard output,
# or of standard error for a pattern that starts with "2:".
check() {
  name=$1 status=$2 out_lines=$3 err_lines=$4
  shift 4
  patterns=
  while [ "$1" != -- ]; do
    patterns="$patterns$1
"
    shift
  done
  shift
  "$program" "$@" <"$dir/no-input" >"$dir/out" 2>"$dir/err"
  got=$?
  problem=
  [ "$got" -eq "$status" ] || problem="exit status $got, not $status"
  lines=$(wc -l <"$dir/out")
  if [ "$out_lines" = + ]; then
    [ "$lines" -gt 0 ] || problem="$problem; nothing on standard output"
  else
    [ "$lines" -eq "$out_lines" ] || problem="$problem; $lines lines on standard output"
  fi
  lines=$(wc -l <"$dir/err")
  [ "$lines" -eq "$err_lines" ] || problem="$problem; $lines lines on standard error"
  # The calculator draws its screen and reads keys; a text option must not.
  if grep -q "$(printf '\033')" "$dir/out" || grep -q 'R1 = ' "$dir/out"; then
    problem="$problem; the calculator ran"
  fi
  # A message shows a name's control characters escaped, never raw: an
  # escape sequence in a name would otherwise act on the terminal.
  LC_ALL=C grep -q '[[:cntrl:]]' "$dir/err" && problem="$problem; a control character on standard error"
  printf '%s' "$patterns" | while IFS= read -r pattern; do
    case $pattern in
      2:*) grep -Eq -- "${pattern#2:}" "$dir/err" || printf 'no line on standard error matches: %s\n' "${pattern#2:}" ;;
      *) grep -Eq -- "$pattern" "$dir/out" || printf 'no line on standard output matches: %s\n' "$pattern" ;;
    esac
  done >"$dir/missing"
  [ -s "$dir/missing" ] && problem="$problem; $(cat "$dir/missing")"
  if [ -n "$problem" ]; then
    printf 'FAIL %s: %s\n' "$name" "${problem#; }"
    sed 's/^/  out: /' "$dir/out"
    sed 's/^/  err: /' "$dir/err"
    failures=$((failures + 1))
  fi
}

# Keys the calculator would read, if it started by mistake: a whole cycle.
printf '1\r1\r1\r\033' >"$dir/no-input"

help_lines="^Usage:.astavoltrix --printer.NAME -h,.--help --version PRINTER LPDEST /dev/lp0"
# shellcheck disable=SC2086 # the words of help_lines are patterns each
{
  check "--help" 0 + 0 $help_lines -- --help
  check "-h" 0 + 0 $help_lines -- -h
  check "--help wins over what follows" 0 + 0 '^Usage: ' -- --help --version
  check "--version" 0 2 0 '^astavoltrix [0-9]+\.[0-9]+' '^printing: ' -- --version
  check "abbreviated --vers" 0 2 0 '^astavoltrix [0-9]' -- --vers
  check "an unknown option" 2 0 1 "2:^astavoltrix: .*'--bogus'.*--help" -- --bogus
  check "an unknown short option" 2 0 1 "2:'-x'.*--help" -- -x
  check "an argument" 2 0 1 "2:'bogus'.*--help" -- bogus
  check "--printer without its name" 2 0 1 '2:--printer.*--help' -- --printer
  # The names as GNU tools quote them in the C locale (\055 is the '-').
  check "an unknown option holding an escape sequence" 2 0 1 \
    "2:^astavoltrix: unknown option '--x\\\\033\\]0;PWNED\\\\a'; see" -- "$(printf '\055-x\033]0;PWNED\a')"
  check "an argument holding a tab and a backslash" 2 0 1 \
    "2:unexpected argument 'a\\\\tb\\\\\\\\c\\\\303\\\\251'" -- "$(printf 'a\tb\\c\303\251')"
}

# A text that cannot be written is an error, never taken for one shown:
# the reason on standard error (when that is the stream that failed, only the
# status can tell), exit status 1.
# unwritable NAME STREAM REDIRECTION STDERR ARGS... (REDIRECTION of STREAM,
# 1 or 2, for eval)
unwritable() {
  name=$1 stream=$2 redirection=$3 expected=$4
  shift 4
  if [ "$stream" = 1 ]; then
    eval "\"\$program\" \"\$@\" <\"\$dir/no-input\" 2>\"\$dir/err\" $redirection"
  else
    eval "\"\$program\" \"\$@\" <\"\$dir/no-input\" >\"\$dir/out\" $redirection"
  fi
  got=$?
  [ "$stream" = 2 ] && : >"$dir/err"
  if [ "$got" -ne 1 ] || [ "$(cat "$dir/err")" != "$expected" ]; then
    echo "FAIL $name: exit status $got, standard error:"
    sed 's/^/  err: /' "$dir/err"
    failures=$((failures + 1))
  fi
}

if [ -c /dev/full ]; then
  no_space="astavoltrix: write error: No space left on device"
  unwritable "--help to a full disk" 1 '>/dev/full' "$no_space" --help
  unwritable "--version to a full disk" 1 '>/dev/full' "$no_space" --version
  unwritable "the usage text to a full disk" 2 '2>/dev/full' "" --bogus
fi
# A closed stream is one that takes nothing, as is one handed over for
# reading only.
bad_descriptor="astavoltrix: write error: Bad file descriptor"
unwritable "--help to a closed output" 1 '>&-' "$bad_descriptor" --help
unwritable "--version to an output open for reading only" 1 '1</dev/null' "$bad_descriptor" --version
unwritable "the usage text to a closed standard error" 2 '2>&-' "" --bogus

[ "$failures" -eq 0 ] || exit 1
