#!/usr/bin/env bash
# The README's steps from a JAR to a Windows program: compile against nuv-support.jar, run the JAR
# outside the launcher (no splash), make an icon with ImageMagick, pack with the icon, a splash and a
# runtime beside the program, start it on the real VM (NUV_REAL_JVM): the splash is there.
#   readme_walkthrough_test.sh BUILD
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$build/scratch-readme-walkthrough
rm -rf "$work" && mkdir -p "$work/classes" && cd "$work"

mkdir tools && cp "$build/nuv-support.jar" tools/
javac --release 8 -cp tools/nuv-support.jar -d classes "$here/walkthrough/App.java"
printf 'Main-Class: com.example.App\nClass-Path: tools/nuv-support.jar\n' > manifest.txt
jar --create --file myapp.jar --manifest manifest.txt -C classes .
java -jar myapp.jar > outside.txt
cat outside.txt
grep -qx 'splash: none' outside.txt
grep -qx 'tray available: false' outside.txt

convert -size 256x256 gradient:'#1d4e89-#7fb2e5' app.png
convert app.png -define icon:auto-resize=256,48,32,16 app.ico
convert -size 200x100 xc:'#88aa33' splash.png
if [ -z "${NUV_REAL_JVM:-}" ] || [ ! -f "$NUV_REAL_JVM" ]; then
  echo "real VM absent: NUV_REAL_JVM names no jvm.dll"; exit 0
fi
mkdir -p runtime/bin/client && cp "$NUV_REAL_JVM" runtime/bin/client/jvm.dll
java -jar "$build/nuvpack.jar" build --jar myapp.jar --icon app.ico --splash splash.png \
    --jvmdll 'runtime\bin\client\jvm.dll' --version ProductName="My App" -o MyApp.exe
java -jar "$build/nuvpack.jar" inspect MyApp.exe | grep -q 'icon 1, .*256x256.*48x48.*32x32.*16x16'
# A message box is closed and fails the test with its text (tests/scripts/box_watch.cpp); a hang is bounded.
timeout 60 wine "$build/bin/box_watch.exe" MyApp.exe > inside.txt 2>&1 ||
  { cat inside.txt; echo "MyApp.exe failed or hung"; exit 1; }
tr -d '\r' < inside.txt | tee inside-unix.txt
grep -qx 'splash: shown' inside-unix.txt
grep -qx 'tray available: true' inside-unix.txt
echo "readme walk-through: ok"
