#pragma once

// The module's version, shown by the About dialog and read back from the version block.
#define LUMBRA_VERSION_MAJOR 2
#define LUMBRA_VERSION_MINOR 0
#define LUMBRA_VERSION_BUILD 0
#define LUMBRA_VERSION_REVISION 1
#define LUMBRA_VERSION_TEXT "2.0.0.1"
