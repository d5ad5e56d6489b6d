# Shared by the scripts that drive the real program's window "Form1" on an X
# display without a window manager. Source it after starting the program;
# it expects pid (the program's process) and fail (reports and exits).
#
# The machine may be busy: every wait polls for what it waits for and gives
# up only after a minute. A window may be listed before it is mapped or while
# Qt replaces it, so a request that fails because the window has gone
# (BadWindow) makes the search start again.

patience=60  # seconds for each wait

# Waits for a mapped window named Form1 and sets window and window_info
# (xwininfo's report). The command given, if any, reads more of the window
# (it finds it in $window); when it fails the search starts again.
wait_for_form1() {
    local deadline=$((SECONDS + patience))
    while :; do
        kill -0 "$pid" 2>/dev/null || fail "$program ended before showing its window"
        window=$(xdotool search --onlyvisible --name '^Form1$' 2>/dev/null | head -n 1) || true
        if [[ -n $window ]] && window_info=$(xwininfo -id "$window" 2>/dev/null) &&
            grep -q 'Map State: IsViewable' <<<"$window_info" && "${@:-true}"; then
            echo "window $window mapped after $SECONDS s"
            return
        fi
        ((SECONDS < deadline)) || fail "no mapped window named Form1 within $patience s"
        sleep 0.2
    done
}

# Gives the window the keyboard focus (there is no window manager to do it),
# presses Alt+C, the close button's access key, and waits for the program to
# end; sets status to its exit code.
close_with_alt_c() {
    timeout "$patience" xdotool windowfocus --sync "$window" || fail "window $window did not take the keyboard focus"
    xdotool key --clearmodifiers alt+c
    local deadline=$((SECONDS + patience))
    while kill -0 "$pid" 2>/dev/null; do
        ((SECONDS < deadline)) || fail "$program still runs $patience s after Alt+C"
        sleep 0.2
    done
    status=0
    wait "$pid" || status=$?
    pid=
}
