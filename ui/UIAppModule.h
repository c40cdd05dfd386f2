#pragma once

#include "AppModule.h"

// The module's application object: the windowing layer's module with nothing added.
// Init at process attach, Term at process detach.
class CUIAppModule : public CAppModule
{
};

CUIAppModule& GetAppModule();
