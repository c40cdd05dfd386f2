#pragma once

#include "ScanSettings.h"

// How the main window collects a settings record from, and hands one to, every dialog it
// holds; dialogs without settings keep the empty forms of CForm.
class IParameterSupport
{
public:
    virtual void getParameters(ScanSettings* record) = 0;
    virtual void setParameters(ScanSettings* record) = 0;

protected:
    ~IParameterSupport() = default;
};
