// Every dialog template of the module, compared field by field with the layout it must
// have, then created under Wine: each control must exist with its id and class at the
// place that the dialog's own units give (MapDialogRect), with its style and text.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include "DialogIds.h"
#include "TemplateTable.h"
#include "TemplateReader.h"

#include "../common/HolderWindow.h"

namespace {

std::string Lower(std::string s)
{
    for (char& ch : s)
        ch = static_cast<char>(tolower(static_cast<unsigned char>(ch)));
    return s;
}

INT_PTR CALLBACK PlainDialogProc(HWND, UINT msg, WPARAM, LPARAM)
{
    return msg == WM_INITDIALOG;
}

// Maps a template rectangle given as x, y, cx, cy: MapDialogRect converts each of the four
// numbers on its own, which is how the dialog manager places and sizes a control.
RECT DialogUnitsToPixels(HWND dialog, short x, short y, short cx, short cy)
{
    RECT r = { x, y, cx, cy };
    EXPECT_TRUE(MapDialogRect(dialog, &r));
    return r;
}

class TemplateTest : public ::testing::TestWithParam<const DialogEntry*>
{
protected:
    static void SetUpTestSuite()
    {
        INITCOMMONCONTROLSEX icc = { sizeof icc, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES };
        InitCommonControlsEx(&icc);
    }
};

TEST_P(TemplateTest, ResourceHoldsTheLayout)
{
    const DialogEntry& entry = *GetParam();
    DialogTemplate t;
    std::string error;
    ASSERT_TRUE(ReadDialogTemplate(GetModuleHandleA(nullptr), entry.id, t, error)) << error;
    EXPECT_EQ(t.style, entry.style) << std::hex << t.style;
    EXPECT_EQ(t.exStyle, entry.exStyle) << std::hex << t.exStyle;
    EXPECT_EQ(t.x, 0);
    EXPECT_EQ(t.y, 0);
    EXPECT_EQ(t.cx, entry.cx);
    EXPECT_EQ(t.cy, entry.cy);
    EXPECT_EQ(t.caption, entry.caption);
    EXPECT_EQ(t.fontName, entry.font);
    EXPECT_EQ(t.pointSize, 8);
    ASSERT_EQ(t.items.size(), entry.controls.size());
    for (size_t i = 0; i < entry.controls.size(); ++i) {
        const ControlEntry& want = entry.controls[i];
        const TemplateItem& got = t.items[i];
        SCOPED_TRACE("control " + std::to_string(i) + " id " + std::to_string(want.id));
        EXPECT_EQ(got.id, want.id);
        EXPECT_EQ(Lower(got.className), Lower(want.className));
        EXPECT_EQ(got.text, want.text);
        EXPECT_EQ(got.x, want.x);
        EXPECT_EQ(got.y, want.y);
        EXPECT_EQ(got.cx, want.cx);
        EXPECT_EQ(got.cy, want.cy);
        EXPECT_EQ(got.style, want.style) << std::hex << got.style << " want " << want.style;
        EXPECT_EQ(got.exStyle, want.exStyle) << std::hex << got.exStyle;
    }
}

TEST_P(TemplateTest, CreatedDialogPlacesEveryControl)
{
    const DialogEntry& entry = *GetParam();
    const bool child = (entry.style & WS_CHILD) != 0;
    HWND holder = child ? CreateHolderWindow() : nullptr;
    HWND dialog = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(entry.id), holder,
                                     PlainDialogProc, 0);
    ASSERT_NE(dialog, nullptr) << GetLastError();

    LOGFONTA lf = {};
    HFONT font = reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr);
    ASSERT_NE(GetObjectA(font, sizeof lf, &lf), 0);
    EXPECT_STREQ(lf.lfFaceName, entry.font);

    // The template's size is the client area's.
    RECT client;
    GetClientRect(dialog, &client);
    const RECT size = DialogUnitsToPixels(dialog, 0, 0, entry.cx, entry.cy);
    EXPECT_EQ(client.right, size.right);
    EXPECT_EQ(client.bottom, size.bottom);
    // The dialog manager drops the caption bits (WS_BORDER among them) of a DS_CONTROL
    // dialog, so a child dialog keeps none of them.
    DWORD frameBits = WS_POPUP | WS_CHILD | WS_CAPTION | WS_THICKFRAME | WS_VISIBLE | WS_SYSMENU;
    const DWORD style = static_cast<DWORD>(GetWindowLongA(dialog, GWL_STYLE));
    DWORD wantFrame = entry.style & frameBits;
    if (entry.style & DS_CONTROL)
        wantFrame &= ~(WS_CAPTION | WS_SYSMENU);
    EXPECT_EQ(style & frameBits, wantFrame) << std::hex << style;

    // Children in creation order, which is the template's order.
    size_t i = 0;
    for (HWND ctl = GetWindow(dialog, GW_CHILD); ctl; ctl = GetWindow(ctl, GW_HWNDNEXT), ++i) {
        ASSERT_LT(i, entry.controls.size());
        const ControlEntry& want = entry.controls[i];
        SCOPED_TRACE("control " + std::to_string(i) + " id " + std::to_string(want.id));
        EXPECT_EQ(GetDlgCtrlID(ctl), want.id);
        char actualClass[64] = {};
        GetClassNameA(ctl, actualClass, sizeof actualClass);
        EXPECT_EQ(Lower(actualClass), Lower(want.className));

        // What the controls and the dialog manager change on creation: a combo box hands
        // its scroll bar to its list; an edit's border becomes the sunken client edge; the
        // default-button look stays only on the button that is the dialog's default.
        const std::string cls = Lower(want.className);
        DWORD wantStyle = want.style;
        if (cls == "combobox")
            wantStyle &= ~WS_VSCROLL;
        if (cls == "edit" && (wantStyle & WS_BORDER)) {
            wantStyle &= ~WS_BORDER;
            EXPECT_TRUE(GetWindowLongA(ctl, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
        }
        if (cls == "button" && (wantStyle & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
            wantStyle &= ~BS_TYPEMASK;
        const DWORD ctlStyle = static_cast<DWORD>(GetWindowLongA(ctl, GWL_STYLE));
        EXPECT_EQ(ctlStyle & wantStyle, wantStyle) << std::hex << ctlStyle;
        EXPECT_EQ(ctlStyle & WS_VISIBLE, want.style & WS_VISIBLE);

        RECT r;
        GetWindowRect(ctl, &r);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
        const RECT px = DialogUnitsToPixels(dialog, want.x, want.y, want.cx, want.cy);
        EXPECT_EQ(r.left, px.left);
        EXPECT_EQ(r.top, px.top);
        // An up-down aligned to a buddy takes the standard arrow width when it is created
        // (its owner docks it at its edit later); the resource test holds its number.
        if (!(cls == "msctls_updown32" && (want.style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT))))
            EXPECT_EQ(r.right - r.left, px.right);
        if (cls == "combobox") {
            // A combo box's window is its closed face; the template height is that of the
            // dropped list, which the combo box fits to its items (the resource test above
            // holds the number).
            EXPECT_LT(r.bottom - r.top, px.bottom);
        } else {
            EXPECT_EQ(r.bottom - r.top, px.bottom);
        }
        if (cls == "button" || cls == "static" || cls == "edit") {
            char text[256] = {};
            GetWindowTextA(ctl, text, sizeof text);
            EXPECT_STREQ(text, want.text);
        }
    }
    EXPECT_EQ(i, entry.controls.size());
    DestroyWindow(dialog);
    if (holder)
        DestroyWindow(holder);
}

std::string EntryName(const ::testing::TestParamInfo<const DialogEntry*>& info)
{
    return "Template" + std::to_string(info.param->id);
}

INSTANTIATE_TEST_SUITE_P(Module, TemplateTest, ::testing::ValuesIn(AllDialogEntries()), EntryName);

} // namespace
