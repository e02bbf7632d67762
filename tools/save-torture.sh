#!/usr/bin/env bash
# Attacks the save the way a player's machine can: SIGKILLs at random moments of a running game, and
# damaged save files. Prints what was lost or moved aside; exits 1 if a committed value was lost or the
# game crashed. Usage: bash tools/save-torture.sh [courier] [kills] [damaged]
set -uo pipefail
cd "$(dirname "$0")/.."
exe=${1:-build/debug/app/courier}
kills=${2:-300}
damaged=${3:-200}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0

# Kills: before each run one value is committed with `prefs set`; every value committed so far must
# survive, the store must never be moved aside, and the day's login and its count go together.
data="$work/kills"
lost=0 aside=0 torn=0
for i in $(seq 1 "$kills"); do
  "$exe" --data-dir "$data" prefs set "Kill$i" int "$i" >/dev/null 2>&1 || { echo "prefs set $i failed"; fail=1; }
  "$exe" --headless --fast --seconds 600 --data-dir "$data" >/dev/null 2>&1 &
  pid=$!
  sleep "0.$(printf '%03d' $((RANDOM % 1000)))"
  kill -9 "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  list=$("$exe" --data-dir "$data" prefs list 2>/dev/null)
  have=$(grep -c '^Kill[0-9]*	int' <<<"$list")
  [ "$have" -eq "$i" ] || { lost=$((lost + i - have)); }
  if grep -q '^LastLogInDate' <<<"$list"; then
    grep -q '^TotalLogIn	int	[1-9]' <<<"$list" || torn=$((torn + 1))
  fi
  ls "$data" | grep -q broken && aside=$((aside + 1))
done
echo "kills: $kills, committed values lost: $lost, stores moved aside: $aside, login date without its count: $torn"
[ "$lost" -eq 0 ] && [ "$aside" -eq 0 ] && [ "$torn" -eq 0 ] || fail=1

# Damaged files: a good save, then random bytes overwritten, cut short, or SQL added that runs on writes.
good="$work/good"
"$exe" --headless --fast --seconds 20 --data-dir "$good" >/dev/null 2>&1
"$exe" --data-dir "$good" prefs set TotalCash int 1234 >/dev/null 2>&1
size=$(stat -c %s "$good/prefs.db")
crashed=0 movedAside=0 opened=0
for i in $(seq 1 "$damaged"); do
  d="$work/damaged$i"
  mkdir -p "$d" && cp "$good/prefs.db" "$d/prefs.db"
  case $((i % 4)) in
    0) head -c $((RANDOM % size)) "$good/prefs.db" >"$d/prefs.db" ;;
    1|2) for _ in 1 2 3 4; do
         printf "\\x$(printf %02x $((RANDOM % 256)))" |
           dd of="$d/prefs.db" bs=1 seek=$(((RANDOM * 32768 + RANDOM) % size)) conv=notrunc status=none
       done ;;
    3) python3 -c "import sqlite3,sys; c=sqlite3.connect(sys.argv[1]); c.execute('CREATE TRIGGER t AFTER UPDATE ON prefs BEGIN DELETE FROM prefs; END'); c.commit()" "$d/prefs.db" ;;
  esac
  "$exe" --headless --fast --seconds 5 --data-dir "$d" >/dev/null 2>"$d/err"
  rc=$?
  if [ "$rc" -ge 128 ] || grep -q "Sanitizer" "$d/err"; then crashed=$((crashed + 1)); fi
  if ls "$d" | grep -q broken; then movedAside=$((movedAside + 1)); else opened=$((opened + 1)); fi
done
echo "damaged saves: $damaged, crashes or sanitizer reports: $crashed, moved aside: $movedAside, opened as they were: $opened"
[ "$crashed" -eq 0 ] || fail=1
exit $fail
