#pragma once

// The module as a data source reaches it: LoadLibrary by full path and GetProcAddress of
// the undecorated export names. The dialog's three exports are needed; the progress
// exports are taken when the module has them and skipped when it has not.

#include <windows.h>

#include <string>
#include <vector>

#include "DSCallback.h"
#include "UIExports.h"

struct ModuleExports
{
    ShowUIProc ShowUI = nullptr;
    CloseUIProc CloseUI = nullptr;
    FinishScanProc FinishScan = nullptr;
    HWND (*CreateProgress)(HWND parent, int min1, int max1, int min2, int max2, void (*onCancel)(),
                           void (*onStart)()) = nullptr;
    int (*SetProgress)(int bar, int position) = nullptr;
    int (*SetText)(int line, int stringId, INT_PTR argument) = nullptr;
    int (*DestroyProgress)() = nullptr;

    bool HasProgress() const { return CreateProgress && SetProgress && SetText && DestroyProgress; }
};

class CModuleLink
{
public:
    CModuleLink() = default;
    CModuleLink(const CModuleLink&) = delete;
    CModuleLink& operator=(const CModuleLink&) = delete;
    ~CModuleLink() { Unload(); }

    // False, with the reason, when the file does not load or lacks a needed export.
    bool Load(const std::string& path, std::string& error);
    void Unload();

    ModuleExports exports;
    std::vector<std::string> missing; // the export names the module does not have

private:
    HMODULE m_module = nullptr;
};

// True unless the path starts with a drive and a separator or is a UNC path.
bool PathIsRelativeLike(const std::string& path);

// The folder of this program, with a trailing backslash.
std::string ProgramFolder();
