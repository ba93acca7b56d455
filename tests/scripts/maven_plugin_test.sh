#!/usr/bin/env bash
# The Maven plugin and the sample project tests/maven/greeter, offline, with a local repository of
# links into Debian's (never written there, nor into ~/.m2):
#   maven_plugin_test.sh install BUILD    installs the parent, nuv-support and nuv-maven-plugin from the
#                                         build folder into BUILD/maven-repo, made anew
#   maven_plugin_test.sh package BUILD    mvn install of the sample: inspect shows the pom's configuration and
#                                         version information, the program is installed beside the JAR, the
#                                         JAR leaves the support classes out
#   maven_plugin_test.sh refusals BUILD   configuration mistakes fail the build with nuvpack's one-line message
#                                         and the parameter, and write no program
#   maven_plugin_test.sh skip BUILD       -Dnuv.skip writes no program
#   maven_plugin_test.sh realvm BUILD     the program of "package" starts on the real VM (NUV_REAL_JVM)
set -euo pipefail
mode=$1 build=$2
root=$(cd "$(dirname "$0")/../.." && pwd)
repo=$build/maven-repo
mvn=(mvn -B -o -Dstyle.color=never -Dmaven.repo.local="$repo")
program=target/greeter-2.5.1-SNAPSHOT.exe

# Debian's repository stays as it was: a write through one of the links would show here.
debian_untouched() {
  local changed
  changed=$(find /usr/share/maven-repo -newer "$1" -print -quit)
  [ -z "$changed" ] || { echo "Debian's Maven repository was written: $changed"; exit 1; }
}

# A fresh copy of the sample in BUILD/scratch-maven-MODE/greeter, the current folder from then on.
sample() {
  work=$build/scratch-maven-$mode
  rm -rf "$work" && mkdir -p "$work" && cp -r "$root/tests/maven/greeter" "$work/" && cd "$work/greeter"
}

case $mode in
install)
  rm -rf "$repo" && mkdir -p "$repo" && cp -as /usr/share/maven-repo/. "$repo/"
  # Maven's output of an earlier run: Debian has no clean plugin.
  rm -rf "$build/maven"
  touch "$repo.stamp"
  "${mvn[@]}" -f "$root/java/maven/pom.xml" install -Dnuv.build="$build" > "$build/maven-install.txt" 2>&1 ||
    { cat "$build/maven-install.txt"; exit 1; }
  grep '^\[INFO\] Installing' "$build/maven-install.txt"
  debian_untouched "$repo.stamp"
  # The support classes are nuvpack's own, byte for byte.
  diff <(cd "$build/java/nuvpack/resources/support" && find com -name '*.class' | sort | xargs sha256sum) \
       <(mkdir -p "$build/maven-support" && cd "$build/maven-support" && rm -rf com &&
         unzip -q "$repo/com/kestovan/nuv/nuv-support/1.0.0/nuv-support-1.0.0.jar" 'com/*' &&
         find com -name '*.class' | sort | xargs sha256sum)
  ;;
package)
  sample
  touch "$work/stamp"
  "${mvn[@]}" install > maven.txt 2>&1 || { cat maven.txt; exit 1; }
  grep '^\[INFO\] nuvpack: wrote' maven.txt
  debian_untouched "$work/stamp"
  java -jar "$build/nuvpack.jar" inspect "$program" | tee inspect.txt
  for line in 'mainclass com.example.greeter.Greeter' 'option -Xmx64m' 'property greeter.greeting=Good morning' \
              'jvmdll runtime\bin\client\jvm.dll' 'FileVersion: 2.5.1' 'ProductVersion: 2.5.1' \
              'ProductName: Greeter' 'CompanyName: Example Works' 'FileDescription: Greets from a splash and a tray icon.' \
              'LegalCopyright: Copyright 2026 Example Works' '(fixed) FileVersion: 2.5.1.0'; do
    grep -qxF "    $line" inspect.txt || { echo "inspect shows no line: $line"; exit 1; }
  done
  grep -q '^    icon 1, .*: 32x32 32-bit$' inspect.txt
  grep -q '^    icon 7, .*: 32x32 32-bit, 16x16 32-bit$' inspect.txt
  grep -q '^    bitmap 100, .*: 160x80, 24-bit$' inspect.txt
  # Attached with type exe, so install carries it.
  cmp "$program" "$repo/com/example/greeter/2.5.1-SNAPSHOT/greeter-2.5.1-SNAPSHOT.exe"
  ! unzip -Z1 target/greeter-2.5.1-SNAPSHOT.jar | grep "^com/kestovan/" || exit 1
  ;;
refusals)
  # A change to the sample's pom, the goals, and the line the build fails with after "on project greeter: ".
  cases=(
    's|windows/app.ico|windows/missing.ico|' package
    "nuvpack: --icon $build/scratch-maven-refusals/greeter/src/main/windows/missing.ico: no such file (parameter icon)"
    's|<options>|<minjre>eight</minjre><options>|' package
    'nuvpack: minjre "eight" (--minjre eight) is not a version such as 1.8 or 11 (parameter minjre)'
    's|windows/tray.ico|windows/splash.png|' package
    "nuvpack: --tray-icon 7=$build/scratch-maven-refusals/greeter/src/main/windows/splash.png is not an icon file (.ico): no icon file header (parameter trayIcons)"
    's|<options>|<arch>arm64</arch><options>|' package
    'nuvpack: --arch arm64: nuvpack packs a launcher for x86 (32-bit Java) or x64 (64-bit Java) (parameter arch)'
    '' com.kestovan.nuv:nuv-maven-plugin:1.0.0:build
    'nuv: no JAR to pack: give the parameter jars, or run nuv:build in the package phase of a project whose packaging makes a JAR'
  )
  for ((i = 0; i < ${#cases[@]}; i += 3)); do
    sample
    [ -z "${cases[i]}" ] || sed -i "${cases[i]}" pom.xml
    if "${mvn[@]}" "${cases[i + 1]}" > maven.txt 2>&1; then cat maven.txt; echo "built despite: ${cases[i]}"; exit 1; fi
    grep -F "on project greeter: ${cases[i + 2]} -> [Help 1]" maven.txt || { cat maven.txt; exit 1; }
    ! grep "^[[:space:]]*at " maven.txt || exit 1
    [ ! -e "$program" ] || { echo "$program written despite: ${cases[i]}"; exit 1; }
  done
  ;;
skip)
  sample
  "${mvn[@]}" package -Dnuv.skip > maven.txt 2>&1 || { cat maven.txt; exit 1; }
  grep '^\[INFO\] nuv: skipped$' maven.txt
  [ -f target/greeter-2.5.1-SNAPSHOT.jar ]
  [ -z "$(find target -name '*.exe')" ] || { echo "a program was written"; exit 1; }
  ;;
realvm)
  if [ -z "${NUV_REAL_JVM:-}" ] || [ ! -f "$NUV_REAL_JVM" ]; then
    echo "real VM absent: NUV_REAL_JVM names no jvm.dll"; exit 0
  fi
  work=$build/scratch-maven-realvm
  rm -rf "$work" && mkdir -p "$work/runtime/bin/client"
  cp "$build/scratch-maven-package/greeter/$program" "$work/Greeter.exe"
  cp "$NUV_REAL_JVM" "$work/runtime/bin/client/jvm.dll"
  cd "$work"
  # A message box is closed and fails the test with its text (tests/scripts/box_watch.cpp); a hang is bounded.
  timeout 60 wine "$build/bin/box_watch.exe" Greeter.exe Ada > output.txt 2>&1 ||
    { cat output.txt; echo "Greeter.exe failed or hung"; exit 1; }
  tr -d '\r' < output.txt | tee output-unix.txt
  diff <(printf '%s\n' 'splash: shown' 'tray icon: shown' 'Good morning, Ada') output-unix.txt
  ;;
esac
echo "maven-plugin $mode: ok"
