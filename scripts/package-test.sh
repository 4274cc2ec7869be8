#!/usr/bin/env bash
# Checks the Debian package on this machine the way a user meets it: builds
# it (scripts/package.sh, reusing the build tree), installs it with apt, starts
# the installed program offscreen as an ordinary user made for the test until
# the account-set window has the user's own account-set list open, and quits;
# checks that the user's folder was seeded and the installed files are
# untouched; installs the same package again and checks that the user's files
# are still there unchanged; removes it and checks that nothing it installed
# is left. Needs root (apt-get, useradd); without root it skips.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

if [ "$(id -u)" -ne 0 ]; then
  echo "package test SKIPPED: installing the package and making a test user need root (run scripts/package-test.sh as root)"
  exit 0
fi
if dpkg-query -W -f='${Status}' orvane 2>/dev/null | grep -q "install ok installed"; then
  echo "package test SKIPPED: orvane is installed on this machine already, and the test would remove it"
  exit 0
fi

fail() { echo "package test FAILED: $*" >&2; exit 1; }

deb="$("$root/scripts/package.sh" | tail -1)"
[ -f "$deb" ] || fail "no package was built"
echo "package test: $deb"

user="orvtest$$"
work="$(mktemp -d)"
pid=""
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill -KILL "$pid" 2>/dev/null || true; fi
  if id "$user" >/dev/null 2>&1; then userdel -r "$user" >/dev/null 2>&1 || true; fi
  if dpkg-query -W -f='${Status}' orvane 2>/dev/null | grep -q "install ok installed"; then
    DEBIAN_FRONTEND=noninteractive apt-get remove -y -q orvane >/dev/null 2>&1 || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
export DEBIAN_FRONTEND=noninteractive

# The package's own description of itself.
dpkg-deb --field "$deb" Depends >"$work/depends"
for dep in libqt6widgets6 libfbclient2 firebird3.0-server-core fonts-noto-cjk qt6-translations-l10n libcups2; do
  grep -q "$dep" "$work/depends" || fail "Depends lacks $dep: $(cat "$work/depends")"
done

apt-get install -y -q "$deb" >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt-get install"; }
version="$(dpkg-query -W -f='${Version}' orvane)"
/usr/bin/orvane --version | grep -qF " $version" || fail "orvane --version does not print $version"
for f in /usr/share/applications/orvane.desktop /usr/share/icons/hicolor/scalable/apps/orvane.svg \
         /usr/share/icons/hicolor/48x48/apps/orvane.png /usr/lib/orvane/defzt/dymb.mdb /usr/lib/orvane/data/main.mdb; do
  [ -f "$f" ] || fail "$f is not installed"
done
grep -qx "Categories=Office;" /usr/share/applications/orvane.desktop || fail "the menu entry is not in Office"
dpkg -L orvane | sort >"$work/installed"
installed_files() { find /usr/lib/orvane | sort; }
installed_files >"$work/program-before"

useradd -m -s /bin/sh "$user"
home="$(getent passwd "$user" | cut -d: -f6)"
folder="$home/.local/share/Orvane"

# Starts the installed program as the user, waits until it has the user's
# account-set list open (the account-set window is up and has filled its
# list), then ends it.
run_as_user() {
  setpriv --reuid="$user" --regid="$user" --init-groups \
    env -i HOME="$home" USER="$user" PATH=/usr/bin:/bin LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen \
    /usr/bin/orvane >"$work/run.log" 2>&1 &
  pid=$!
  local reached=""
  for _ in $(seq 1 300); do
    kill -0 "$pid" 2>/dev/null || break
    if ls -l "/proc/$pid/fd" 2>/dev/null | grep -qF "$folder/data/main.mdb"; then reached=1; break; fi
    sleep 0.2
  done
  if [ -z "$reached" ]; then cat "$work/run.log" >&2; fail "the program did not reach the account-set window"; fi
  sleep 0.5
  kill -0 "$pid" 2>/dev/null || { cat "$work/run.log" >&2; fail "the program ended at the account-set window"; }
  kill -TERM "$pid"
  for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=""
}

run_as_user
[ -f "$folder/data/main.mdb" ] || fail "the user's account-set list was not seeded"
[ "$(stat -c %U "$folder/data/main.mdb")" = "$user" ] || fail "the seeded list does not belong to the user"
[ -d "$folder/set" ] || fail "the user's settings folder was not made"
grep -qF "$folder" "$folder/set/Log.txt" || fail "the log does not name the folder in use"
dpkg --verify orvane >"$work/verify" || true
[ ! -s "$work/verify" ] || fail "installed files changed: $(cat "$work/verify")"
installed_files >"$work/program-after"
cmp -s "$work/program-before" "$work/program-after" || fail "files appeared in /usr/lib/orvane: $(diff "$work/program-before" "$work/program-after")"

# The user's files survive installing the package again.
user_files() { (cd "$folder" && find data set -type f -print0 | sort -z | xargs -0 sha256sum); }
user_files >"$work/user-before"
apt-get install -y -q --reinstall "$deb" >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "reinstalling"; }
user_files >"$work/user-after"
cmp -s "$work/user-before" "$work/user-after" || fail "reinstalling changed the user's files"
run_as_user
grep -c "数据文件夹" "$folder/set/Log.txt" | grep -qx 2 || fail "the second start did not use the same folder"

# Removal takes away what was installed, and only that.
apt-get remove -y -q orvane >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "removing"; }
left=""
while read -r path; do
  case "$path" in /usr/lib/orvane*|/usr/share/applications/orvane.desktop|*/apps/orvane.*|/usr/bin/orvane|/usr/share/doc/orvane*) ;; *) continue ;; esac
  if [ -e "$path" ] || [ -L "$path" ]; then left="$left $path"; fi
done <"$work/installed"
[ -z "$left" ] || fail "left after removal:$left"
[ -f "$folder/data/main.mdb" ] || fail "removal took the user's files"
echo "package test passed: installed, seeded $folder as $user, kept it over a reinstall, removed cleanly"
