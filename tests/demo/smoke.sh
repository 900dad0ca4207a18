#!/usr/bin/env bash
# The demo as scripts/run starts it, on the suite's build folder: the real
# tarnel's window comes up, SIGTERM to tarnel and Ctrl-C take the server and
# the service down with it, after a SIGKILL of the script the next start
# clears what was left, and a start while one runs replaces it. Needs the X
# server of the suite (DISPLAY).
#
#   smoke.sh SOURCE_DIR BUILD_DIR
set -uo pipefail

ROOT=$1
BUILD=$2
DEMO=$BUILD/demo
TITLE="Tarnel v1.857"
SHOTS=$BUILD/gui-artifacts
LOG=$(mktemp -d)
trap 'rm -rf "$LOG"' EXIT
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# Alive and not a zombie waiting for its parent.
alive() {
    [ -n "$1" ] && [ -e "/proc/$1" ] && [ "$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -d' ' -f1)" != "Z" ]
}

pid_of() {
    cat "$DEMO/pids/$1.pid" 2>/dev/null
}

# Polls `$@` every 0.1 s for up to $1 seconds.
wait_for() {
    local seconds=$1
    shift
    local deadline=$((SECONDS + seconds))
    until "$@"; do
        [ $SECONDS -lt $deadline ] || return 1
        sleep 0.1
    done
}

window_shown() {
    xwininfo -name "$TITLE" >/dev/null 2>&1
}

# The window is up, or the script ended without it.
window_or_end() {
    window_shown || ! alive "$demo"
}

port_refused() {
    ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

# Starts scripts/demo in the background; $demo is its pid, $started the
# time it was started.
start_demo() {
    "$ROOT/scripts/demo" "$BUILD" >"$LOG/$1.txt" 2>&1 &
    demo=$!
    started=$SECONDS
}

# ---- No display: it says so and stops -----------------------------------------
if out=$(env -u DISPLAY "$ROOT/scripts/demo" "$BUILD" 2>&1); then
    fail "without a display the demo should not start"
fi
grep -q "no display" <<<"$out" || fail "without a display it should say so, it said: $out"

# ---- The window, and SIGTERM to tarnel ---------------------------------------------
start_demo first
if ! wait_for 30 window_or_end || ! window_shown; then
    fail "no window \"$TITLE\" within 30 s"
    cat "$LOG/first.txt"
    kill -TERM "$demo" 2>/dev/null
    wait "$demo"
    exit 1
fi
echo "window \"$TITLE\" after $((SECONDS - started)) s"
mkdir -p "$SHOTS"
xwd -root -silent >"$SHOTS/demo-smoke-login.xwd" || fail "xwd could not take the screenshot"
convert "xwd:$SHOTS/demo-smoke-login.xwd" "$SHOTS/demo-smoke-login.png" 2>/dev/null ||
    fail "the screenshot could not be converted"
port=$(sed -n 's|^login_url=http://127.0.0.1:\([0-9]*\)/.*|\1|p' "$DEMO/parametros.ini")
server=$(pid_of server)
service=$(pid_of uploadsvc)
tarnel=$(pid_of program)
alive "$server" || fail "the server is not running"
alive "$service" || fail "the upload service is not running"
grep -q "demo" "$DEMO/parametros.ini" || fail "parametros.ini does not name the demo login"
grep -q "user \"demo\", password \"demo\"" "$LOG/first.txt" || fail "user and password not printed"
grep -q "$DEMO/datos" "$LOG/first.txt" || fail "the demo folder is not printed"
if grep -v "127.0.0.1:$port/" "$DEMO/parametros.ini" | grep -q "://"; then
    fail "an address of parametros.ini is not on the demo server"
fi

kill -TERM "$tarnel"
wait_for 25 eval '! alive "$demo"' || fail "the script did not end after tarnel's SIGTERM"
wait "$demo"
code=$?
[ "$code" -eq 143 ] || fail "the script should end with tarnel's 143, it ended with $code"
alive "$server" && fail "the server outlived the demo"
alive "$service" && fail "the upload service outlived the demo"
[ -n "$port" ] && port_refused "$port" || fail "port $port still answers"
grep -q "packages received by the server" "$LOG/first.txt" || fail "where the packages are is not said"

# ---- Ctrl-C: SIGINT to the script's process group, as a terminal sends it ----------
# Started as from a terminal: SIGINT not ignored, a process group of its own.
python3 -c 'import os, signal, sys
signal.signal(signal.SIGINT, signal.SIG_DFL)
os.setsid()
os.execvp(sys.argv[1], sys.argv[1:])' "$ROOT/scripts/demo" "$BUILD" >"$LOG/ctrl-c.txt" 2>&1 &
demo=$!
wait_for 30 window_or_end && window_shown || fail "no window for the Ctrl-C start"
server=$(pid_of server)
service=$(pid_of uploadsvc)
tarnel=$(pid_of program)
kill -INT -- "-$demo"
wait_for 25 eval '! alive "$demo"' || fail "the script did not end on Ctrl-C"
wait "$demo"
code=$?
[ "$code" -eq 130 ] || fail "after Ctrl-C the script should end with 130, it ended with $code"
for pid in "$server" "$service" "$tarnel"; do
    alive "$pid" && fail "process $pid outlived Ctrl-C"
done

# ---- SIGKILL of the script: the next start clears what was left ------------------
start_demo second
wait_for 30 window_or_end && window_shown || fail "no window on the second start"
tarnel=$(pid_of program)
service=$(pid_of uploadsvc)
kill -KILL "$demo"
wait "$demo" 2>/dev/null
# tarnel and the service are orphans now (the server follows its parent).
alive "$tarnel" || fail "tarnel should have outlived the killed script"
alive "$service" || fail "the service should have outlived the killed script"

# The earlier window stays up until the third start stops its tarnel.
new_window() {
    local now
    now=$(pid_of program)
    [ -n "$now" ] && [ "$now" != "$tarnel" ] && window_shown || ! alive "$demo"
}
start_demo third
wait_for 30 new_window && window_shown || fail "no window on the third start"
alive "$tarnel" && fail "the third start left the earlier tarnel running"
alive "$service" && fail "the third start left the earlier service running"
[ "$(xwininfo -root -tree | grep -c "\"$TITLE\"")" -eq 1 ] || fail "more than one window \"$TITLE\""
# ---- A start while one runs: the running one ends first, with its programs -------
earlier=$demo
server=$(pid_of server)
service=$(pid_of uploadsvc)
tarnel=$(pid_of program)
start_demo fourth
wait_for 30 new_window && window_shown || fail "no window on the fourth start"
wait "$earlier"
code=$?
[ "$code" -eq 143 ] || fail "the replaced demo should end with 143, it ended with $code"
for pid in "$server" "$service" "$tarnel"; do
    alive "$pid" && fail "process $pid of the replaced demo still runs"
done
alive "$(pid_of server)" || fail "the fourth start has no server"
alive "$(pid_of uploadsvc)" || fail "the fourth start has no service"

# ---- SIGTERM to the script itself ----------------------------------------------------
server=$(pid_of server)
service=$(pid_of uploadsvc)
tarnel=$(pid_of program)
kill -TERM "$demo"
wait_for 25 eval '! alive "$demo"' || fail "the script did not end on its own SIGTERM"
wait "$demo"
for pid in "$server" "$service" "$tarnel"; do
    alive "$pid" && fail "process $pid outlived the script's SIGTERM"
done

[ "$failures" -eq 0 ] || exit 1
echo "demo smoke test passed"
