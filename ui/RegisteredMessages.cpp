#include "RegisteredMessages.h"

// The highest priority a program may use: these come before the application module and
// every other static object of the module, whatever order the linker puts the files in.
__attribute__((init_priority(101))) const CRegisteredMessage WM_SELECTION_CHANGED("WM_SELECTION_CHANGED");
__attribute__((init_priority(101))) const CRegisteredMessage WM_SELECTION_DRAGGED("WM_SELECTION_DRAGGED");
__attribute__((init_priority(101))) const CRegisteredMessage WM_START_GET_DATA("WM_START_GET_DATA");
__attribute__((init_priority(101))) const CRegisteredMessage WM_GET_DATA("WM_GET_DATA");
