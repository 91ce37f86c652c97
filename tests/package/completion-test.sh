#!/usr/bin/env bash
# The shell completions offer the right words: bash's function is run on
# partial command lines, fish answers the same lines, and zsh's file parses.
# Usage: completion-test.sh DATA_DIR
set -uo pipefail
data=$(cd "$1" && pwd)
. "$(dirname "$0")/testlib.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/src/containers" "$work/docs"
touch "$work/Morvane.h" "$work/Morvane.c" "$work/src/Stack.hpp"

# Each case: the command line up to the cursor | the candidates, sorted.
cases="morvane-cli |check expand generate init
morvane-cli g|generate
morvane-cli i|init
morvane-cli --|--help --version
morvane-cli generate --|--base --directory --help --no --template-char --yes
morvane-cli generate Stack --t|--template-char
morvane-cli generate -C |docs src
morvane-cli generate -C s|src
morvane-cli generate --base |
morvane-cli expand --|--base --class --help --template-char
morvane-cli expand Mor|Morvane.c Morvane.h
morvane-cli expand --class Stack s|src
morvane-cli check --s|--strict
morvane-cli check Morvane.h M|Morvane.c Morvane.h
morvane-cli init --|--directory --force --help
morvane-cli init --directory |docs src"

# bash: the function as bash-completion calls it, COMP_WORDS split at blanks.
bash_candidates() {  # LINE
    (cd "$work" && bash --norc --noprofile -c '
        source "$1"
        read -ra COMP_WORDS <<<"$2"
        [[ $2 == *" " ]] && COMP_WORDS+=("")
        COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
        COMP_LINE=$2 COMP_POINT=${#2}
        _morvane_cli
        printf "%s\n" "${COMPREPLY[@]}" | sed "s|/\$||" | sort | xargs' _ "$data/completions/morvane-cli.bash" "$1")
}
while IFS='|' read -r line expected; do
    expect_eq "bash: '$line'" "$(bash_candidates "$line")" "$expected"
done <<<"$cases"
complete_line=$(bash --norc --noprofile -c 'source "$1"; complete -p morvane-cli' _ "$data/completions/morvane-cli.bash")
expect_eq "bash: bound to" "$complete_line" "complete -F _morvane_cli morvane-cli"

# fish: its own completer on the same lines (folders end in "/" there).
fish_candidates() {  # LINE
    (cd "$work" && fish --no-config -c 'source $argv[1]; complete -C $argv[2]' "$data/completions/morvane-cli.fish" "$1" |
        cut -f1 | sed 's|/$||' | sort | xargs)
}
while IFS='|' read -r line expected; do
    expect_eq "fish: '$line'" "$(fish_candidates "$line")" "$expected"
done <<<"$cases"

zsh -n "$data/completions/_morvane-cli" || fail "zsh: the completion does not parse"
head -n1 "$data/completions/_morvane-cli" | grep -qx '#compdef morvane-cli' || fail "zsh: no #compdef line"
finish
