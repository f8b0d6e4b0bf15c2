/* Resource identifiers of Vantorel.exe, shared by vantorel.rc and the code
   (plain C preprocessor lines: the resource compiler reads this file too). */
#pragma once

/* The application manifest: the loader reads the one with identifier 1 of
   type RT_MANIFEST (24) from a program. */
#define VANTOREL_MANIFEST_ID 1
#define VANTOREL_RT_MANIFEST 24

/* The main window's icon. The program has no icon resource of its own: the
   window class asks for this identifier and the system gives its default
   icon. */
#define VANTOREL_ICON_ID 1
