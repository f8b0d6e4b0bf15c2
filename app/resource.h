/* Identifiers of the program's resources, shared by the resource scripts and
   the code (a C header: the resource compiler reads it too). */
#ifndef VANTOREL_APP_RESOURCE_H
#define VANTOREL_APP_RESOURCE_H

/* The program's icon: Explorer, the title bar and the taskbar. */
#define IDI_VANTOREL 100

#endif
