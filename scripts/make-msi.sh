#!/bin/sh
# Builds the Windows Installer package from installer/vantorel.wxs with wixl
# (Debian's msitools): the 32-bit programs, the user guide and the licence of
# PAYLOAD (the folder the zip is made from) and the program's icon.
# Usage: make-msi.sh PAYLOAD VERSION OUT.msi
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
payload=$(cd "$1" && pwd) version=$2 out=$3
case $out in /*) ;; *) out="$(pwd)/$out" ;; esac
for f in Vantorel.exe vantorel-cli.exe user-guide.txt LICENSE.txt; do
  [ -f "$payload/$f" ] || { echo "make-msi: $payload/$f is missing" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$payload"/Vantorel.exe "$payload"/vantorel-cli.exe "$payload"/user-guide.txt "$payload"/LICENSE.txt "$work/"
cp "$here/app/vantorel.ico" "$work/"
# wixl takes the files' paths relative to the folder it runs in.
(cd "$work" && wixl -a x86 -D Version="$version" -D Payload=. -o "$out" "$here/installer/vantorel.wxs")
# wixl 0.101 writes the root HKMU (per-user or per-machine, by ALLUSERS) as 4,
# a root the installer does not know, and such values would never be written:
# the installer's own code for it is -1.
msibuild "$out" -q 'UPDATE `Registry` SET `Root` = -1 WHERE `Root` = 4'
# What the window remembered for the user who uninstalls (HKCU\Software\Vantorel,
# also after a per-machine installation, whose own values are under HKLM)
# goes with the uninstallation: the name "-" removes the key when the
# component is removed, and writes nothing. wixl 0.101 knows no
# RemoveRegistryKey, so the row is added here. The component is kept from
# version to version, so an upgrade does not remove it.
msibuild "$out" -q "INSERT INTO \`Registry\` (\`Registry\`, \`Root\`, \`Key\`, \`Name\`, \`Component_\`) VALUES ('UsersOwnSettings', 1, 'Software\\Vantorel', '-', 'Settings')"
if msiinfo export "$out" Registry | awk -F'\t' 'NR > 3 && $2 != -1 && $1 != "UsersOwnSettings" { bad = 1 } END { exit !bad }'; then
  echo "make-msi: $out has registry values outside HKMU" >&2
  exit 1
fi
