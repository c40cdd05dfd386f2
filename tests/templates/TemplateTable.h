#pragma once

#include <windows.h>

#include <vector>

// The layout each template must have: dialog units, styles as the resource stores them.
struct ControlEntry
{
    int id;
    const char* className;
    const char* text;
    short x, y, cx, cy;
    DWORD style;
    DWORD exStyle = 0;
};

struct DialogEntry
{
    int id;
    short cx, cy;
    DWORD style;
    DWORD exStyle;
    const char* caption;
    const char* font;
    std::vector<ControlEntry> controls;
};

const std::vector<const DialogEntry*>& AllDialogEntries();
