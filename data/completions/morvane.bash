# bash completion for morvane, the window                     -*- shell-script -*-

_morvane()
{
    local cur=${COMP_WORDS[COMP_CWORD]} i
    local options=true
    for ((i = 1; i < COMP_CWORD; i++)); do
        [[ ${COMP_WORDS[i]} == -- ]] && options=false
    done

    if $options && [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '--help --version --choose-folder' -- "$cur"))
        return
    fi
    # The one argument is the folder to work in.
    compopt -o filenames 2>/dev/null
    mapfile -t COMPREPLY < <(compgen -d -- "$cur")
}
complete -F _morvane morvane Morvane
