/*
 * Hands out one function-local table by reference, so a replaced entry stays in force for later
 * calls.
 */
#include "MainFrameManagers.h"

#include "FavoriteMngr.h"
#include "PaperMngr.h"
#include "ScanMngr.h"

MainFrameManagerFactories& ManagerFactories()
{
    static MainFrameManagerFactories factories = {&CScanMngr::create, &CPaperMngr::create, &CFavoriteMngr::create};
    return factories;
}
