/*
 * Keeps one changeable table of repair functions, shared by every caller.
 */
#include "ConfigureActions.h"

ConfigureActions& MessageBoxConfigureActions()
{
    static ConfigureActions actions = {&ConfigureNetworkPort, &ConfigureUserAccount};
    return actions;
}
