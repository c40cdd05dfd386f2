#pragma once

#include <windows.h>

#include <vector>

// The layout each template must have: dialog units, styles as the resource stores them.
struct ControlSpec
{
    int id;
    const char* className;
    const char* text;
    short x, y, cx, cy;
    DWORD style;
    DWORD exStyle = 0;
};

struct DialogSpec
{
    int id;
    short cx, cy;
    DWORD style;
    DWORD exStyle;
    const char* caption;
    const char* font;
    std::vector<ControlSpec> controls;
};

const std::vector<const DialogSpec*>& AllDialogSpecs();
