#include "UIAppModule.h"

namespace
{
CUIAppModule g_appModule;
}

CUIAppModule& GetAppModule() { return g_appModule; }
