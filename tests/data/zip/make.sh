#!/usr/bin/env bash
# Remakes the archives of the ZIP reader's tests with the zip program
# (Debian package "zip"). The contents follow fixed patterns that the tests
# rebuild: hello.txt is one line, data/bytes.bin is 70000 bytes where byte i
# is (i * 7 + i / 251) & 255, data/noise.bin is 50000 bytes from the
# generator s = s * 1103515245 + 12345 (32 bits, s starting at 1) taking
# (s >> 16) & 255, store/plain.txt holds 3000 lines "line N".
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir -p data/empty store
printf 'Hello from inside an archive.\n' > hello.txt
perl -e 'print pack("C*", map { ($_ * 7 + int($_ / 251)) & 255 } 0 .. 69999)' > data/bytes.bin
perl -e '$s = 1; for (1 .. 50000) { $s = ($s * 1103515245 + 12345) % 4294967296; print chr(($s >> 16) & 255) }' > data/noise.bin
for i in $(seq 0 2999); do echo "line $i"; done > store/plain.txt
touch -d "2021-03-04 05:06:08 UTC" hello.txt data/bytes.bin data/noise.bin store/plain.txt data/empty data store
export TZ=UTC
rm -f "$here/made.zip" "$here/made_crypt.zip"
zip -q -D "$here/made.zip" hello.txt data/bytes.bin data/noise.bin
zip -q "$here/made.zip" data/ data/empty/
zip -q -D -0 "$here/made.zip" store/plain.txt
zip -q -D -P "zelvane pw" "$here/made_crypt.zip" hello.txt data/bytes.bin data/noise.bin
zip -q -D -0 -P "zelvane pw" "$here/made_crypt.zip" store/plain.txt
