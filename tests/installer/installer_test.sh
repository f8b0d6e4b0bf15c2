#!/bin/sh
# The installer of `make dist`, installed and removed silently with Wine's
# msiexec in a copy of a build's Wine prefix (the prefixes the other tests use
# are never changed): an older build first, then this one over it (one entry
# left in the installed programs, the remembered core library folder kept),
# the files, the Start menu shortcut, the Explorer verbs and the setting
# checked, then everything gone after uninstalling, and the core library
# untouched. 64: the x86_64 prefix, also per-machine (ALLUSERS=1, over the
# older build too, the folder for every user kept). 32: the
# emulated 32-bit Wine, where the installed programs also run: the console
# converter finds the core library through the folder the installer
# remembered, and the window converts a project started through the verb's
# command line.
# Usage: installer_test.sh BUILD_ROOT 64|32
set -eu
scripts=$(cd "$(dirname "$0")/../../scripts" && pwd)
root=$(cd "$1" && pwd)
bits=$2
msi=$(ls "$root"/dist/vantorel-*.msi 2>/dev/null | tail -n 1)
zip=$(ls "$root"/dist/vantorel-*-win32.zip 2>/dev/null | tail -n 1)
standin="$root/win32/standin/hklcore5.dll"
driver32="$root/win32/bin/vantorel-window-driver.exe"
generator="$root/native/bin/vantorel-make-project"
for f in "$msi" "$zip" "$standin" "$driver32" "$generator"; do
  [ -f "$f" ] || { echo "installer: '$f' is missing (the builds and make dist come first)" >&2; exit 1; }
done
version=$(basename "$msi" .msi | sed 's/^vantorel-//')

work="$root/installer/$bits"
rm -rf "$work"
mkdir -p "$work/payload"
unzip -q -j "$zip" -d "$work/payload"
sh "$scripts/make-msi.sh" "$work/payload" 0.9.0 "$work/vantorel-0.9.0.msi"
cp "$msi" "$work/"

# A copy of the build's prefix (made first if it is not there yet); the Wine
# wrappers take it from VANTOREL_WINEPREFIX.
if [ "$bits" = 64 ]; then
  source_prefix="$root/win64/wineprefix" runner=wine-run.sh
else
  source_prefix="$root/win32/wineprefix" runner=wine32-run.sh
  export VANTOREL_RUN32="$root/run32"
fi
(cd "$work" && VANTOREL_WINEPREFIX="$source_prefix" sh "$scripts/$runner" cmd.exe /c exit) </dev/null
prefix="$work/prefix"
cp -a "$source_prefix" "$prefix"
run() { (cd "$work" && VANTOREL_WINEPREFIX="$prefix" sh "$scripts/$runner" "$@") </dev/null; }
windows_path() { printf 'Z:%s' "$1" | tr / '\\'; }
stop_server() { WINEPREFIX="$prefix" /usr/lib/wine/wineserver64 -k >/dev/null 2>&1 || true; sleep 1; }
trap stop_server EXIT
trap "exit 1" INT TERM
# The shortcut's menu entry stays inside the prefix: Wine's menu builder,
# which would write desktop files for the host's user, is turned off.
run reg add 'HKCU\Software\Wine\DllOverrides' /v winemenubuilder.exe /d "" /f >/dev/null

failures=0
fail() {
  printf 'FAIL (%s): %s\n' "$bits" "$*" >&2
  failures=$((failures + 1))
}
ok() { printf 'ok (%s): %s\n' "$bits" "$*"; }
reg_value() {  # reg_value KEY NAME: the value's data, or nothing
  run reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | awk -v n="$2" '$1 == n { $1 = ""; $2 = ""; sub(/^  */, ""); print }'
}
reg_default() {
  run reg query "$1" /ve 2>/dev/null | tr -d '\r' | awk '/\(Default\)/ { $1 = ""; $2 = ""; sub(/^  */, ""); print }'
}
reg_exists() { run reg query "$1" >/dev/null 2>&1; }
# The entries of installed programs named Vantorel, with their versions (read
# from the registry files once the server has written them).
installed_entries() {
  stop_server
  awk '/^\[/ { key = "" } /^\[.*\\\\Uninstall\\\\/ { key = $0 } key != "" && /^"DisplayName"="Vantorel"$/ { n[key]++ }
       key != "" && /^"DisplayVersion"=/ { v[key] = $0 } END { for (k in n) print v[k] }' "$prefix/system.reg"
}

# The core library the installer is told about, and a program that owns .cpr.
mkdir -p "$prefix/drive_c/Acq"
cp "$standin" "$prefix/drive_c/Acq/hklcore5.dll"
run reg add 'HKCU\Software\Classes\.cpr' /ve /d AcqSoft.Project /f >/dev/null
run reg add 'HKCU\Software\Classes\AcqSoft.Project\shell\open\command' /ve /d 'acq.exe "%1"' /f >/dev/null

user=$(run cmd.exe /c echo %USERNAME% | tr -d '\r')
programs="$prefix/drive_c/users/$user/AppData/Local/Programs/Vantorel"
shortcut="$prefix/drive_c/users/$user/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Vantorel.lnk"
verb_file='HKCU\Software\Classes\SystemFileAssociations\.cpr\shell\Vantorel.ConvertToCTF'
verb_folder='HKCU\Software\Classes\Directory\shell\Vantorel.ConvertToCTF'

# An older build, then this one over it.
run msiexec /i "$(windows_path "$work/vantorel-0.9.0.msi")" /qn 'CORELIBRARY=C:\Acq' || fail "msiexec /i of 0.9.0 failed"
run msiexec /i "$(windows_path "$work/$(basename "$msi")")" /qn || fail "msiexec /i of $version over 0.9.0 failed"

for f in Vantorel.exe vantorel-cli.exe user-guide.txt LICENSE.txt; do
  cmp -s "$programs/$f" "$work/payload/$f" && ok "installed $f" || fail "$programs/$f is not this build's $f"
done
[ -f "$shortcut" ] && ok "Start menu shortcut" || fail "no Start menu shortcut $shortcut"
for key in "$verb_file" "$verb_folder"; do
  [ "$(reg_default "$key")" = "Convert to CTF" ] && ok "verb $key" || fail "no verb \"Convert to CTF\" at $key"
  [ "$(reg_value "$key" MultiSelectModel)" = Player ] || fail "$key: MultiSelectModel is not Player"
done
command=$(reg_default "$verb_file\\command")
[ "$command" = "\"C:\\users\\$user\\AppData\\Local\\Programs\\Vantorel\\Vantorel.exe\" \"%1\"" ] &&
  ok "verb command $command" || fail "the verb's command is '$command'"
[ "$(reg_default 'HKCU\Software\Classes\.cpr')" = AcqSoft.Project ] && ok ".cpr keeps its own program" ||
  fail "the default program of .cpr changed"
[ "$(reg_value 'HKCU\Software\Vantorel' CoreLibrary)" = 'C:\Acq' ] && ok "remembered folder kept through the upgrade" ||
  fail "the remembered folder is '$(reg_value 'HKCU\Software\Vantorel' CoreLibrary)', expected C:\\Acq"
entries=$(installed_entries)
[ "$entries" = "\"DisplayVersion\"=\"$version\"" ] && ok "one installed program entry, version $version" ||
  fail "the installed program entries are: $entries"

if [ "$bits" = 32 ]; then
  mkdir -p "$prefix/drive_c/Maps"
  "$generator" "$prefix/drive_c/Maps/one.cpr" --cols 6 --rows 4 --seed 7 >/dev/null
  "$generator" "$prefix/drive_c/Maps/two.cpr" --cols 5 --rows 3 --seed 8 >/dev/null
  # The installed console converter, with no library beside it.
  out=$(run "C:\\users\\$user\\AppData\\Local\\Programs\\Vantorel\\vantorel-cli.exe" 'C:\Maps\one.cpr' 2>&1 | tr -d '\r')
  case $out in *"1 file(s) converted"*) ok "installed console converter: $out" ;;
    *) fail "the installed console converter said: $out" ;; esac
  # The window through the verb's command line, as Explorer starts it.
  exe=$(printf "%s\n" "$command" | sed 's/^"\([^"]*\)".*/\1/')
  if out=$(run "$driver32" "$exe" 'C:\Maps\two.cpr' 600 2>&1); then
    ok "the installed window converted C:\\Maps\\two.cpr through the verb: $out"
  else
    fail "the installed window did not convert through the verb: $out"
  fi
  [ -f "$prefix/drive_c/Maps/two.ctf" ] || fail "no C:\\Maps\\two.ctf"
fi

run msiexec /x "$(windows_path "$work/$(basename "$msi")")" /qn || fail "msiexec /x failed"
[ ! -e "$programs" ] && ok "program folder removed" || fail "left behind: $(ls -A "$programs")"
[ ! -e "$shortcut" ] && ok "shortcut removed" || fail "the shortcut is still there"
for key in "$verb_file" "$verb_folder" 'HKCU\Software\Vantorel'; do
  reg_exists "$key" && fail "$key is still there" || ok "$key removed"
done
[ "$(reg_default 'HKCU\Software\Classes\.cpr')" = AcqSoft.Project ] || fail "the default program of .cpr changed"
cmp -s "$prefix/drive_c/Acq/hklcore5.dll" "$standin" && ok "the core library is untouched" ||
  fail "the core library was changed or removed"
[ -z "$(installed_entries)" ] && ok "no installed program entry left" || fail "entries left: $(installed_entries)"

if [ "$bits" = 64 ]; then
  # Per-machine: Program Files (the 32-bit one of a 64-bit system) and HKLM;
  # the older build first, then this one over it without CORELIBRARY.
  run msiexec /i "$(windows_path "$work/vantorel-0.9.0.msi")" /qn ALLUSERS=1 'CORELIBRARY=C:\Acq' ||
    fail "msiexec /i ALLUSERS=1 of 0.9.0 failed"
  run msiexec /i "$(windows_path "$work/$(basename "$msi")")" /qn ALLUSERS=1 ||
    fail "msiexec /i ALLUSERS=1 of $version over 0.9.0 failed"
  machine="$prefix/drive_c/Program Files (x86)/Vantorel"
  cmp -s "$machine/Vantorel.exe" "$work/payload/Vantorel.exe" && ok "per-machine: $machine" ||
    fail "per-machine: $machine/Vantorel.exe is not this build's"
  [ "$(reg_value 'HKLM\Software\Wow6432Node\Vantorel' CoreLibrary)" = 'C:\Acq' ] &&
    ok "per-machine: folder for every user, kept through the upgrade" ||
    fail "per-machine: CoreLibrary under HKLM is '$(reg_value 'HKLM\Software\Wow6432Node\Vantorel' CoreLibrary)'"
  entries=$(installed_entries)
  [ "$entries" = "\"DisplayVersion\"=\"$version\"" ] && ok "per-machine: one installed program entry" ||
    fail "per-machine: the installed program entries are: $entries"
  [ "$(reg_default 'HKLM\Software\Wow6432Node\Classes\SystemFileAssociations\.cpr\shell\Vantorel.ConvertToCTF')" = "Convert to CTF" ] ||
    reg_exists 'HKLM\Software\Classes\SystemFileAssociations\.cpr\shell\Vantorel.ConvertToCTF' ||
    fail "per-machine: no verb under HKLM"
  reg_exists "$verb_file" && fail "per-machine: a verb under HKCU"
  # The folder this user located in the window is the user's own (HKCU).
  run reg add 'HKCU\Software\Vantorel' /v CoreLibrary /d 'C:\Acq' /f >/dev/null
  run msiexec /x "$(windows_path "$work/$(basename "$msi")")" /qn ALLUSERS=1 || fail "msiexec /x ALLUSERS=1 failed"
  [ ! -e "$machine" ] && ok "per-machine: removed" || fail "per-machine: left behind $(ls -A "$machine")"
  reg_exists 'HKLM\Software\Wow6432Node\Vantorel' && fail "per-machine: HKLM setting left"
  reg_exists 'HKCU\Software\Vantorel' && fail "per-machine: the uninstalling user's remembered folder left" ||
    ok "per-machine: the uninstalling user's remembered folder removed"
fi

[ "$failures" -eq 0 ] || { echo "installer ($bits): $failures failure(s)" >&2; exit 1; }
echo "installer ($bits): installed over 0.9.0, checked and removed"
rm -rf "$prefix"
