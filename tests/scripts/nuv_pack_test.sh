#!/usr/bin/env bash
# An application file built by nuvpack.jar from the demo JAR:
#   nuv_pack_test.sh archive BUILD        unzip and java.util.zip read every entry, the comment ends in CR LF
#   nuv_pack_test.sh realvm BUILD         it starts on the real VM (NUV_REAL_JVM) and prints its arguments
#   nuv_pack_test.sh signed BUILD         signed with a certificate made here, after a first signing measured the
#                                         signature and the program was built again with room for it: the signature
#                                         verifies, unzip, java.util.zip and java -cp (HotSpot) read it
#   nuv_pack_test.sh realvm-signed BUILD  signed so, it starts on the real VM
#   nuv_pack_test.sh realvm-signed-bare BUILD  signed without room made for the signature, it starts there too
#   nuv_pack_test.sh realvm-support BUILD an application without the support classes loads the ones nuvpack added
#                                         and finds the splash packed with it
#   nuv_pack_test.sh merged BUILD         merged from the JARs of tests/java/merged as real libraries come (one signed
#                                         with jarsigner, one multi-release with a module descriptor and ZIP64 records,
#                                         each with a services file, licences and notices), it runs on HotSpot (java -cp)
#   nuv_pack_test.sh realvm-merged BUILD  the same program starts on the real VM
#   nuv_pack_test.sh realvm-console BUILD a command-line tool packed with --console behaves in a script as java
#                                         does on HotSpot: the same output, error and exit status
#                                         for the same input through pipes
# A mode ending in -x64 (archive-x64, signed-x64, merged-x64, realvm-x64, realvm-support-x64) builds the
# program with --arch x64; it starts on the real 64-bit VM (NUV_REAL_JVM64) in the 64-bit prefix.
set -euo pipefail
mode=$1 build=$2
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$build/scratch-nuv-pack-$mode
arch=x86
real_jvm=${NUV_REAL_JVM:-} jvm_variable=NUV_REAL_JVM prefix=()
case $mode in *-x64)
  arch=x64 mode=${mode%-x64}
  real_jvm=${NUV_REAL_JVM64:-} jvm_variable=NUV_REAL_JVM64
  prefix=(env WINEPREFIX="${NUV_WINEPREFIX64:-}" WINEARCH=win64)
  ;;
esac
rm -rf "$work" && mkdir -p "$work"
config=$work/app.conf
printf 'mainclass demo.Hello\n' > "$config"
case $mode in realvm*)
  if [ -z "$real_jvm" ] || [ ! -f "$real_jvm" ]; then
    echo "real VM absent: $jvm_variable names no jvm.dll"; exit 0
  fi
  echo "jvmdll $(winepath -w "$real_jvm")" >> "$config"
  ;;
esac
app=demo
if [ "$mode" = realvm-console ]; then
  app=cli
  sed -i 's/^mainclass .*/mainclass cli.Main/' "$config"
fi
console=()
[ "$mode" = realvm-console ] && console=(--console)
if [ "$mode" = realvm-support ]; then
  app=packedsupport
  printf 'mainclass packed.Main\n' > "$config.main"
  grep -v '^mainclass' "$config" >> "$config.main" || true
  mv "$config.main" "$config"
fi
jars=(--jar "$build/java-apps/$app.jar")
case $mode in *merged)
  # The main class comes from the first JAR's manifest.
  grep -v '^mainclass' "$config" > "$config.rest" || true
  mv "$config.rest" "$config"
  src=$root/tests/java/merged out=$work/jars
  mkdir -p "$out/classes" "$out/classes9"
  javac --release 8 -nowarn -d "$out/classes" $(find "$src/app" "$src/signed" "$src/release" -name '*.java')
  javac --release 9 -nowarn -d "$out/classes9" "$src/release9/module-info.java" "$src/release9/release/Where.java"
  jar --create --file "$out/app.jar" --main-class merged.Main -C "$out/classes" merged -C "$src/app" META-INF
  jar --create --file "$out/signed.jar" -C "$out/classes" signed -C "$src/signed" META-INF
  jar --create --file "$out/release.jar" -C "$out/classes" release -C "$src/release" META-INF --release 9 -C "$out/classes9" .
  # Written again with ZIP64 records, as some real libraries come.
  (mkdir "$out/release" && cd "$out/release" && unzip -q ../release.jar && rm ../release.jar && zip -q -r -fz ../release.jar .)
  keytool -genkeypair -keystore "$out/keys.p12" -storetype PKCS12 -storepass nuvtest -keypass nuvtest -alias library \
    -keyalg RSA -keysize 2048 -dname CN=nuv-test-library -validity 2 2>/dev/null
  jarsigner -keystore "$out/keys.p12" -storepass nuvtest "$out/signed.jar" library >/dev/null
  jarsigner -verify "$out/signed.jar" | grep -q '^jar verified'
  jars=(--jar "$out/app.jar" --jar "$out/signed.jar" --jar "$out/release.jar")
  ;;
esac
splash=()
if [ "$mode" = realvm-support ]; then
  # An 8 x 8 24-bit bitmap file.
  python3 -c 'import struct,sys; rows=(b"\x40\x80\xc0"*8)*8; sys.stdout.buffer.write(b"BM"+struct.pack("<IHHI",54+len(rows),0,0,54)+struct.pack("<IiiHHIIiiII",40,8,8,1,24,0,len(rows),2835,2835,0,0)+rows)' > "$work/splash.bmp"
  splash=(--splash "$work/splash.bmp")
fi
pack() { java -jar "$build/nuvpack.jar" build --arch "$arch" "${jars[@]}" --config "$config" "${splash[@]}" "${console[@]}" "$@" -o "$work/app.exe"; }
pack 2> "$work/pack.txt" || { cat "$work/pack.txt"; exit 1; }
cat "$work/pack.txt"
case $mode in *signed*)
  sign() { osslsigncode sign -certs cert.pem -key key.pem -n demo -in "$1" -out "$2" >/dev/null; }
  (cd "$work" &&
   openssl req -x509 -newkey rsa:2048 -nodes -keyout key.pem -out cert.pem -days 2 -subj "/CN=nuv test signer" 2>/dev/null &&
   sign app.exe measure.exe)
  [ "$mode" = realvm-signed-bare ] || pack --signature-like "$work/measure.exe"
  (cd "$work" && sign app.exe signed.exe &&
   osslsigncode verify -CAfile cert.pem -in signed.exe >/dev/null && mv signed.exe app.exe)
  ;;
esac

# Runs the program in its folder, its output in output.txt and shown; a message box it shows
# is dismissed and fails the test with the box's text.
run() {
  local status=0
  (cd "$work" && "${prefix[@]}" wine "$build/bin/box_watch.exe" "$@" > output.txt 2>&1) || status=$?
  cat "$work/output.txt"
  [ "$status" = 0 ] || { echo "$1 failed with exit code $status"; exit 1; }
}

case $mode in
archive)
  unzip -tq "$work/app.exe"
  # The demo's entries, then the support classes nuvpack adds.
  diff <(unzip -Z1 "$build/java-apps/demo.jar") <(unzip -Z1 "$work/app.exe" | grep -v '^com/kestovan/nuv/')
  java "$root/tests/scripts/ListEntries.java" "$work/app.exe" > "$work/entries.txt"
  diff <(unzip -Z1 "$work/app.exe") "$work/entries.txt"
  # The comment is the file's tail: its last line ends in CR LF too.
  [ "$(tail -c 2 "$work/app.exe" | od -An -tx1 | tr -d ' ')" = 0d0a ]
  java -jar "$build/nuvpack.jar" inspect "$work/app.exe" | grep -q "^machine: $arch, "
  ;;
signed)
  unzip -tq "$work/app.exe"
  java "$root/tests/scripts/ListEntries.java" "$work/app.exe" > "$work/entries.txt"
  diff <(unzip -Z1 "$work/app.exe") "$work/entries.txt"
  java -cp "$work/app.exe" demo.Hello "Ada Lovelace" > "$work/output.txt"
  grep -qx 'Hello from nuv, 1 argument(s)' "$work/output.txt"
  java -jar "$build/nuvpack.jar" inspect "$work/app.exe" | tee "$work/inspect.txt" | grep -q 'the archive comment reaches the end of the file'
  ;;
realvm|realvm-signed|realvm-signed-bare)
  run app.exe "Ada Lovelace" 1815
  grep -qx 'Hello from nuv, 2 argument(s)' <(tr -d '\r' < "$work/output.txt")
  grep -qx '  \[Ada Lovelace\]' <(tr -d '\r' < "$work/output.txt")
  ;;
realvm-support)
  run app.exe
  grep -qx 'support class com.kestovan.nuv.SplashScreen initialised' <(tr -d '\r' < "$work/output.txt")
  grep -qx 'splash shown' <(tr -d '\r' < "$work/output.txt")
  ;;
realvm-console)
  java -jar "$build/nuvpack.jar" inspect "$work/app.exe" | grep -q '^subsystem: console'
  # Each way to end, through pipes as a script has them; lines compared without their CR.
  for how in "" "exit 5" "throw" "thread"; do
    status=0; printf 'one\ntwo words\n' | java -cp "$build/java-apps/cli.jar" cli.Main $how > "$work/java.out" 2> "$work/java.err" || status=$?
    echo "java -jar cli.jar $how: status $status" > "$work/java.txt"
    status=0; printf 'one\ntwo words\n' | (cd "$work" && wine app.exe $how) 2> "$work/tool.err" | tr -d '\r' > "$work/tool.out" || status=$?
    echo "java -jar cli.jar $how: status $status" > "$work/tool.txt"
    diff "$work/java.txt" "$work/tool.txt"
    diff "$work/java.out" "$work/tool.out"
    # A stack trace's lines differ from one VM to the other: the first line of each, then the rest.
    diff <(head -n 1 "$work/java.err") <(tr -d '\r' < "$work/tool.err" | head -n 1)
  done
  status=0; (cd "$work" && wine app.exe exit 5 < /dev/null > /dev/null 2>&1) || status=$?
  [ "$status" = 5 ]
  ;;
merged|realvm-merged)
  grep -q "^nuvpack: warning: --jar $out/signed.jar is signed" "$work/pack.txt"
  grep -q "^nuvpack: note: a merged program is no one module, .*: META-INF/versions/9/module-info.class of --jar $out/release.jar$" "$work/pack.txt"
  # A runtime of Java 9 or later takes the multi-release class, the real VM the base one; it has no ServiceLoader.
  if [ "$mode" = merged ]; then
    java -cp "$work/app.exe" merged.Main > "$work/output.txt" 2>&1 || { cat "$work/output.txt"; exit 1; }
    cat "$work/output.txt"
    release=9 loader='service loader: app, signed, release'
  else
    run app.exe
    release=base loader=
  fi
  diff <(printf '%s\n' 'signed library: signed hello' "release: $release" 'provider: app' 'provider: signed' 'provider: release' \
                      ${loader:+"$loader"} "licence: the application's licence") <(tr -d '\r' < "$work/output.txt")
  ;;
esac
echo "nuv-pack $mode: ok"
