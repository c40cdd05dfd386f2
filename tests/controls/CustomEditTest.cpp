// The skinned edit on real edit boxes: faces, text colours, the disabled and password text.
#include "CustomEdit.h"

#include "ControlTestSupport.h"
#include "PixelCapture.h"
#include "SkinColors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using ctltest::Pixels;

// Puts real EDIT controls into a reflecting popup, subclasses them with CCustomEdit and judges the
// result by style bits, by the answers to reflected colour requests and by captured pixels. The
// drawing tests make an edit, subclass it, set its state, capture it and look for the known text
// and face colours. Expected faces and borders are read from the skin bitmap itself, so they
// follow the picture. Loops destroy each edit before the next round, because all edits take the
// same place and id in the parent.
constexpr UINT kEditSkin = 273;

class CustomEditTest : public ctltest::ParentTest {
protected:
    void SetUp() override
    {
        // The base call creates the parent window, which MakeEdit needs for its child.
        ctltest::ParentTest::SetUp();
        m_place = CRect(10, 10, 130, 31);
    }

    HWND MakeEdit(const char* text, DWORD style = 0)
    {
        // No WS_BORDER is passed here; the subclassing test relies on that to show that the border
        // comes from CCustomEdit.
        HWND edit = m_parent.AddChild("EDIT", m_place, ES_AUTOHSCROLL | style, 201, text);
        ::SendMessageA(edit, WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)), FALSE);
        return edit;
    }
    // The text's pixels: neither of the two faces nor the skin's border shades.
    static RECT TextBounds(const Pixels& pixels, COLORREF text) { return pixels.Bounds([text](COLORREF c) { return c == text; }); }

    // In the parent's client coordinates, 120 x 21. Its left value of 10 is also the expected
    // distance from the right edge once the parent is mirrored.
    CRect m_place;
};

TEST_F(CustomEditTest, TheBrushesTakeTheTwoFacesOfTheSkin)
{
    CCustomEdit edit(kEditSkin);
    const SIZE size = ctltest::SkinSize(kEditSkin);
    // Two frames of 64 pixels lie side by side, which is why the state test below looks for the
    // second border at x = 64.
    ASSERT_EQ(size.cx, 128);
    EXPECT_EQ(edit.GetNormalColor(), ctltest::SkinPixel(kEditSkin, 2, 2));
    // size.cx - 3 is 125, two pixels in from the right end, just as x = 2 is two pixels in from
    // the left; both points miss the outer border.
    EXPECT_EQ(edit.GetReadOnlyColor(), ctltest::SkinPixel(kEditSkin, size.cx - 3, 2));
    // If both faces had one colour, the state test could not tell which of them was drawn.
    EXPECT_NE(edit.GetNormalColor(), edit.GetReadOnlyColor());
}

TEST_F(CustomEditTest, SubclassingAddsABorderAndAnswersOnlyItsOwnColourRequests)
{
    CCustomEdit edit;
    HWND raw = MakeEdit("12");
    // Checked beforehand, so the border found after SubclassWindow must have been added by it.
    ASSERT_FALSE(::GetWindowLongPtrA(raw, GWL_STYLE) & WS_BORDER);
    ASSERT_TRUE(edit.SubclassWindow(raw));
    EXPECT_TRUE(edit.GetStyle() & WS_BORDER);
    EXPECT_FALSE(edit.SubclassWindow(raw)) << "a second take-over fails";

    // The handler leaves its text colour and background mode in this DC, where they are read back
    // after each request. The OCM_ messages are sent straight to the edit, so the parent's
    // reflection plays no part.
    HDC dc = ::GetDC(raw);
    EXPECT_NE(::SendMessageA(raw, OCM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(raw)), 0);
    EXPECT_EQ(::GetTextColor(dc), kSkinEditText);
    EXPECT_EQ(::GetBkMode(dc), OPAQUE);
    // Windows asks with the static variant for read-only and disabled edits, hence the grey text.
    EXPECT_NE(::SendMessageA(raw, OCM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(raw)), 0);
    EXPECT_EQ(::GetTextColor(dc), kSkinGrayText);
    EXPECT_EQ(::GetBkMode(dc), TRANSPARENT);
    // Another window's request stays with the edit's own procedure, which answers nothing.
    EXPECT_EQ(::SendMessageA(raw, OCM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc),
                             reinterpret_cast<LPARAM>(static_cast<HWND>(m_parent))),
              0);
    ::ReleaseDC(raw, dc);
}

TEST_F(CustomEditTest, EachStateShowsItsFaceAndTextColour)
{
    // Read-only and disabled share the grey text and the second face; only an enabled, writable
    // edit gets the normal pair.
    const struct {
        const char* name;
        bool readOnly;
        bool enabled;
        COLORREF text;
        bool normalFace;
    } cases[] = {
        {"editable", false, true, kSkinEditText, true},
        {"read-only", true, true, kSkinGrayText, false},
        {"disabled", false, false, kSkinGrayText, false},
    };
    for (const auto& c : cases) {
        CCustomEdit edit;
        HWND raw = MakeEdit("Wg 42");
        ASSERT_TRUE(edit.SubclassWindow(raw));
        if (c.readOnly)
            edit.SetReadOnly(TRUE);
        edit.EnableWindow(c.enabled);
        edit.Invalidate();
        const Pixels pixels = ctltest::CaptureClient(raw);
        const COLORREF face = c.normalFace ? edit.GetNormalColor() : edit.GetReadOnlyColor();
        const COLORREF other = c.normalFace ? edit.GetReadOnlyColor() : edit.GetNormalColor();
        const RECT all = {0, 0, pixels.width, pixels.height};
        const int area = pixels.width * pixels.height;
        // The face must fill more than half of the client, while the next check rules out even one
        // pixel of the other face.
        EXPECT_GT(pixels.Count(all, face), area / 2) << c.name;
        EXPECT_EQ(pixels.Count(all, other), 0) << c.name;
        EXPECT_GT(pixels.Count(all, c.text), 10) << c.name;
        // The text colour of the opposite state must be absent, so a text drawn twice in two
        // colours fails too.
        EXPECT_EQ(pixels.Count(all, c.text == kSkinEditText ? kSkinGrayText : kSkinEditText), 0) << c.name;
        // The skin's border of the state's frame stays visible around the face.
        const int frameLeft = c.normalFace ? 0 : 64;
        const COLORREF border = ctltest::SkinPixel(kEditSkin, frameLeft, 10);
        // With equal colours the border count below would prove nothing.
        ASSERT_NE(border, face);
        // One pixel wide and two short at each end, to keep the corners out: rows 2 to height - 3,
        // which makes height - 4 pixels.
        const RECT leftColumn = {0, 2, 1, pixels.height - 2};
        EXPECT_EQ(pixels.Count(leftColumn, border), pixels.height - 4) << c.name;
        edit.DestroyWindow();
    }
}

TEST_F(CustomEditTest, ADisabledPasswordEditShowsOnePasswordCharacterPerCharacter)
{
    HDC screen = ::GetDC(nullptr);
    HGDIOBJ old = ::SelectObject(screen, ::GetStockObject(DEFAULT_GUI_FONT));
    // Measures with the font that MakeEdit gives the edits, so the widths can be compared with the
    // captured text.
    auto width = [&](const wchar_t* text) {
        SIZE size = {};
        ::GetTextExtentPoint32W(screen, text, static_cast<int>(wcslen(text)), &size);
        return size.cx;
    };
    // The W row matters most for the password: five W are much wider than five asterisks, so
    // drawing the real text would break the upper bound.
    const struct {
        const char* text;
        bool password;
        const wchar_t* drawn;
    } cases[] = {
        {"iii", true, L"***"},
        {"WWWWW", true, L"*****"},
        {"iii", false, L"iii"},
        {"WWWWW", false, L"WWWWW"},
    };
    for (const auto& c : cases) {
        CCustomEdit edit;
        HWND raw = MakeEdit(c.text);
        ASSERT_TRUE(edit.SubclassWindow(raw));
        if (c.password)
            edit.SetPasswordChar('*');
        edit.EnableWindow(FALSE);
        edit.Invalidate();
        const Pixels pixels = ctltest::CaptureClient(raw);
        const RECT box = TextBounds(pixels, kSkinGrayText);
        ASSERT_GT(box.right, box.left) << c.text;
        // The text starts at (1, 1); the glyphs' ink is at most the advance wide.
        EXPECT_GE(box.left, 1) << c.text;
        EXPECT_LE(box.right, 1 + width(c.drawn)) << c.text;
        // The lower bound catches missing characters: one asterisk in place of three would reach
        // only about a third of the full advance.
        EXPECT_GE(box.right - box.left, width(c.drawn) / 2) << c.text;
        edit.DestroyWindow();
    }
    ::SelectObject(screen, old);
    ::ReleaseDC(nullptr, screen);
}

TEST_F(CustomEditTest, ADisabledTextSitsWhereTheEditAlignsIt)
{
    // A mirrored dialog's edits are right aligned; their grey text keeps that side.
    const struct {
        DWORD style;
        bool right;
    } cases[] = {{ES_LEFT, false}, {ES_RIGHT, true}};
    for (const auto& c : cases) {
        CCustomEdit edit;
        HWND raw = MakeEdit("40", c.style);
        ASSERT_TRUE(edit.SubclassWindow(raw));
        edit.EnableWindow(FALSE);
        edit.Invalidate();
        const Pixels pixels = ctltest::CaptureClient(raw);
        const RECT box = TextBounds(pixels, kSkinGrayText);
        ASSERT_GT(box.right, box.left) << c.style;
        // The wider gap shows the side. With 1 pixel free before and 90 after, 90 < 1 is false,
        // which is what ES_LEFT expects.
        const int before = box.left, after = pixels.width - box.right;
        EXPECT_EQ(after < before, c.right) << before << " free before, " << after << " after";
        edit.DestroyWindow();
    }
}

TEST_F(CustomEditTest, AHugeDisabledTextIsDrawnWithoutTrouble)
{
    CCustomEdit edit;
    HWND raw = MakeEdit("");
    ASSERT_TRUE(edit.SubclassWindow(raw));
    ::SendMessageA(raw, EM_LIMITTEXT, 0, 0);
    // More characters than a 16-bit count can hold, and far wider than the box.
    const std::string huge(200000, 'W');
    edit.SetWindowText(huge.c_str());
    edit.EnableWindow(FALSE);
    edit.Invalidate();
    const Pixels pixels = ctltest::CaptureClient(raw);
    const RECT all = {0, 0, pixels.width, pixels.height};
    // Only the part that fits can show, so a few grey pixels are enough.
    EXPECT_GT(pixels.Count(all, kSkinGrayText), 10);
}

// The text's ink column by column, from its first inked column to its last.
std::vector<int> InkColumns(const Pixels& pixels, COLORREF face)
{
    std::vector<int> columns;
    // Three pixels are skipped on each side to keep the skin's border from counting as ink.
    for (int x = 3; x < pixels.width - 3; ++x) {
        int ink = 0;
        for (int y = 3; y < pixels.height - 3; ++y)
            ink += pixels.At(x, y) != face;
        columns.push_back(ink);
    }
    // Only the outer blank columns go; gaps between glyphs stay, as they are part of the shape.
    // {0, 0, 5, 0, 3, 0} becomes {5, 0, 3}, the same wherever the text sits in the box.
    while (!columns.empty() && columns.back() == 0)
        columns.pop_back();
    const auto first = std::find_if(columns.begin(), columns.end(), [](int ink) { return ink != 0; });
    // With no ink at all the list is already empty here, and erasing an empty range does nothing.
    columns.erase(columns.begin(), first);
    return columns;
}

// Numbers in the edits of a mirrored dialog read as they do left to right ("25.4", not
// "4.25"; "-20", not "20-"), while the edit keeps its mirrored place in the dialog.
TEST_F(CustomEditTest, ANumberInAMirroredDialogReadsLeftToRightInItsMirroredPlace)
{
    for (const char* text : {"25.4", "-20", "192.168.0.10:9100"}) {
        CCustomEdit plain;
        ASSERT_TRUE(plain.SubclassWindow(MakeEdit(text)));
        // The pattern is taken while the parent still has its normal layout, and serves as the
        // reference for the mirrored edit.
        const std::vector<int> expected = InkColumns(ctltest::CaptureScreen(plain), plain.GetNormalColor());
        // Two empty patterns would compare equal and hide a text that was never drawn.
        ASSERT_FALSE(expected.empty()) << text;
        plain.DestroyWindow();

        // Children made after the dialog turned mirrored inherit its layout.
        ::SetWindowLongPtrA(m_parent, GWL_EXSTYLE, ::GetWindowLongPtrA(m_parent, GWL_EXSTYLE) | WS_EX_LAYOUTRTL);
        HWND raw = MakeEdit(text);
        ASSERT_NE(::GetWindowLongPtrA(raw, GWL_EXSTYLE) & WS_EX_LAYOUTRTL, 0);
        CCustomEdit mirrored;
        ASSERT_TRUE(mirrored.SubclassWindow(raw));
        // Flipped glyphs or reordered parts would change the sequence of columns, while a mere
        // shift would not.
        EXPECT_EQ(InkColumns(ctltest::CaptureScreen(mirrored), mirrored.GetNormalColor()), expected) << text;
        // m_place.left pixels from the dialog's right edge, as the mirrored layout has it.
        RECT client = {}, edit = {};
        ::GetClientRect(m_parent, &client);
        ::MapWindowPoints(m_parent, nullptr, reinterpret_cast<POINT*>(&client), 2);
        ::GetWindowRect(raw, &edit);
        // The larger x is the right edge on the screen, whichever way the mirrored mapping orders
        // the two corners.
        const int dialogRight = std::max(client.left, client.right);
        EXPECT_EQ(dialogRight - edit.right, m_place.left) << text;
        // The edit goes first and then the parent's mirrored bit, so the next text gets its
        // reference from an unmirrored parent again.
        mirrored.DestroyWindow();
        ::SetWindowLongPtrA(m_parent, GWL_EXSTYLE, ::GetWindowLongPtrA(m_parent, GWL_EXSTYLE) & ~WS_EX_LAYOUTRTL);
    }
}

} // namespace
