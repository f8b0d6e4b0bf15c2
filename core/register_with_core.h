// Registration of the program with the core library, done once when the main
// window is created and never undone.
#pragma once

void RegisterWithCore();
