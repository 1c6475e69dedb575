#!/bin/sh
# make install and make uninstall, as a packager and as a user run them: an
# uninstall removes what the install put at that DESTDIR and PREFIX, and the
# directories it made, and nothing else. Everything happens in a scratch
# tree: "the live system" is a prefix inside it, beside the staging
# directory.
# Usage: install_test.sh SOURCE_DIR BUILD_DIR
source_dir=$1
build_dir=$2
dir=$(mktemp -d) || exit 1
trap 'rm -rf "$dir"' EXIT
failures=0
fail() {
  echo "FAIL $*"
  failures=$((failures + 1))
}
# The make of a test run, if any, passes nothing on.
unset MAKEFLAGS MFLAGS MAKELEVEL DESTDIR PREFIX
run_make() {
  make --no-print-directory -C "$source_dir" BUILD="$build_dir" JOBS=1 "$@" >"$dir/make.log" 2>&1 ||
    { fail "make $*"; sed 's/^/  /' "$dir/make.log"; }
}
# Every path under a tree with its type, mode and, for a file, its contents.
snapshot() {
  find "$1" -exec stat -c '%n %F %a' {} + | sort
  find "$1" -type f -exec sha256sum {} + | sort
}

# A staged install beside a system that holds a file of the same name, and
# a directory of its own where the staging puts the manual page.
live=$dir/live/usr/local
stage=$dir/stage
mkdir -p "$live/bin" "$live/share/man/man1"
echo decoy >"$live/bin/astavoltrix"
echo decoy >"$live/share/man/man1/other.1"
snapshot "$dir/live" >"$dir/live-before"
run_make install DESTDIR="$stage" PREFIX="$live"
[ -x "$stage$live/bin/astavoltrix" ] || fail "staged install: no program at $stage$live/bin"
[ -f "$stage$live/share/man/man1/astavoltrix.1.gz" ] || fail "staged install: no manual page"
snapshot "$dir/live" | cmp -s - "$dir/live-before" || fail "staged install: the live prefix changed"
# Named as a user might, with a doubled and a trailing slash.
run_make uninstall DESTDIR="$dir//stage/" PREFIX="$live"
[ -e "$stage" ] && fail "staged uninstall left $(find "$stage" | wc -l) paths: $(find "$stage" | tail -n 3 | tr '\n' ' ')"
snapshot "$dir/live" | cmp -s - "$dir/live-before" || fail "staged uninstall: the live prefix changed"

# An uninstall of a place nothing was installed to removes nothing there.
if make --no-print-directory -C "$source_dir" BUILD="$build_dir" uninstall PREFIX="$live" >"$dir/make.log" 2>&1; then
  fail "uninstall where nothing was installed succeeded"
fi
snapshot "$dir/live" | cmp -s - "$dir/live-before" || fail "uninstall of nothing: the live prefix changed"

# No DESTDIR, into a prefix that has some of the directories already:
# installed twice over (the list keeps what the first made), then
# uninstalled, the prefix is as it was, mode for mode; a file the user added
# to one of the install's directories keeps that one.
home=$dir/home/.local
mkdir -p "$home/bin" "$home/share/man/man1"
echo mine >"$home/bin/other"
chmod 700 "$home/share/man"
snapshot "$dir/home" >"$dir/home-before"
run_make install PREFIX="$home"
cmp -s "$home/bin/astavoltrix" "$build_dir/astavoltrix" && fail "the installed program is not stripped"
run_make install PREFIX="$home"
[ -f "$home/share/applications/astavoltrix.desktop" ] || fail "install: no menu entry"
run_make uninstall PREFIX="$home"
snapshot "$dir/home" | cmp -s - "$dir/home-before" || {
  fail "install and uninstall: the prefix is not as before"
  snapshot "$dir/home" | diff "$dir/home-before" - | sed 's/^/  /'
}
run_make install PREFIX="$home"
echo mine >"$home/share/doc/astavoltrix/notes"
run_make uninstall PREFIX="$home"
[ -f "$home/share/doc/astavoltrix/notes" ] || fail "uninstall removed a file it did not put"
[ -e "$home/share/doc/astavoltrix/copyright" ] && fail "uninstall left the copyright file"
snapshot "$dir/live" | cmp -s - "$dir/live-before" || fail "an install elsewhere changed the live prefix"

[ "$failures" -eq 0 ] && echo "install and uninstall: all checks passed"
[ "$failures" -eq 0 ]
