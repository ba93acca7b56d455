#!/usr/bin/env bash
# An application file built by tools/nuv-pack from the demo JAR:
#   nuv_pack_test.sh archive BUILD   unzip and java.util.zip read every entry, the comment ends in CR LF
#   nuv_pack_test.sh realvm BUILD    it starts on the real VM (NUV_REAL_JVM) and prints its arguments
set -euo pipefail
mode=$1 build=$2
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$build/scratch-nuv-pack-$mode
rm -rf "$work" && mkdir -p "$work"
config=$work/app.conf
printf 'mainclass demo.Hello\n' > "$config"
if [ "$mode" = realvm ]; then
  if [ -z "${NUV_REAL_JVM:-}" ] || [ ! -f "$NUV_REAL_JVM" ]; then
    echo "real VM absent: NUV_REAL_JVM names no jvm.dll"; exit 0
  fi
  echo "jvmdll $(winepath -w "$NUV_REAL_JVM")" >> "$config"
fi
"$root/tools/nuv-pack" --launcher "$build/bin/nuv.exe" --jar "$build/java-apps/demo.jar" --config "$config" -o "$work/app.exe"

case $mode in
archive)
  unzip -tq "$work/app.exe"
  [ "$(unzip -Z1 "$work/app.exe")" = "$(unzip -Z1 "$build/java-apps/demo.jar")" ]
  java "$root/tests/scripts/ListEntries.java" "$work/app.exe" > "$work/entries.txt"
  diff <(unzip -Z1 "$build/java-apps/demo.jar") "$work/entries.txt"
  # The comment is the file's tail: its last line ends in CR LF too.
  [ "$(tail -c 2 "$work/app.exe" | od -An -tx1 | tr -d ' ')" = 0d0a ]
  ;;
realvm)
  (cd "$work" && wine app.exe "Ada Lovelace" 1815 > output.txt 2>&1)
  cat "$work/output.txt"
  grep -qx 'Hello from nuv, 2 argument(s)' <(tr -d '\r' < "$work/output.txt")
  grep -qx '  \[Ada Lovelace\]' <(tr -d '\r' < "$work/output.txt")
  ;;
esac
echo "nuv-pack $mode: ok"
