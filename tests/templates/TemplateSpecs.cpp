/*
 * States the expected layout of two dialogs as constant data and hands it out as one list of
 * pointers. Each entry gives the dialog's id, size, styles, caption and font, then its controls
 * row by row. Positions and sizes are literal dialog units, never calculated, and styles are put
 * together from the three short constants below.
 */
#include "TemplateSpecs.h"

#include <commctrl.h>

#include "DialogIds.h"

namespace {

constexpr DWORD V = WS_CHILD | WS_VISIBLE; // a control shown when the dialog opens
constexpr DWORD H = WS_CHILD;              // a control the code shows later
// A button type rather than a free flag: it fills the low four style bits, so it cannot be
// combined with another BS_ type. The parent paints such a button on WM_DRAWITEM.
constexpr DWORD OD = BS_OWNERDRAW;

// Row order is the tab order of a template. Some rows share a rectangle, such as 1015 and 1016 at
// (181, 330), so only the id tells them apart.
const DialogSpec kMainFrame = {
    IDD_MAIN_FRAME, 438, 353, WS_POPUP | WS_CAPTION | WS_THICKFRAME | DS_SETFONT, 0, "", "MS Sans Serif",
    {
        { 1140, "Button", "Set As Default", 201, 227, 62, 13, V | WS_TABSTOP },
        { 1138, "ComboBox", "", 33, 227, 102, 100,
          V | CBS_DROPDOWN | CBS_OWNERDRAWFIXED | CBS_AUTOHSCROLL | CBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP },
        { 1139, "Button", "Save", 137, 227, 62, 13, V | WS_TABSTOP },
        { 1141, "Button", "Delete", 137, 227, 62, 13, H | WS_TABSTOP },
        { 1142, "Button", "Rename", 137, 227, 62, 13, V | WS_TABSTOP },
        { 1028, "Button", "Zoom In", 4, 7, 26, 25, V },
        { 1029, "Button", "Zoom Out", 4, 32, 26, 25, V },
        { 1030, "Button", "Rotate", 4, 57, 26, 26, V },
        { 1032, "Button", "Flip", 4, 83, 26, 25, V },
        { 1031, "Button", "Auto Crop", 4, 108, 26, 25, V },
        { 1087, "Static", "Preview Static", 33, 7, 230, 215, V | SS_NOTIFY | WS_TABSTOP },
        { 1063, "Button", "Scan Settings", 275, 7, 153, 14, V | OD },
        { 1045, "Static", "Page Static", 275, 20, 153, 255, H | WS_GROUP },
        { 1060, "Button", "Color Management", 275, 21, 153, 14, H | OD },
        { 1064, "Button", "Adjustment", 275, 35, 153, 14, H | OD },
        { 1059, "Button", "Histogram", 275, 49, 153, 14, H | OD },
        { 1066, "Button", "Filters", 275, 63, 153, 14, H | OD },
        { 1068, "Button", "Preferences", 275, 77, 153, 14, H | OD },
        { 1034, "Button", "Expand", 266, 148, 6, 52, V },
        { 1033, "Button", "Collapse", 431, 149, 6, 52, V },
        { 1061, "Button", "Color Management", 275, 279, 153, 14, V | OD },
        { 1070, "Button", "Adjustment", 275, 293, 153, 14, V | OD },
        { 1062, "Button", "Histogram", 275, 306, 153, 14, V | OD },
        { 1071, "Button", "Filters", 275, 319, 153, 14, V | OD },
        { 1065, "Static", "Info Group", 33, 247, 230, 77, V | WS_GROUP },
        { 1049, "Static", "Image Type:", 44, 254, 208, 8, V | WS_GROUP },
        { 1050, "Static", "Resolution:", 44, 268, 208, 8, V | WS_GROUP },
        { 1056, "Static", "Document Size :", 44, 281, 208, 8, V | WS_GROUP },
        { 1057, "Static", "Document Source :", 44, 294, 208, 8, V | WS_GROUP },
        { 1054, "Static", "Size:", 44, 307, 208, 8, V | WS_GROUP },
        { 1048, "Button", "Reset", 33, 330, 62, 16, V | OD },
        { 1007, "Button", "Prescan", 97, 330, 82, 16, V | OD },
        { 1015, "Button", "Scan", 181, 330, 82, 16, V | OD },
        { 1016, "Button", "OK", 181, 330, 82, 16, V | OD },
        { 1072, "Button", "Preferences", 275, 332, 153, 14, V | OD },
    },
};

// A child dialog with no controls of its own, hence the empty list.
const DialogSpec kPreview = {
    IDD_PREVIEW, 59, 62,
    WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_BORDER | DS_CONTROL | DS_SETFONT | DS_3DLOOK,
    WS_EX_CONTROLPARENT, "", "MS Sans Serif", {},
};

} // namespace

// A new spec is seen by callers only once its address is in this list. The pointers stay valid
// until the program ends.
const std::vector<const DialogSpec*>& AllDialogSpecs()
{
    // Built on the first call. The specs hold vectors filled at run time, so another file's static
    // initialiser should not read them.
    static const std::vector<const DialogSpec*> all = { &kMainFrame, &kPreview };
    return all;
}
