#include "UIAppModule.h"

namespace
{
// Right after the registered messages (priority 101), before every other static object.
__attribute__((init_priority(102))) CUIAppModule g_appModule;
}

CUIAppModule& GetAppModule() { return g_appModule; }
