#!/usr/bin/env bash
# The installed programs: `cmake --install` into a scratch prefix, then the installed kestra32,
# started from another folder, finds its constants file, its help viewer and the pages under the
# prefix. Then the Debian package: `dpkg-deb --contents` lists exactly the installed files.
# Arguments: the build folder.
set -u
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
fail() { echo "$@"; exit 1; }

cmake --install "$build" --prefix "$prefix" > "$work/install.log" || fail "cmake --install failed: $(cat "$work/install.log")"
mkdir "$work/elsewhere"
out=$(cd "$work/elsewhere" && printf 'print 2^100+1\nhelp "gcd("\n' | "$prefix/bin/kestra32")
grep -qx ' 1267650600228229401496703205377 ' <<<"$out" || fail "installed kestra32 did not compute: $out"
grep -qx 'gcd( - greatest common divisor' <<<"$out" || fail "installed kestra32 showed no help page: $out"
[ -e "$prefix/share/man/man1/kestra32.1.gz" ] || fail "no manual page for kestra32"

# Every file the install wrote, relative to the prefix; then the package's files relative to /usr.
sed "s|^$prefix/||" "$build/install_manifest.txt" | sort > "$work/installed"
cpack -G DEB -B "$work/package" --config "$build/CPackConfig.cmake" > "$work/cpack.log" 2>&1 ||
  fail "cpack failed: $(cat "$work/cpack.log")"
deb=$(ls "$work"/package/*.deb) || fail "no package built"
dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./usr/||' | sort > "$work/packaged"
diff -u "$work/installed" "$work/packaged" || fail "the package does not hold exactly the installed files"
