# fish completion for morvane, the window

complete -c morvane -x -a '(__fish_complete_directories)'
complete -c morvane -s h -l help -d 'Print the help and exit'
complete -c morvane -l version -d 'Print the version and exit'
complete -c morvane -l choose-folder -d 'Without a folder, ask for one first'
