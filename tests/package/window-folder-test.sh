#!/usr/bin/env bash
# The window program's command line: help, version and mistakes on the
# terminal without a display; started with a folder argument, as file
# managers start it, it works in that folder, and a folder that cannot be
# used gives the error box and no window; started from the menu, it asks for
# the folder first.
# Usage: window-folder-test.sh PROGRAM DRIVER
set -uo pipefail
program=$1 driver=$2
. "$(dirname "$0")/testlib.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
templates=$(dirname "$0")/../../templates
report=$work/report
mkdir -m 0700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime

# Help, version and usage errors: no display needed, nothing else started.
nodisplay=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM)
for option in --help -h; do
    out=$("${nodisplay[@]}" "$program" "$option" 2>"$work/err"); status=$?
    expect_eq "status of $option" "$status" 0
    expect_eq "first line of $option" "$(head -n1 <<<"$out")" "Usage: morvane [OPTION]... [--] [FOLDER]"
    expect_eq "standard error of $option" "$(cat "$work/err")" ""
done
out=$("${nodisplay[@]}" "$program" --version 2>"$work/err"); status=$?
expect_eq "status of --version" "$status" 0
[[ $out =~ ^morvane\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version printed '$out'"
while IFS='|' read -r arguments message; do
    read -ra words <<<"$arguments"
    out=$("${nodisplay[@]}" "$program" "${words[@]}" 2>"$work/err"); status=$?
    expect_eq "status of $arguments" "$status" 2
    expect_eq "standard output of $arguments" "$out" ""
    expect_eq "standard error of $arguments" "$(cat "$work/err")" \
        "$(printf 'morvane: %s\nRun '"'"'morvane --help'"'"' for usage.' "$message")"
done <<'EOT'
--bogus|unknown option '--bogus'
. -x|unknown option '-x'
-style|option '-style' needs a value
EOT
"${nodisplay[@]}" "$program" --help >/dev/full 2>"$work/err" && fail "help written to a full disk passed"
grep -q "cannot write to standard output" "$work/err" || fail "no message for help written to a full disk"

mkdir -p "$work/my classes" "$work/elsewhere"
cp "$templates"/Morvane.h "$templates"/Morvane.c "$work/my classes/"
touch "$work/a file"

# A folder: the window works there exactly as if started there.
(cd "$work/elsewhere" && MORVANE_DRIVER_CLASS=Queue run_window "$driver" "$report" "$program" "$work/my classes"
 echo "$window_status" > "$work/status")
expect_eq "status with a folder" "$(cat "$work/status")" 0
expect_eq "window" "$(report_value "$report" window)" "New Template"
expect_eq "folder" "$(report_value "$report" folder)" "$work/my classes"
expect_eq "boxes" "$(report_value "$report" box)" ""
[ -f "$work/my classes/Queue.hpp" ] && [ -f "$work/my classes/Queue.cpp" ] || fail "Queue.hpp and Queue.cpp not written"
[ -z "$(ls -A "$work/elsewhere")" ] || fail "files written where the program was started"

# No argument: the current folder, as before.
(cd "$work/my classes" && run_window "$driver" "$report" "$program"; echo "$window_status" > "$work/status")
expect_eq "status without a folder" "$(cat "$work/status")" 0
expect_eq "folder without an argument" "$(report_value "$report" folder)" "$work/my classes"
[ -f "$work/my classes/Stack.hpp" ] || fail "Stack.hpp not written in the current folder"

# A folder whose name looks like an option, after "--".
mkdir "$work/-odd"
cp "$templates"/Morvane.h "$templates"/Morvane.c "$work/-odd/"
(cd "$work" && MORVANE_DRIVER_CLASS=Odd run_window "$driver" "$report" "$program" -- -odd
 echo "$window_status" > "$work/status")
expect_eq "status with -- -odd" "$(cat "$work/status")" 0
[ -f "$work/-odd/Odd.hpp" ] || fail "Odd.hpp not written into -odd"

# From the menu: the entry's command asks for the folder first, starting at
# home; the window then works in the folder chosen. Cancelling ends the
# program quietly.
mkdir -p "$work/home"
mapfile -t menu < <(entry_command "$(dirname "$0")/../../data/org.morvane.morvane.desktop" "$program")
(cd "$work/elsewhere" && HOME=$work/home MORVANE_DRIVER_CHOOSE="$work/my classes" MORVANE_DRIVER_CLASS=Menu \
    run_window "$driver" "$report" "${menu[@]}"; echo "$window_status" > "$work/status")
expect_eq "status from the menu" "$(cat "$work/status")" 0
expect_eq "chooser from the menu" "$(report_value "$report" chooser)" "Choose the folder Morvane works in"
expect_eq "chooser starts at home" "$(report_value "$report" chooser-start)" "$work/home"
expect_eq "folder chosen" "$(report_value "$report" folder)" "$work/my classes"
[ -f "$work/my classes/Menu.hpp" ] || fail "Menu.hpp not written into the folder chosen"
[ -z "$(ls -A "$work/elsewhere")" ] || fail "files written where the menu started the program"
(cd "$work/elsewhere" && HOME=$work/home MORVANE_DRIVER_CHOOSE=cancel run_window "$driver" "$report" "${menu[@]}"
 echo "$window_status" > "$work/status")
expect_eq "status when cancelled" "$(cat "$work/status")" 0
expect_eq "chooser when cancelled" "$(report_value "$report" chooser)" "Choose the folder Morvane works in"
expect_eq "window when cancelled" "$(report_value "$report" window)" ""
expect_eq "boxes when cancelled" "$(report_value "$report" box)" ""

# Folders that cannot be used: one error box, no window, status 1.
while IFS='|' read -r argument message; do
    run_window "$driver" "$report" "$program" "$argument"
    expect_eq "status for $argument" "$window_status" 1
    expect_eq "box for $argument" "$(report_value "$report" box)" "Morvane | $message"
    expect_eq "window for $argument" "$(report_value "$report" window)" ""
done <<EOT
$work/nowhere|Cannot work in $work/nowhere: there is no such folder.
$work/a file|Cannot work in $work/a file: it is not a folder.
EOT
finish
