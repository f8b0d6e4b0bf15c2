/* Resource identifiers of Vantorel.exe, shared by app/vantorel.rc, app/vantorel_icon.rc
   and the code (plain C preprocessor lines: the resource compiler reads this
   file too). */
#pragma once

/* The application manifest: the loader reads the one with identifier 1 of
   type RT_MANIFEST (24) from a program. */
#define VANTOREL_MANIFEST_ID 1
#define VANTOREL_RT_MANIFEST 24

/* The program's icon (vantorel_icon.rc): Explorer, the title bar and the
   taskbar. The window class asks for it by this identifier. */
#define VANTOREL_ICON_ID 100
