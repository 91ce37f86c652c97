# Sourced by the scripts that drive Morvane.exe from outside: the window
# program under wine on a virtual X screen of its own (wine's windows are X
# windows), handled with xdotool. The caller defines fail MESSAGE and calls
# drive_stop when done. Every wait polls, with a wide margin for a busy
# machine.

# drive_start WINE_RUN PREFIX EXE: a private Xvfb; the program is EXE, run
# by WINE_RUN in PREFIX.
drive_start() {
    drive_wine_run=$1 drive_prefix=$2 drive_exe=$3
    drive_dir=$(mktemp -d)
    program_pid='' drive_xvfb=''
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$drive_dir/display" >/dev/null 2>&1 &
    drive_xvfb=$!
    for _ in $(seq 600); do [ -s "$drive_dir/display" ] && break; sleep 0.1; done
    if [ ! -s "$drive_dir/display" ]; then
        fail "Xvfb did not start"
        return 1
    fi
    export DISPLAY=:$(cat "$drive_dir/display")
}

# Ends the program if it still runs, wine's server and the prefix, and Xvfb.
drive_stop() {
    [ -n "${program_pid:-}" ] && kill "$program_pid" 2>/dev/null
    "$drive_wine_run" "$drive_prefix" --remove
    [ -n "${drive_xvfb:-}" ] && kill "$drive_xvfb" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$drive_dir"
}

# The mapped X windows titled exactly NAME, larger than a pixel (the
# taskbar's window has no size).
windows_named() {
    local id
    for id in $(xdotool search --name "^$1\$" 2>/dev/null); do
        xwininfo -id "$id" 2>/dev/null | awk '/Map State: IsViewable/{v=1} /Width:/{w=$2} END{exit !(v && w > 1)}' &&
            echo "$id"
    done
}

# wait_window NAME [NOT_ID]: waits for a window titled NAME (other than
# NOT_ID) and prints its id.
wait_window() {
    local id
    for _ in $(seq 600); do
        for id in $(windows_named "$1"); do
            [ "$id" != "${2:-}" ] && { echo "$id"; return 0; }
        done
        sleep 0.1
    done
    fail "no window '$1' appeared"
    # What wine said, if anything.
    [ -s "$drive_dir/program.log" ] && tail -n 20 "$drive_dir/program.log" >&2
    return 1
}

wait_gone() {
    for _ in $(seq 600); do
        xwininfo -id "$1" 2>/dev/null | grep -q 'IsViewable' || return 0
        sleep 0.1
    done
    fail "window $1 stayed"
}

wait_file() {
    for _ in $(seq 600); do [ -f "$1" ] && return 0; sleep 0.1; done
    fail "$1 was not written"
    return 1
}

key() { xdotool key --delay 60 "$@"; }
type_text() { xdotool type --delay 60 "$1"; }

# run_program FOLDER [ARG...]: starts the program in FOLDER, in the background.
run_program() {
    local folder=$1
    shift
    (cd "$folder" && exec "$drive_wine_run" "$drive_prefix" "$drive_exe" "$@") >"$drive_dir/program.log" 2>&1 &
    program_pid=$!
}

# start_window FOLDER [ARG...]: the program started in FOLDER; sets main to
# its window, which gets the keyboard.
start_window() {
    run_program "$@"
    main=$(wait_window "New Template") || return 1
    # No window manager gives it the keyboard: the driver does.
    xdotool windowfocus --sync "$main"
}

# wait_exit: sets exit_status to the program's, once it has ended.
wait_exit() {
    for _ in $(seq 600); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$program_pid" 2>/dev/null; then
        fail "the program did not end"
        kill "$program_pid"
    fi
    exit_status=0
    wait "$program_pid" || exit_status=$?
    program_pid=''
}
