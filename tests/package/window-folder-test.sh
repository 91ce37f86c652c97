#!/usr/bin/env bash
# The window program started with a folder argument, as file managers start
# it: it works in that folder, and a folder that cannot be used gives the
# error box and no window.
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
