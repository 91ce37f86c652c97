#!/usr/bin/env bash
# Every command and option that morvane-cli's help lists is described in the
# man page under that command, and offered by each shell's completion for
# that command, so none of them can drift from the program; and the same for
# the window's options, when the window is given.
# Usage: help-coverage-test.sh MORVANE_CLI MAN_PAGE(.1) DATA_DIR [MORVANE WINDOW_MAN_PAGE(.1)]
set -uo pipefail
cli=$1 page=$2 data=$3 window=${4:-} window_page=${5:-}
. "$(dirname "$0")/testlib.sh"

# The options a help text lists under "Options:", one name a line.
options_in_help() {
    "$cli" "$@" --help | sed -n '/^Options:/,/^$/p' | sed -n 's/^  \(-[^ ]*\).*/\1/p' | tr ',' '\n'
}
commands=$("$cli" --help | sed -n '/^Subcommands:/,/^$/p' | sed -n 's/^  \([a-z][a-z-]*\) .*/\1/p')
[ -n "$commands" ] || fail "no commands found in the help"

# The man page as plain words: "\-" is "-", font changes vanish.
man_text=$(sed 's/\\-/-/g; s/\\f[BIRP]//g' "$page")
# The lines of a section, from its heading to the next heading.
man_section() {  # HEADING_REGEX
    awk -v start="$1" '$0 ~ start { on = 1; next } on && /^\.S[SH] / { exit } on' <<<"$man_text"
}
# True when the text names the option whole ("--no" is not "--no-such").
names() {  # TEXT OPTION
    grep -qE -- "(^|[^a-zA-Z-])$2([^a-zA-Z-]|$)" <<<"$1"
}

for option in $(options_in_help); do
    names "$(man_section '^\.SH OPTIONS')" "$option" || fail "man page: OPTIONS lacks $option"
done
bash_completion=$(cat "$data/completions/morvane-cli.bash")
zsh_completion=$(cat "$data/completions/_morvane-cli")
fish_completion=$(cat "$data/completions/morvane-cli.fish")
for option in --help --version; do
    names "$(grep "^ *'') *\$" -A1 <<<"$bash_completion")" "$option" || fail "bash: no $option before a command"
    names "$zsh_completion" "$option" || fail "zsh: no $option"
done
grep -q -- "-s h -l help" <<<"$fish_completion" || fail "fish: no -h, --help"
grep -q -- "-l version" <<<"$fish_completion" || fail "fish: no --version"

for command in $commands; do
    section=$(man_section "^\\.SS $command( |\$)")
    [ -n "$section" ] || fail "man page: no section for $command"
    names "$bash_completion" "$command" || fail "bash: no command $command"
    names "$zsh_completion" "'$command" || fail "zsh: no command $command"
    grep -q -- "-a $command " <<<"$fish_completion" || fail "fish: no command $command"
    bash_options=$(grep -E "^ *$command\) options=" <<<"$bash_completion")
    zsh_block=$(awk -v c="^ *$command\\\\)" '$0 ~ c { on = 1 } on { print } on && /;;/ { exit }' <<<"$zsh_completion")
    fish_lines=$(grep -- "__fish_seen_subcommand_from $command\"" <<<"$fish_completion")
    for option in $(options_in_help "$command"); do
        [ "$option" == -h ] || [ "$option" == --help ] && continue  # the same for every command
        names "$section" "$option" || fail "man page: $command lacks $option"
        names "$bash_options" "$option" || fail "bash: $command lacks $option"
        names "$zsh_block" "$option" || fail "zsh: $command lacks $option"
        case $option in
            --*) flag="-l ${option#--}" ;;
            *) flag="-s ${option#-}" ;;
        esac
        grep -qE -- "$flag( |\$)" <<<"$fish_lines" || fail "fish: $command lacks $option"
    done
done

# The window: each option of its help (a line "  -h, --help ...") in its man
# page's OPTIONS and, but for the short -h and "--", in each completion.
if [ -n "$window" ]; then
    window_options=$("$window" --help | sed -n '/^Options:/,/^$/p' |
        sed -n 's/^  \(-[^ ,]*\)\(, \(-[^ ]*\)\)\{0,1\} .*/\1\n\3/p' | grep -v '^$')
    [ -n "$window_options" ] || fail "no options found in the window's help"
    window_man=$(sed 's/\\-/-/g; s/\\f[BIRP]//g' "$window_page" |
        awk '/^\.SH OPTIONS/ { on = 1; next } on && /^\.SH / { exit } on')
    for option in $window_options; do
        names "$window_man" "$option" || fail "window man page: OPTIONS lacks $option"
        [ "$option" == -h ] || [ "$option" == -- ] && continue
        names "$(cat "$data/completions/morvane.bash")" "$option" || fail "bash: the window lacks $option"
        names "$(cat "$data/completions/_morvane")" "$option" || fail "zsh: the window lacks $option"
        grep -qE -- "-l ${option#--}( |\$)" "$data/completions/morvane.fish" || fail "fish: the window lacks $option"
    done
fi
finish
