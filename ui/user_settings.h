// What the window remembers for the user between starts, in the registry
// (HKEY_CURRENT_USER\Software\Vantorel, the key uninstalling removes): for
// now, whether each converted map also gets its picture.
#pragma once

// False when nothing is remembered (or it cannot be read).
bool RememberedWritePicture();
// Remembers it; false when it could not be written (it then lasts as long
// as the window).
bool RememberWritePicture(bool write);
