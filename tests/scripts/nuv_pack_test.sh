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
set -euo pipefail
mode=$1 build=$2
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$build/scratch-nuv-pack-$mode
rm -rf "$work" && mkdir -p "$work"
config=$work/app.conf
printf 'mainclass demo.Hello\n' > "$config"
if [ "$mode" != archive ] && [ "$mode" != signed ]; then
  if [ -z "${NUV_REAL_JVM:-}" ] || [ ! -f "$NUV_REAL_JVM" ]; then
    echo "real VM absent: NUV_REAL_JVM names no jvm.dll"; exit 0
  fi
  echo "jvmdll $(winepath -w "$NUV_REAL_JVM")" >> "$config"
fi
app=demo
if [ "$mode" = realvm-support ]; then
  app=packedsupport
  printf 'mainclass packed.Main\n' > "$config.main"
  grep -v '^mainclass' "$config" >> "$config.main" || true
  mv "$config.main" "$config"
fi
splash=()
if [ "$mode" = realvm-support ]; then
  # An 8 x 8 24-bit bitmap file.
  python3 -c 'import struct,sys; rows=(b"\x40\x80\xc0"*8)*8; sys.stdout.buffer.write(b"BM"+struct.pack("<IHHI",54+len(rows),0,0,54)+struct.pack("<IiiHHIIiiII",40,8,8,1,24,0,len(rows),2835,2835,0,0)+rows)' > "$work/splash.bmp"
  splash=(--splash "$work/splash.bmp")
fi
pack() { java -jar "$build/nuvpack.jar" build --jar "$build/java-apps/$app.jar" --config "$config" "${splash[@]}" "$@" -o "$work/app.exe"; }
pack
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
  (cd "$work" && wine "$build/bin/box_watch.exe" "$@" > output.txt 2>&1) || status=$?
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
esac
echo "nuv-pack $mode: ok"
