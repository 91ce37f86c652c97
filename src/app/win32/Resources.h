// The program's resource numbers, shared by Morvane.rc and the code.
#pragma once

#define IDI_MAIN 1     /* the program's main icon: the file's and the taskbar's */
#define IDI_WINDOW 2   /* the window's own icon, in its title bar */
#define IDB_PICTURE 3  /* the picture on the page, 142 x 166, 256 colours */
