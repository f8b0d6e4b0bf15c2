#!/bin/sh
# Sets up the run32 environment: what runs the 32-bit Windows programs (the
# product's own build) on a machine whose kernel runs only 64-bit programs.
#
#   qemu-i386 (qemu's user-mode emulator) runs Debian's 32-bit Wine loader;
#   the 64-bit wineserver that is installed (wine64) serves it; the programs
#   see a 32-bit Windows (WINEARCH=win32 prefix, made by scripts/wine32-run.sh).
#
# Everything it fetches comes from Debian's archive and stays in DIR (inside
# the build tree, build/run32 by default); nothing is installed for i386
# system-wide and dpkg's own state is never changed:
#
#   DIR/apt/       a private apt state: Debian's bookworm suites plus
#                  bookworm-backports, for amd64 and i386, and its package lists
#   DIR/debs/      the downloaded packages (removed once unpacked): qemu-user 10 (backports; Debian 12's
#                  7.2 crashes Wine processes with a second thread), wine32:i386
#                  of the same version as the installed wine64 (the client and
#                  the server must speak one protocol) and the i386 libraries
#                  it needs, and libz-mingw-w64 (apt also fetches the amd64
#                  packages that move in lock-step with their i386 twins; they
#                  are never unpacked)
#   DIR/qemu/      qemu-i386 from qemu-user (one static binary)
#   DIR/sysroot/   every i386 package unpacked: the guest's root (qemu -L), with
#                  its own loader cache, zlib1.dll as a Wine builtin, and the
#                  trap-number preload library (tools/run32/trapno_preload.c)
#                  in its /etc/ld.so.preload
#   DIR/qemu-i386-launch   the interpreter registered with binfmt_misc
#
# The one machine-wide change: binfmt_misc gets an entry "vantorel-i386" that
# hands i386 ELF programs to DIR/qemu-i386-launch. Wine starts every Windows
# process by executing its 32-bit loader again, so the kernel itself must know
# how to run it. The entry catches only i386 ELF files, which this kernel
# cannot run anyway. It is replaced when it names another interpreter (another
# checkout set it up earlier) and left alone when it is already ours.
# Registering needs root (CI runs as root); without it the script stops and
# says so.
#
# Idempotent: a finished environment (DIR/.ready) only has its binfmt entry
# checked. Usage: run32-setup.sh DIR
set -eu
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(dirname "$here")
[ $# -eq 1 ] || { echo "usage: run32-setup.sh DIR" >&2; exit 2; }
mkdir -p "$1"
dir=$(cd "$1" && pwd)
binfmt=/proc/sys/fs/binfmt_misc
entry=vantorel-i386

fail() {
  echo "run32-setup: $*" >&2
  exit 1
}

# --- binfmt_misc: i386 ELF programs go to our interpreter -------------------
register_binfmt() {
  launcher="$dir/qemu-i386-launch"
  if [ ! -f "$binfmt/register" ]; then
    mount -t binfmt_misc binfmt_misc "$binfmt" 2>/dev/null ||
      fail "binfmt_misc is not mounted at $binfmt and cannot be mounted here (it needs root and a kernel with binfmt_misc); the 32-bit programs cannot run without it"
  fi
  if [ -f "$binfmt/$entry" ]; then
    if grep -qx "interpreter $launcher" "$binfmt/$entry" && grep -qx enabled "$binfmt/$entry"; then
      return 0
    fi
    { echo -1 >"$binfmt/$entry"; } 2>/dev/null ||
      fail "cannot remove the binfmt_misc entry $binfmt/$entry that names another interpreter (needs root)"
  fi
  # Magic and mask: an ELF file of class 32, little-endian, version 1,
  # type executable or shared object (e_type 2 or 3), machine i386 (3).
  { printf '%s' ":$entry:M::\\x7fELF\\x01\\x01\\x01\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x02\\x00\\x03\\x00:\\xff\\xff\\xff\\xff\\xff\\xfe\\xfe\\x00\\xff\\xff\\xff\\xff\\xff\\xff\\xff\\xff\\xfe\\xff\\xff\\xff:$launcher:" \
    >"$binfmt/register"; } 2>/dev/null ||
    fail "cannot register i386 programs with binfmt_misc ($binfmt/register needs root); the 32-bit programs cannot run without it"
}

if [ -f "$dir/.ready" ]; then
  register_binfmt
  exit 0
fi

for tool in apt-get dpkg-deb dpkg-query ldconfig gcc; do
  command -v "$tool" >/dev/null 2>&1 || fail "$tool is missing (the run32 environment needs it)"
done
[ -x /usr/lib/wine/wineserver64 ] || fail "/usr/lib/wine/wineserver64 is missing (scripts/setup.sh installs wine64)"
wine_version=$(dpkg-query -W -f='${Version}' wine64 2>/dev/null) ||
  fail "wine64 is not installed (scripts/setup.sh installs it)"

echo "run32-setup: fetching qemu-user (bookworm-backports) and wine32:i386 $wine_version into $dir"

# --- a private apt state: nothing of the system's apt or dpkg state changes -
apt="$dir/apt"
mkdir -p "$apt/sources" "$apt/lists/partial" "$apt/cache" "$dir/debs/partial"
cat >"$apt/sources/debian.sources" <<SOURCES
Types: deb
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates bookworm-backports
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
# The private lists and caches; i386 known to apt only here (dpkg is not told:
# nothing is installed, and dpkg's status is only read, so that what is
# installed for amd64 is not fetched again).
set -- -q -o Dir::Etc::sourcelist=/dev/null -o Dir::Etc::sourceparts="$apt/sources" \
  -o Dir::State::Lists="$apt/lists" -o Dir::Cache="$apt/cache" \
  -o Dir::Cache::archives="$dir/debs" \
  -o APT::Architectures::=amd64 -o APT::Architectures::=i386 \
  -o APT::Get::Download-Only=true -o Debug::NoLocking=true
apt-get "$@" update >"$apt/update.log" 2>&1 ||
  fail "apt-get update of the private package lists failed (see $apt/update.log)"

# qemu-user 10 from backports: one static qemu-i386.
(cd "$dir/debs" && apt-get "$@" download qemu-user/bookworm-backports libz-mingw-w64) \
  >"$apt/download.log" 2>&1 || fail "could not download qemu-user from bookworm-backports (see $apt/download.log)"
# wine32:i386 and what it needs, downloaded only (--download-only, set above).
DEBIAN_FRONTEND=noninteractive apt-get "$@" -y install --no-install-recommends \
  "wine32:i386=$wine_version" "libwine:i386=$wine_version" libgcc-s1:i386 \
  >"$apt/install.log" 2>&1 || fail "could not download wine32:i386 $wine_version (see $apt/install.log)"

# --- unpack ------------------------------------------------------------------
rm -rf "$dir/qemu" "$dir/sysroot"
mkdir -p "$dir/qemu" "$dir/sysroot"
dpkg-deb --fsys-tarfile "$(ls "$dir"/debs/qemu-user_*bpo*_amd64.deb | tail -n 1)" |
  tar -x -C "$dir/qemu" ./usr/bin/qemu-i386
qemu="$dir/qemu/usr/bin/qemu-i386"
[ -x "$qemu" ] || fail "$qemu is missing from the qemu-user package"
for deb in "$dir"/debs/*_i386.deb; do
  dpkg-deb -x "$deb" "$dir/sysroot"
done
sysroot="$dir/sysroot"
[ -x "$sysroot/usr/lib/wine/wine" ] || fail "the 32-bit Wine loader $sysroot/usr/lib/wine/wine is missing"

# The guest's own loader cache (dpkg's triggers would make it on a real
# install); without it the guest's ld.so finds the host's /lib32 libraries.
echo 'include /etc/ld.so.conf.d/*.conf' >"$sysroot/etc/ld.so.conf"
ldconfig -r "$sysroot" 2>/dev/null || fail "ldconfig -r $sysroot failed"

# zlib1.dll as Wine builtin DLLs: Debian's Wine loads it from there, and a
# PE file is taken for builtin only with this marker at bytes 64 to 95.
zlib_deb=$(ls "$dir"/debs/libz-mingw-w64_*_all.deb | tail -n 1)
mkdir -p "$dir/zlib"
dpkg-deb -x "$zlib_deb" "$dir/zlib"
mark_builtin() {
  printf 'Wine builtin DLL\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0' |
    dd of="$1" bs=1 seek=64 count=32 conv=notrunc status=none
}
for pair in i386:i686 x86_64:x86_64; do
  wine_arch=${pair%%:*} mingw_arch=${pair#*:}
  target="$sysroot/usr/lib/i386-linux-gnu/wine/$wine_arch-windows"
  source="$dir/zlib/usr/$mingw_arch-w64-mingw32/lib/zlib1.dll"
  [ -f "$source" ] || fail "$source is missing from libz-mingw-w64"
  mkdir -p "$target"
  cp "$source" "$target/zlib1.dll"
  mark_builtin "$target/zlib1.dll"
done

# The trap-number preload library (see its source), for 32-bit processes only.
gcc -m32 -O2 -fPIC -fno-stack-protector -shared -nostdlib \
  -o "$sysroot/usr/lib/i386-linux-gnu/vantorel-trapno.so" \
  "$source_dir/tools/run32/trapno_preload.c" "$sysroot/lib/i386-linux-gnu/libc.so.6" ||
  fail "could not build the trap-number preload library"
echo /usr/lib/i386-linux-gnu/vantorel-trapno.so >"$sysroot/etc/ld.so.preload"

# The interpreter for binfmt_misc: qemu with the sysroot as the guest's root.
cat >"$dir/qemu-i386-launch" <<LAUNCH
#!/bin/sh
# Runs an i386 Linux program (registered with binfmt_misc by run32-setup.sh).
exec "$qemu" -L "$sysroot" "\$@"
LAUNCH
chmod +x "$dir/qemu-i386-launch"
register_binfmt

# The emulated Wine works: its loader answers.
"$sysroot/usr/lib/wine/wine" --version >/dev/null 2>&1 ||
  fail "the 32-bit Wine loader does not start under qemu ($sysroot/usr/lib/wine/wine --version)"
# The packages are unpacked; the downloads and lists are not needed again.
rm -rf "$dir/debs" "$dir/zlib" "$apt/lists" "$apt/cache"
touch "$dir/.ready"
echo "run32-setup: ready ($(du -sh "$dir" | cut -f1) in $dir)"
