/*
 * Describes seventeen dialogs as constant tables and returns them through one list of pointers. A
 * dialog entry gives the id, size, style, extended style, caption and font, followed by its
 * controls; a control row gives id, class, text, position, size, style and, where it is not zero,
 * an extended style. Dialogs are described by size alone, with no position. Control ids are unique
 * only inside one dialog, so a control is identified by the dialog and the id together. One helper
 * builds the rows that two of the retry boxes share.
 */
#include "TemplateTable.h"

#include <commctrl.h>


namespace {

constexpr DWORD V = WS_CHILD | WS_VISIBLE; // a control shown when the dialog opens
constexpr DWORD H = WS_CHILD;              // a control the code shows later
// The value is 11 in the button type field, not a bit of its own: adding BS_AUTOCHECKBOX, which is
// 3, would leave it at 11 and change nothing.
constexpr DWORD OD = BS_OWNERDRAW;

// The left block ends at x 263 in three places: the preview (33 + 230), the preset row (201 + 62)
// and the bottom row (181 + 82). The right column starts at 275, and the narrow button 1034 stands
// between them, from 266 to 272. Five section captions occur twice, once hidden below the top
// button (y 21 to 77) and once visible at the bottom (y 279 to 332), so look these buttons up by
// id, not by text. The combo's height of 100 includes its dropped list.
const DialogEntry kMainFrame = {
    221, 438, 353, WS_POPUP | WS_CAPTION | WS_THICKFRAME | DS_SETFONT, 0, "", "MS Sans Serif",
    {
        { 1140, "Button", "Set As Default", 201, 227, 62, 13, V | WS_TABSTOP },
        { 1138, "ComboBox", "", 33, 227, 102, 100,
          V | CBS_DROPDOWN | CBS_OWNERDRAWFIXED | CBS_AUTOHSCROLL | CBS_HASSTRINGS | CBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP },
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

// Made to sit inside another dialog: DS_CONTROL marks it as a child page, and WS_EX_CONTROLPARENT
// lets the dialog manager step into its children when the user moves with the Tab key. The
// template places no controls, so whatever appears inside must be created or painted at run time.
const DialogEntry kPreview = {
    304, 59, 62,
    WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_BORDER | DS_CONTROL | DS_SETFONT | DS_3DLOOK,
    WS_EX_CONTROLPARENT, "", "MS Sans Serif", {},
};

// Ids 2 and 4 are the standard IDCANCEL and IDRETRY. Cancel comes before Retry in the rows
// although Retry stands to its left (x 44 against 125), so the tab order differs from the order on
// screen; sorting the rows by position would change it. DS_SYSMODAL makes the system add the
// topmost style, which is why the extended style can stay 0.
const DialogEntry kRetryMessage = {
    341, 235, 100, WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT | DS_SYSMODAL, 0, "Dialog", "MS Sans Serif",
    {
        { 1100, "Static", "", 16, 13, 21, 20, V | SS_ICON, WS_EX_TRANSPARENT },
        { 2, "Button", "Cancel", 125, 77, 66, 16, V | WS_TABSTOP | BS_DEFPUSHBUTTON },
        { 1101, "Static", "Message Text", 52, 13, 160, 58, V | WS_GROUP | SS_LEFT, WS_EX_TRANSPARENT },
        { 4, "Button", "Retry", 44, 77, 66, 16, V | WS_TABSTOP | BS_DEFPUSHBUTTON },
    },
};

// The two retry boxes with an action differ only in the action button's text.
std::vector<ControlEntry> RetryConfigureControls(const char* configureText)
{
    // Every call builds a new list, so the two entries share no storage. The three buttons lie
    // side by side at 21 to 87, 91 to 157 and 162 to 228 within a width of 235. The action button
    // has id 1121 whatever its text, so a handler has to know which dialog is open to tell the
    // actions apart. Moving a row here changes both boxes at once.
    return {
        { 1100, "Static", "", 16, 13, 20, 20, V | SS_ICON, WS_EX_TRANSPARENT },
        { 2, "Button", "Cancel", 91, 77, 66, 16, V | WS_TABSTOP | BS_DEFPUSHBUTTON },
        { 1101, "Static", "Message Text", 52, 13, 160, 58, V | WS_GROUP | SS_LEFT, WS_EX_TRANSPARENT },
        { 1121, "Button", configureText, 162, 77, 66, 16, V | WS_TABSTOP | BS_DEFPUSHBUTTON },
        { 4, "Button", "Retry", 21, 77, 66, 16, V | WS_TABSTOP | BS_DEFPUSHBUTTON },
    };
}

// The style has a caption but neither WS_POPUP nor WS_CHILD, which is what Windows calls an
// overlapped window. The other message boxes in this table do carry WS_POPUP, so take care when
// copying a style from one entry to another.
const DialogEntry kRetryPortMessage = {
    342, 235, 100, WS_CAPTION | DS_MODALFRAME | DS_SETFONT, 0, "Dialog", "MS Sans Serif",
    RetryConfigureControls("Change Port..."),
};

// DS_SHELLFONT is DS_SETFONT together with DS_FIXEDSYS, so the template still stores a font block.
// MS Shell Dlg is a logical name that Windows maps to a real font, unlike the MS Sans Serif of the
// other entries. WS_SYSMENU adds the window menu and with it a close button in the caption.
const DialogEntry kRetryUserMessage = {
    357, 235, 100, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SHELLFONT, 0, "Dialog", "MS Shell Dlg",
    RetryConfigureControls("Change User..."),
};

// The single button is centred: (235 - 66) / 2 is 84.5, stored as 85. Its id 1 is the standard
// IDOK. The icon is 21 units wide here and in dialog 341, but 20 in the question box and in the
// two boxes with an action, so these rows are not interchangeable.
const DialogEntry kMessage = {
    309, 235, 100, WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT, 0, "MessageDialog", "MS Sans Serif",
    {
        { 1100, "Static", "", 16, 13, 21, 20, V | SS_ICON, WS_EX_TRANSPARENT },
        { 1, "Button", "OK", 85, 77, 66, 16, V | WS_TABSTOP | BS_DEFPUSHBUTTON },
        { 1101, "Static", "Message Text", 52, 13, 160, 58, V | WS_GROUP | SS_LEFT, WS_EX_TRANSPARENT },
    },
};

// Ids 6 and 7 are the standard IDYES and IDNO. The buttons span 46 to 112 and 132 to 198, which
// leaves 46 units on the left and 37 on the right; the pair is not centred, so the positions
// cannot be worked out from the dialog's width and have to be kept as numbers.
const DialogEntry kQuestion = {
    329, 235, 100, WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT, 0, "QuestionDialog", "MS Sans Serif",
    {
        { 1100, "Static", "", 16, 13, 20, 20, V | SS_ICON, WS_EX_TRANSPARENT },
        { 6, "Button", "Yes", 46, 77, 66, 16, V | WS_TABSTOP | BS_DEFPUSHBUTTON },
        { 1101, "Static", "Message Text", 52, 13, 160, 58, V | WS_GROUP | SS_LEFT, WS_EX_TRANSPARENT },
        { 7, "Button", "No", 132, 77, 66, 16, V | WS_TABSTOP | BS_DEFPUSHBUTTON },
    },
};

// One line of text and no button, so no control here can send a command to close the box; the code
// that opens it has to end it. The size fits the text with a margin: 7 + 190 + 7 is the width of
// 204, and 7 + 8 + 8 is the height of 23.
const DialogEntry kWaiting = {
    344, 204, 23, WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT, 0, "", "MS Sans Serif",
    {
        { 1126, "Static", "Preparing, please wait...", 7, 7, 190, 8, V | WS_GROUP | SS_LEFT, WS_EX_TRANSPARENT },
    },
};

// Two equal blocks, each a text above a bar, 43 units apart: the texts at y 7 and 50, the bars at
// 24 and 67. The bars' class and PBS_SMOOTH belong to the common controls, whose window classes
// must be registered before the dialog can be created. Cancel has its own id 1021, not the
// standard IDCANCEL, so a handler that listens only for 2 misses a click on it. Start is hidden
// until code shows it.
const DialogEntry kProgress = {
    219, 210, 125, WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT, 0, "", "MS Sans Serif",
    {
        { 1103, "Static", "", 9, 7, 190, 16, V | WS_GROUP | SS_LEFT },
        { 1020, "msctls_progress32", "Progress1", 7, 24, 192, 16, V | PBS_SMOOTH },
        { 1104, "Static", "", 9, 50, 190, 16, V | WS_GROUP | SS_LEFT },
        { 1022, "msctls_progress32", "Progress2", 7, 67, 192, 16, V | PBS_SMOOTH },
        { 1152, "Button", "Start", 7, 102, 66, 16, H | WS_TABSTOP | BS_OWNERDRAW },
        { 1021, "Button", "Cancel", 72, 102, 66, 16, V | WS_TABSTOP | BS_OWNERDRAW },
    },
};

// The one popup entry that stores WS_VISIBLE, so a modeless dialog made from it appears without a
// separate call to show it. Close has the id 1, so it arrives as IDOK. It is also the one control
// with WS_TABSTOP: the two buttons on the left are not reached with the Tab key. SS_LEFT and
// BS_PUSHBUTTON are both 0 and only spell out the default.
const DialogEntry kAbout = {
    305, 359, 173, WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_MODALFRAME | DS_SETFONT, 0, "About TWAIN", "MS Sans Serif",
    {
        { 1094, "Button", "Web site", 21, 90, 92, 13, V | BS_PUSHBUTTON },
        { 1095, "Button", "Update driver", 21, 111, 92, 13, V | BS_PUSHBUTTON },
        { 1019, "Static", "Image Group", 268, 115, 84, 19, V | WS_GROUP | SS_LEFT },
        { 1096, "Static", "Driver Name Static", 20, 37, 292, 19, V | WS_GROUP | SS_LEFT },
        { 1097, "Static", "Driver Version Static", 20, 54, 292, 8, V | WS_GROUP | SS_LEFT, WS_EX_TRANSPARENT },
        { 1098, "Static", "Driver Copyright Static", 119, 91, 217, 8, V | WS_GROUP | SS_RIGHT, WS_EX_TRANSPARENT },
        { 1, "Button", "Close", 267, 150, 66, 16, V | WS_TABSTOP | BS_DEFPUSHBUTTON },
    },
};

// Each row is a label, an edit field and a hint; SS_CENTERIMAGE centres the texts vertically so
// that they line up with the field of the same height, 14. The lengths in the hints are only text:
// no style here limits the input, and ES_AUTOHSCROLL lets it run past the field's width, so any
// limit has to be set by code. OK and Cancel use 1156 and 1157 in place of the standard ids, while
// the Escape key still reports IDCANCEL.
const DialogEntry kAuthentication = {
    356, 423, 94, WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT, 0, "Authentication", "MS Sans Serif",
    {
        { 1158, "Static", "User ID :", 6, 7, 125, 14, V | WS_GROUP | SS_CENTERIMAGE },
        { 1148, "Edit", "", 137, 7, 145, 14, V | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL },
        { 1163, "Static", "(1-32 Alphanumeric)", 287, 7, 128, 14, V | WS_GROUP | SS_CENTERIMAGE },
        { 1159, "Static", "Password :", 6, 28, 125, 14, V | WS_GROUP | SS_CENTERIMAGE },
        { 1155, "Edit", "", 137, 28, 145, 14, V | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | ES_PASSWORD },
        { 1161, "Static", "(4-32 Alphanumeric)", 287, 28, 128, 14, V | WS_GROUP | SS_CENTERIMAGE },
        { 1160, "Static", "Confirm Password :", 6, 50, 125, 14, V | WS_GROUP | SS_CENTERIMAGE },
        { 1154, "Edit", "", 137, 50, 145, 14, V | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | ES_PASSWORD },
        { 1162, "Static", "(4-32 Alphanumeric)", 287, 50, 128, 14, V | WS_GROUP | SS_CENTERIMAGE },
        { 1156, "Button", "OK", 282, 71, 66, 16, V | WS_TABSTOP | BS_DEFPUSHBUTTON },
        { 1157, "Button", "Cancel", 350, 71, 66, 16, V | WS_TABSTOP | BS_PUSHBUTTON },
    },
};

// Seven labels share the id -1, so they cannot be found by id, only by their place or text.
// WS_GROUP on 1117 opens the radio group and 1118, without it, belongs to the same group; a
// control added after 1118 needs WS_GROUP or it joins them. The spins lack UDS_AUTOBUDDY, so the
// template alone ties none of them to its edit field. Ids are reused across dialogs: 1045 is an
// edit field here and a static in the main frame.
const DialogEntry kBasicPage = {
    129, 153, 280, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | DS_CONTROL | DS_SETFONT | DS_3DLOOK, WS_EX_CONTROLPARENT, "", "MS Sans Serif",
    {
        { -1, "Static", "Image Type", 9, 3, 133, 8, V | WS_GROUP, WS_EX_TRANSPARENT },
        { 1055, "Static", "Image Type Group", 10, 12, 133, 24, V | WS_GROUP },
        { 1018, "ComboBox", "", 16, 18, 121, 78, V | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | CBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP },
        { -1, "Static", "Resolution", 9, 40, 133, 8, V | WS_GROUP, WS_EX_TRANSPARENT },
        { 1056, "Static", "Resolution Group", 10, 49, 133, 24, V | WS_GROUP },
        { 1013, "ComboBox", "", 16, 55, 121, 129, V | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | CBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP },
        { -1, "Static", "Document Type", 9, 77, 134, 8, V | WS_GROUP, WS_EX_TRANSPARENT },
        { 1057, "Static", "Document Type Group", 10, 86, 133, 103, V | WS_GROUP },
        { 1014, "ComboBox", "", 16, 92, 121, 154, V | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | CBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP },
        { -1, "Static", "Width :", 16, 114, 60, 8, V | WS_GROUP, WS_EX_TRANSPARENT },
        { 1044, "Edit", "", 77, 112, 60, 13, V | WS_BORDER | WS_TABSTOP },
        { 1092, "msctls_updown32", "Width Spin", 122, 112, 11, 13, V | UDS_ALIGNRIGHT | UDS_ARROWKEYS | WS_TABSTOP },
        { -1, "Static", "Height :", 16, 132, 60, 8, V | WS_GROUP, WS_EX_TRANSPARENT },
        { 1045, "Edit", "", 77, 131, 60, 13, V | WS_BORDER | WS_TABSTOP },
        { 1093, "msctls_updown32", "Height Spin", 127, 131, 10, 13, V | UDS_ALIGNRIGHT | UDS_ARROWKEYS | WS_TABSTOP },
        { 1130, "Static", "Unit :", 16, 150, 60, 12, V | WS_GROUP | SS_CENTERIMAGE, WS_EX_TRANSPARENT },
        { 1036, "ComboBox", "", 77, 150, 60, 95, V | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | CBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP },
        { -1, "Static", "Scale (%)", 16, 168, 60, 14, V | WS_GROUP | SS_CENTERIMAGE, WS_EX_TRANSPARENT },
        { 1077, "Edit", "", 77, 169, 60, 13, V | WS_BORDER | WS_TABSTOP | ES_NUMBER },
        { 1026, "msctls_updown32", "Scale Spin", 127, 169, 10, 13, V | UDS_ALIGNRIGHT | UDS_ARROWKEYS | WS_TABSTOP },
        { -1, "Static", "Document Source", 9, 192, 137, 8, V | WS_GROUP, WS_EX_TRANSPARENT },
        { 1098, "Static", "Document Source Group", 9, 201, 134, 51, V },
        { 1099, "ComboBox", "", 16, 207, 121, 64, V | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | CBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP },
        { 1117, "Button", "Long-Edge Binding", 20, 224, 119, 10, V | BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP },
        { 1118, "Button", "Short-Edge Binding", 20, 237, 119, 10, V | BS_AUTORADIOBUTTON | WS_TABSTOP },
    },
};

// Five equal blocks of label, edit, spin and slider follow each other every 31 units: the edits
// stand at y 38, 69, 100, 131 and 162, the sliders at 53, 84, 115, 146 and 177. A new block would
// need the group frame, which ends at 12 + 182 = 194, to grow. The ids do not follow one pattern:
// the spins run from 1071 to 1075, but the edits are 1014, 1015, 1007, 1008 and 1009. ES_NUMBER,
// which keeps out a minus sign or a decimal point, is set only on 1007 and 1008.
const DialogEntry kAdjustmentPage = {
    220, 153, 250, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | DS_CONTROL | DS_SETFONT | DS_3DLOOK, WS_EX_CONTROLPARENT, "", "MS Sans Serif",
    {
        { 1067, "Static", "Adjustment Group", 10, 12, 133, 182, V | WS_GROUP },
        { 1079, "Static", "Channel :", 16, 20, 44, 8, V | WS_GROUP, WS_EX_TRANSPARENT },
        { 1076, "ComboBox", "", 66, 18, 71, 80, V | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | CBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP },
        { 1080, "Static", "Brightness", 21, 40, 65, 8, V | WS_GROUP, WS_EX_TRANSPARENT },
        { 1014, "Edit", "", 92, 38, 45, 13, V | WS_BORDER | WS_TABSTOP },
        { 1071, "msctls_updown32", "Brightness Spin", 124, 38, 10, 13, V | UDS_ALIGNRIGHT | UDS_ARROWKEYS },
        { 1030, "msctls_trackbar32", "Brightness Slider", 19, 53, 119, 16, V | TBS_BOTH | TBS_NOTICKS, WS_EX_TRANSPARENT },
        { 1081, "Static", "Contrast", 21, 71, 65, 8, V | WS_GROUP, WS_EX_TRANSPARENT },
        { 1015, "Edit", "", 92, 69, 45, 13, V | WS_BORDER | WS_TABSTOP },
        { 1072, "msctls_updown32", "Contrast Spin", 124, 69, 11, 13, V | UDS_ALIGNRIGHT | UDS_ARROWKEYS },
        { 1031, "msctls_trackbar32", "Contrast Slider", 19, 84, 119, 16, V | TBS_BOTH | TBS_NOTICKS },
        { 1082, "Static", "Highlight", 21, 102, 65, 8, V | WS_GROUP, WS_EX_TRANSPARENT },
        { 1007, "Edit", "", 92, 100, 45, 13, V | WS_BORDER | WS_TABSTOP | ES_NUMBER },
        { 1073, "msctls_updown32", "Highlight Spin", 124, 100, 11, 13, V | UDS_ALIGNRIGHT | UDS_ARROWKEYS },
        { 1027, "msctls_trackbar32", "Highlight Slider", 19, 115, 119, 16, V | TBS_BOTH | TBS_NOTICKS },
        { 1083, "Static", "Shadow", 21, 133, 65, 8, V | WS_GROUP, WS_EX_TRANSPARENT },
        { 1008, "Edit", "", 92, 131, 45, 13, V | WS_BORDER | WS_TABSTOP | ES_NUMBER },
        { 1074, "msctls_updown32", "Shadow Spin", 124, 131, 11, 13, V | UDS_ALIGNRIGHT | UDS_ARROWKEYS },
        { 1028, "msctls_trackbar32", "Shadow Slider", 19, 146, 119, 16, V | TBS_BOTH | TBS_NOTICKS },
        { 1084, "Static", "Gamma", 21, 164, 65, 8, V | WS_GROUP, WS_EX_TRANSPARENT },
        { 1009, "Edit", "", 92, 162, 45, 13, V | WS_BORDER | WS_TABSTOP },
        { 1075, "msctls_updown32", "Gamma Spin", 124, 162, 11, 13, V | UDS_ALIGNRIGHT | UDS_ARROWKEYS },
        { 1029, "msctls_trackbar32", "Gamma Slider", 19, 177, 119, 16, V | TBS_BOTH | TBS_NOTICKS },
        { 1068, "Button", "Auto", 77, 197, 66, 13, V | BS_PUSHBUTTON },
        { 1069, "Button", "Invert", 10, 215, 137, 10, V | BS_AUTOCHECKBOX, WS_EX_TRANSPARENT },
        { -1, "Static", "Adjustment", 9, 3, 137, 8, V | WS_GROUP, WS_EX_TRANSPARENT },
    },
};

// The combo heights count the dropped list, not the closed box: 140 + 80 is 220, well below the
// frame's lower edge at 12 + 176 = 188. Making them fit the frame would shorten the lists. The
// page heading is the last row although it stands at the top, so row order does not follow the
// layout.
const DialogEntry kColorManagementPage = {
    336, 153, 250, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | DS_CONTROL | DS_SETFONT | DS_3DLOOK, WS_EX_CONTROLPARENT, "", "MS Sans Serif",
    {
        { 1139, "Static", "Color Matching Group", 10, 12, 133, 176, V | WS_GROUP },
        { 1141, "Static", "Rendering Intent", 16, 130, 115, 8, V | WS_GROUP, WS_EX_TRANSPARENT },
        { 1145, "ComboBox", "", 16, 140, 121, 80, V | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | CBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP },
        { 1140, "Static", "Color Profile", 16, 160, 115, 8, V | WS_GROUP, WS_EX_TRANSPARENT },
        { 1124, "ComboBox", "", 16, 170, 121, 80, V | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | CBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP },
        { 1120, "Static", "Rendering Intent Image", 38, 18, 83, 104, V | WS_GROUP },
        { -1, "Static", "Color Management", 9, 3, 137, 8, V | WS_GROUP, WS_EX_TRANSPARENT },
    },
};

// The texts Blur and Sharpness mark the two ends of slider 1090: the first starts at x 16 with the
// slider, and the second is right-aligned by WS_EX_RIGHT and ends with it at 77 + 60 = 16 + 121 =
// 137. This slider draws tick marks along its top; slider 1094 has none. BS_MULTILINE on 1137 lets
// a long caption wrap, which its height of 16 against 10 for 1138 allows for.
const DialogEntry kFiltersPage = {
    216, 153, 250, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | DS_CONTROL | DS_SETFONT | DS_3DLOOK, WS_EX_CONTROLPARENT, "", "MS Sans Serif",
    {
        { 1089, "Static", "Filter Group", 10, 9, 133, 75, V | WS_GROUP },
        { 1149, "Static", "Blur", 16, 15, 55, 8, V | WS_GROUP, WS_EX_TRANSPARENT },
        { 1150, "Static", "Sharpness", 77, 15, 60, 8, V | WS_GROUP, WS_EX_TRANSPARENT | WS_EX_RIGHT },
        { 1090, "msctls_trackbar32", "Sharpness Slider", 16, 23, 121, 19, V | TBS_AUTOTICKS | TBS_TOP, WS_EX_TRANSPARENT },
        { 1138, "Button", "Descreen", 16, 48, 121, 10, V | BS_AUTOCHECKBOX | WS_TABSTOP },
        { 1137, "Button", "Fringe Removal", 16, 62, 121, 16, V | BS_AUTOCHECKBOX | BS_MULTILINE | WS_TABSTOP },
        { -1, "Static", "Background Removal", 9, 88, 134, 8, V | WS_GROUP, WS_EX_TRANSPARENT },
        { 1093, "Static", "Background Group", 10, 97, 133, 58, V | WS_GROUP },
        { 1140, "Edit", "", 92, 103, 45, 13, V | WS_BORDER | WS_TABSTOP },
        { 1141, "msctls_updown32", "Background Level Spin", 128, 106, 11, 13, V | UDS_ALIGNRIGHT | UDS_ARROWKEYS },
        { 1094, "msctls_trackbar32", "Background Level Slider", 16, 118, 121, 16, V | TBS_BOTH | TBS_NOTICKS, WS_EX_TRANSPARENT },
        { 1134, "Button", "Auto", 71, 136, 66, 13, V | BS_PUSHBUTTON | WS_TABSTOP },
        { 1146, "Static", "Background level :", 16, 102, 76, 16, V | WS_GROUP },
    },
};

// Four lines of figures stand 12 units apart under the graph, at y 135, 147, 159 and 171, but
// their ids are 1148, 1126, 1132 and 1130, so they cannot be reached by counting up from the
// first. The channel label has the same id and rectangle as on the adjustment page, while the
// combo beside it has an id of its own, 1146 instead of 1076.
const DialogEntry kHistogramPage = {
    337, 153, 250, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | DS_CONTROL | DS_SETFONT | DS_3DLOOK, WS_EX_CONTROLPARENT, "", "MS Sans Serif",
    {
        { 1143, "Static", "Histogram Group", 10, 12, 133, 171, V | WS_GROUP },
        { 1079, "Static", "Channel :", 16, 20, 44, 8, V | WS_GROUP, WS_EX_TRANSPARENT },
        { 1146, "ComboBox", "", 66, 18, 71, 80, V | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | CBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP },
        { 1147, "Static", "Histogram Graph", 16, 34, 121, 95, V | WS_GROUP },
        { 1148, "Static", "Level :", 16, 135, 113, 8, V | WS_GROUP, WS_EX_TRANSPARENT },
        { 1126, "Static", "Count :", 16, 147, 113, 8, V | WS_GROUP, WS_EX_TRANSPARENT },
        { 1132, "Static", "Mean :", 16, 159, 113, 8, V | WS_GROUP, WS_EX_TRANSPARENT },
        { 1130, "Static", "Pixels :", 16, 171, 113, 8, V | WS_GROUP, WS_EX_TRANSPARENT },
        { -1, "Static", "Histogram", 9, 3, 137, 8, V | WS_GROUP, WS_EX_TRANSPARENT },
    },
};

// The tallest page, at 300 units, and the only one with WS_CLIPSIBLINGS in place of
// WS_CLIPCHILDREN, so painting its background does not leave out the areas of its controls. The
// port field 1125 is read-only but keeps its tab stop: its text can be selected and copied, not
// typed over. Check box 1164 is set in by 11 units (x 26 against 15). The check boxes are
// automatic and switch their own mark when clicked. SS_WORDELLIPSIS cuts a user id that is too
// long and ends it with dots.
const DialogEntry kPreferencesPage = {
    308, 153, 300, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | DS_CONTROL | DS_SETFONT | DS_3DLOOK, WS_EX_CONTROLPARENT, "", "MS Sans Serif",
    {
        { 1119, "Static", "Transparency", 9, 1, 137, 8, V | WS_GROUP, WS_EX_TRANSPARENT },
        { 1109, "Static", "Transparency Group", 10, 10, 133, 59, V | WS_GROUP },
        { 1105, "ComboBox", "", 16, 16, 121, 58, V | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | CBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP },
        { 1106, "Static", "Opacity (%)", 17, 37, 66, 8, V | WS_GROUP, WS_EX_TRANSPARENT },
        { 1107, "Edit", "", 90, 35, 47, 13, V | WS_BORDER | WS_TABSTOP | ES_NUMBER },
        { 1110, "msctls_updown32", "Transparency Level Spin", 123, 35, 11, 13, V | UDS_ALIGNRIGHT | UDS_ARROWKEYS },
        { 1108, "msctls_trackbar32", "Transparency Level Slider", 16, 51, 121, 16, V | TBS_BOTH | TBS_NOTICKS, WS_EX_TRANSPARENT },
        { 1122, "Static", "Options", 9, 72, 133, 8, V | WS_GROUP, WS_EX_TRANSPARENT },
        { 1112, "Static", "Options Group", 10, 82, 133, 92, V | WS_GROUP },
        { 1131, "Button", "Prescan on program start", 15, 86, 121, 18, V | BS_AUTOCHECKBOX | WS_TABSTOP },
        { 1132, "Button", "Auto crop image after prescan", 15, 104, 121, 18, V | BS_AUTOCHECKBOX | WS_TABSTOP },
        { 1133, "Button", "Auto adjust image after prescan", 15, 122, 121, 18, V | BS_AUTOCHECKBOX | WS_TABSTOP },
        { 1137, "Button", "Start from scanner", 15, 141, 123, 15, V | BS_AUTOCHECKBOX | WS_TABSTOP },
        { 1164, "Button", "Auto starting for first page", 26, 153, 96, 20, V | BS_AUTOCHECKBOX | WS_TABSTOP },
        { 1120, "Static", "Port", 9, 177, 133, 8, V | WS_GROUP, WS_EX_TRANSPARENT },
        { 1111, "Static", "Port Configure Group", 10, 186, 133, 41, V | WS_GROUP },
        { 1125, "Edit", "", 17, 192, 119, 14, V | WS_BORDER | WS_TABSTOP | ES_READONLY | ES_AUTOHSCROLL },
        { 1121, "Button", "Change Port...", 41, 210, 95, 13, V | BS_PUSHBUTTON | WS_TABSTOP },
        { 1123, "Static", "Authentication", 9, 230, 133, 8, V | WS_GROUP, WS_EX_TRANSPARENT },
        { 1113, "Static", "Authentication Configure Group", 10, 239, 133, 38, V | WS_GROUP },
        { 1126, "Static", "User ID:", 17, 245, 121, 8, V | WS_GROUP | SS_WORDELLIPSIS },
        { 1124, "Button", "Change user...", 41, 258, 95, 13, V | BS_PUSHBUTTON | WS_TABSTOP },
    },
};

} // namespace

// Returns the same list on every call, by reference, so callers need not copy it. Both the list
// and the entries it points to last until the program ends.
const std::vector<const DialogEntry*>& AllDialogEntries()
{
    // Filled on the first call, in the order of the definitions above. An entry left out here is
    // not returned to callers, even though it is defined. The entries contain vectors that are
    // built while the program starts, so a static initialiser in another file may run too early to
    // see their rows.
    static const std::vector<const DialogEntry*> all = {
        &kMainFrame, &kPreview, &kRetryMessage, &kRetryPortMessage, &kRetryUserMessage, &kMessage,
        &kQuestion, &kWaiting, &kProgress, &kAbout, &kAuthentication, &kBasicPage, &kAdjustmentPage,
        &kColorManagementPage, &kFiltersPage, &kHistogramPage, &kPreferencesPage,
    };
    return all;
}
