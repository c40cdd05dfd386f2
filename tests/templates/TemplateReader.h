#pragma once

#include <windows.h>

#include <string>
#include <vector>

// One dialog template of a module's resources, decoded from the extended template format
// (the only one the module uses) into plain fields.
struct TemplateItem
{
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    int id = 0;
    std::string className; // a predefined class given by atom is named here too
    std::string text;
};

struct DialogTemplate
{
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    std::string caption;
    WORD pointSize = 0;
    std::string fontName;
    std::vector<TemplateItem> items;
};

// Reads template `id` from `module`; false when it is missing, not extended or truncated.
bool ReadDialogTemplate(HMODULE module, int id, DialogTemplate& out, std::string& error);
