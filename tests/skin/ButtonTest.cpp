// Bitmap buttons on a real dialog under Wine: nine-slice faces per state from the real
// mouse, the text colour chosen by the face, the accordion header's latched face and
// icon, border-0 buttons from their image list, keyed tool buttons over the parent's
// background, clicks reaching the parent, and no GDI growth.
#include "BmpBtn.h"
#include "SkinDialog.h"

#include "../wtl/GdiCount.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using skintest::Canvas;
using skintest::Capture;
using skintest::ShownFrameIn;
using uitest::MouseInput;
using uitest::PumpFor;
using uitest::PumpUntil;

// Brightness as a plain sum of the channels, from 0 for black to 765 for white.
int Sum(COLORREF c) { return GetRValue(c) + GetGValue(c) + GetBValue(c); }

// The pixels where the window differs from frame `frame` of the skin painted over its
// client: what the text (or icon) put there.
struct Ink {
    // Starts inverted so that the first differing pixel sets all four sides. Right and bottom are
    // exclusive. Without any ink the box stays inverted, so check count before using it.
    RECT box = {INT_MAX, INT_MAX, -1, -1};
    // The start values lie just outside the range of Sum, so the first pixel replaces both.
    int darkest = 766, brightest = -1, count = 0;
};

// Paints the expected face on a memory canvas and compares it with a capture of the window. The
// caller must name the frame that is really showing; with another one, pixels of the face itself
// would count as ink.
Ink InkOver(HWND window, UINT bitmapId, int border, int frame)
{
    RECT client;
    ::GetClientRect(window, &client);
    Capture shown(window);
    Canvas face(client.right, client.bottom);
    CBitmap skin;
    skin.LoadBitmap(bitmapId);
    // The frame is copied out of the strip of four, so the paint below sees a bitmap with a single
    // frame, number 0 of 1.
    CBitmap single(CopyBitmapFrame(face.dc(), skin, frame, 4));
    CBitmapPainter(face.dc(), single).DrawTiled(client, border, nullptr, 0, 1);
    Ink ink;
    for (int y = 0; y < client.bottom; ++y)
        for (int x = 0; x < client.right; ++x)
            if (shown.At(x, y) != face.At(x, y)) {
                // The + 1 makes the far sides exclusive: a lone pixel at x = 40 gives left 40 and
                // right 41.
                ink.box = {std::min<LONG>(ink.box.left, x), std::min<LONG>(ink.box.top, y),
                           std::max<LONG>(ink.box.right, x + 1), std::max<LONG>(ink.box.bottom, y + 1)};
                ink.darkest = std::min(ink.darkest, Sum(shown.At(x, y)));
                ink.brightest = std::max(ink.brightest, Sum(shown.At(x, y)));
                ++ink.count;
            }
    return ink;
}

// Opens the dialog and subclasses its controls with the button classes under test. The tests then
// drive the real cursor, let messages run, and compare what the screen shows with frames of the
// skins. Frames 0 to 3 are the normal, hover, pressed and disabled faces.
class ButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::SetCursorPos(5, 5);
        ASSERT_TRUE(m_dialog.Open());
        Take(m_push, IDC_PUSH, 120, 25);
        Take(m_header, IDC_HEADER, 120, 25);
        Take(m_drop, IDC_DROP, 21, 21);
        m_dialog.GetDlgItem(IDC_TOOL).SetWindowPos(nullptr, 0, 0, 36, 37, SWP_NOMOVE | SWP_NOZORDER);
        ASSERT_TRUE(m_tool.SubclassWindow(m_dialog.GetDlgItem(IDC_TOOL)));
        // The controls were resized and subclassed after the dialog opened, so everything is
        // repainted at once before a test captures it.
        m_dialog.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        PumpFor(20);
    }
    void TearDown() override
    {
        ::SetCursorPos(5, 5);
        // Destroys the windows while the button members still exist, so the subclassed controls
        // get their last messages with a live object behind them.
        m_dialog.DestroyWindow();
        PumpFor(10);
    }
    // Fixes the size, which the tests' pixel positions depend on, and then subclasses the control;
    // its position stays as it was. A failed assertion leaves only this function, but gtest still
    // skips the test body after a fatal failure during SetUp.
    template <class Button> void Take(Button& button, int id, int width, int height)
    {
        CWindow raw = m_dialog.GetDlgItem(id);
        raw.SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
        ASSERT_TRUE(button.SubclassWindow(raw));
    }
    // The frame shown in a band of the face that no text reaches.
    int FaceFrame(HWND button, UINT bitmap, int border, int fromX, int toX)
    {
        // Lets pending mouse and paint messages run, so the capture shows the state after the last
        // input.
        PumpFor(10);
        RECT client;
        ::GetClientRect(button, &client);
        return ShownFrameIn(button, bitmap, 4, border, client, {fromX, 0, toX, client.bottom});
    }
    void MoveTo(HWND window)
    {
        RECT rect;
        ::GetWindowRect(window, &rect);
        skintest::MoveCursor(POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
    }
    // Moves to a fixed point of the dialog. With a button given, it also waits until that button
    // no longer reports the mouse over it; without one it only lets messages run for a while.
    void MoveAway(CBitmapButtonImpl<CBmpBtn, CButton, CBmpBtnWinTraits>* button = nullptr)
    {
        MouseInput(skintest::ScreenPoint(m_dialog, 5, 120));
        if (button)
            PumpUntil([button] { return !button->IsMouseOver(); });
        PumpFor(30);
    }
    // Acts wherever the cursor is, so MoveTo has to come first.
    void Button(DWORD flag) { skintest::ButtonAtCursor(flag); }

    skintest::SkinDialog<IDD_SKIN_TEST> m_dialog;
    // The skin and border numbers here are repeated in the FaceFrame and InkOver calls of the
    // tests, and have to change together with them.
    CBmpBtn m_push{278, 2};
    CBmpBtn m_header{279, 3, 280};
    CBmpBtn m_drop{274, 0};
    CTransparentBmpBtn m_tool{297};
};

TEST_F(ButtonTest, AWideButtonRepeatsItsFramesMiddleAndCentresItsText)
{
    // Without text the full width can be compared; with text only a band beside it can.
    m_push.SetWindowText("");
    EXPECT_EQ(FaceFrame(m_push, 278, 2, 0, 120), 0) << "the whole face, corners and repeated middle";
    m_push.SetWindowText("Prescan");
    const Ink ink = InkOver(m_push, 278, 2, 0);
    ASSERT_GT(ink.count, 10);
    // Centred within what the glyphs' side bearings leave: a few pixels.
    EXPECT_LE(std::abs((ink.box.left + ink.box.right) - 120), 6) << ink.box.left << ".." << ink.box.right;
    // Top plus bottom is twice the centre, so a box from 6 to 19 gives exactly 25, and a
    // difference of 4 means two pixels off.
    EXPECT_LE(std::abs((ink.box.top + ink.box.bottom) - 25), 4) << ink.box.top << ".." << ink.box.bottom;
    EXPECT_LT(ink.darkest, 100) << "black text on the light face";
}

TEST_F(ButtonTest, FacesFollowTheRealMouseAndAClickReachesTheParent)
{
    EXPECT_EQ(FaceFrame(m_push, 278, 2, 0, 10), 0);
    MoveTo(m_push);
    EXPECT_EQ(FaceFrame(m_push, 278, 2, 0, 10), 1) << "hover";
    Button(MOUSEEVENTF_LEFTDOWN);
    EXPECT_EQ(FaceFrame(m_push, 278, 2, 0, 10), 2) << "pressed";
    EXPECT_NE(::GetFocus(), m_push.m_hWnd) << "a hover button leaves the focus where it is";
    Button(MOUSEEVENTF_LEFTUP);
    ASSERT_EQ(m_dialog.clicks.size(), 1u);
    EXPECT_EQ(m_dialog.clicks[0].id, IDC_PUSH);
    // The cursor has not moved since the release, so the face goes back to hover and not to
    // normal.
    EXPECT_EQ(FaceFrame(m_push, 278, 2, 0, 10), 1);
    m_push.EnableWindow(FALSE);
    EXPECT_EQ(FaceFrame(m_push, 278, 2, 0, 10), 3) << "disabled while the mouse is over it";
    // Leaving and coming back covers the second case: entering a button that is already disabled,
    // where no hover face may appear.
    MoveAway(&m_push);
    MoveTo(m_push);
    EXPECT_EQ(FaceFrame(m_push, 278, 2, 0, 10), 3) << "disabled under the mouse";
    const Ink grey = InkOver(m_push, 278, 2, 3);
    ASSERT_GT(grey.count, 10);
    // An average of at least 120 per channel; black text would come out near 0.
    EXPECT_GE(grey.darkest, 3 * 120) << "grey text only";
    Button(MOUSEEVENTF_LEFTDOWN);
    Button(MOUSEEVENTF_LEFTUP);
    // Still the one click from before: pressing the disabled button added none.
    EXPECT_EQ(m_dialog.clicks.size(), 1u);
}

TEST_F(ButtonTest, PressingThenLeavingBeforeTheReleaseIsNoClick)
{
    MoveTo(m_push);
    Button(MOUSEEVENTF_LEFTDOWN);
    // The left button is still held down here, so the release below happens away from the push
    // button.
    MoveAway();
    EXPECT_EQ(FaceFrame(m_push, 278, 2, 0, 10), 0);
    Button(MOUSEEVENTF_LEFTUP);
    EXPECT_TRUE(m_dialog.clicks.empty());
}

// Frames of 24 columns out of the check box skin: the first is white at (2, 2), the
// third (checked boxes) dark blue there.
TEST_F(ButtonTest, TheTextIsBlackOnALightSampleAndWhiteOnADarkOne)
{
    CBmpBtn probe(331, 2);
    CWindow raw;
    RECT place = {10, 150, 130, 175};
    ASSERT_TRUE(raw.Create("BUTTON", m_dialog, &place, "Scan", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, 1099));
    ASSERT_TRUE(probe.SubclassWindow(raw));
    probe.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    Ink light = InkOver(probe, 331, 2, 0);
    EXPECT_LT(light.darkest, 100);
    MoveTo(probe);
    // Pressing selects frame 2, the dark one, and with it the other text colour.
    Button(MOUSEEVENTF_LEFTDOWN);
    Ink dark = InkOver(probe, 331, 2, 2);
    // Only pixels that differ from the face are counted, so light parts of the skin itself cannot
    // satisfy this.
    EXPECT_GT(dark.brightest, 600) << "white text on the dark face";
    Button(MOUSEEVENTF_LEFTUP);
    MoveAway();
    // The window goes first, while probe is still alive to handle its messages.
    raw.DestroyWindow();
}

TEST_F(ButtonTest, AnAmpersandIsDrawnNotTakenAsAMnemonic)
{
    m_push.SetWindowText("AB");
    const Ink plain = InkOver(m_push, 278, 2, 0);
    m_push.SetWindowText("A&B");
    const Ink amp = InkOver(m_push, 278, 2, 0);
    // Taken as a mnemonic, "A&B" would be as wide as "AB", with the B underlined. The extra width
    // shows that the ampersand was drawn.
    EXPECT_GE((amp.box.right - amp.box.left) - (plain.box.right - plain.box.left), 3);
    EXPECT_EQ(amp.box.bottom, plain.box.bottom) << "no underline below the text";
}

TEST_F(ButtonTest, ALatchedHeaderShowsItsPressedFaceAndTheSecondIcon)
{
    CBitmap icon;
    ASSERT_NE(icon.LoadBitmap(280), nullptr);
    const std::vector<COLORREF> iconPixels = skintest::Pixels(icon);
    // The icon sits (25 - 13) / 2 = 6 pixels in from the left and the top.
    auto iconShown = [&](int frame) {
        // Captures without letting messages run first, so the checks below call FaceFrame before
        // it to bring the window up to date.
        Capture shown(m_header);
        for (int y = 0; y < 13; ++y)
            for (int x = 0; x < 13; ++x) {
                // The strip holds two 13-pixel icons side by side, 26 pixels a row: the top left
                // pixel of icon 1 is at index 13.
                COLORREF p = iconPixels[y * 26 + frame * 13 + x];
                // Magenta is the key colour: the face shows through there, so those pixels are not
                // compared.
                if (p != RGB(255, 0, 255) && shown.At(6 + x, 6 + y) != p)
                    return false;
            }
        return true;
    };
    const int right = 117; // the right border band: no text, no icon
    EXPECT_EQ(FaceFrame(m_header, 279, 3, right, 120), 0);
    EXPECT_TRUE(iconShown(0));
    m_header.SetLatched(true);
    EXPECT_EQ(FaceFrame(m_header, 279, 3, right, 120), 2);
    EXPECT_TRUE(iconShown(1));
    MoveTo(m_header);
    // The face follows the mouse before the latch, while the icon follows the latch alone.
    EXPECT_EQ(FaceFrame(m_header, 279, 3, right, 120), 1) << "hover while latched";
    EXPECT_TRUE(iconShown(1));
    MoveAway(&m_header);
    m_header.SetLatched(false);
    EXPECT_EQ(FaceFrame(m_header, 279, 3, right, 120), 0);
    EXPECT_TRUE(iconShown(0));
    // The text starts after the icon: 13 + 2 * 6.
    const Ink ink = InkOver(m_header, 279, 3, 0);
    Capture shown(m_header);
    int firstText = -1;
    // Column 19 is the first one past the icon (6 + 13). The ink box cannot be used for this,
    // because the icon counts as ink too.
    for (int x = 19; x < 120 && firstText < 0; ++x)
        for (int y = 0; y < 25; ++y)
            if (Sum(shown.At(x, y)) < 200) {
                firstText = x;
                break;
            }
    EXPECT_GE(firstText, 25);
    // Up to four pixels are allowed for the empty space at the left of the first glyph.
    EXPECT_LE(firstText, 29);
    EXPECT_GT(ink.count, 0);
}

// Image `image` of `list` as drawn over a canvas equals that of `reference`, pixel by pixel.
bool SameImage(HIMAGELIST list, HIMAGELIST reference, int image)
{
    int w = 0, h = 0;
    // The reference alone gives the size; a failed query or draw counts as a difference.
    if (!ImageList_GetIconSize(reference, &w, &h) || w <= 0 || h <= 0)
        return false;
    // Both canvases start with the same fill, so pixels that neither list draws compare equal.
    Canvas drawn(w, h), expected(w, h);
    if (!ImageList_Draw(list, image, drawn.dc(), 0, 0, ILD_NORMAL) ||
        !ImageList_Draw(reference, image, expected.dc(), 0, 0, ILD_NORMAL))
        return false;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (drawn.At(x, y) != expected.At(x, y))
                return false;
    return true;
}

TEST_F(ButtonTest, ButtonsOfOneBitmapEachOwnAListOfItsFramesAsTheResourceMakesIt)
{
    wtl::ModuleActivationScope activation;
    // Made straight from the resource with 21-pixel images and no mask, as the standard to compare
    // with. It belongs to this test, which destroys it at the end.
    HIMAGELIST reference = ImageList_LoadImageA(wtl::GetResourceInstance(), MAKEINTRESOURCEA(274), 21, 4, CLR_NONE,
                                                IMAGE_BITMAP, LR_CREATEDIBSECTION);
    ASSERT_NE(reference, nullptr);
    RECT place = {150, 80, 171, 101};
    CWindow raw;
    ASSERT_TRUE(raw.Create("BUTTON", m_dialog, &place, "", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, 0));
    {
        // The block ends this button's life before the last checks. If the two buttons shared a
        // list, m_drop's would be gone by then.
        CBmpBtn other{274, 0};
        ASSERT_TRUE(other.SubclassWindow(raw));
        ASSERT_NE(other.GetImageList(), nullptr);
        EXPECT_NE(other.GetImageList(), m_drop.GetImageList());
        for (HIMAGELIST list : {other.GetImageList(), m_drop.GetImageList()}) {
            EXPECT_EQ(ImageList_GetImageCount(list), 4);
            for (int image = 0; image < 4; ++image)
                EXPECT_TRUE(SameImage(list, reference, image)) << image;
        }
        other.DestroyWindow();
    }
    // The other button took its own list along; this one's still draws every frame.
    ASSERT_EQ(ImageList_GetImageCount(m_drop.GetImageList()), 4);
    for (int image = 0; image < 4; ++image)
        EXPECT_TRUE(SameImage(m_drop.GetImageList(), reference, image)) << image;
    ImageList_Destroy(reference);
}

TEST_F(ButtonTest, ABorderZeroButtonShowsOnlyTheImageOfItsState)
{
    ASSERT_NE(m_drop.GetImageList(), nullptr);
    EXPECT_EQ(ImageList_GetImageCount(m_drop.GetImageList()), 4);
    int w = 0, h = 0;
    ImageList_GetIconSize(m_drop.GetImageList(), &w, &h);
    EXPECT_EQ(w, 21);
    EXPECT_EQ(h, 21);
    // There is no text on this button, so the whole width of 21 pixels is compared.
    EXPECT_EQ(FaceFrame(m_drop, 274, 0, 0, 21), 0);
    MoveTo(m_drop);
    EXPECT_EQ(FaceFrame(m_drop, 274, 0, 0, 21), 1);
    Button(MOUSEEVENTF_LEFTDOWN);
    EXPECT_EQ(FaceFrame(m_drop, 274, 0, 0, 21), 2);
    Button(MOUSEEVENTF_LEFTUP);
    // Moves off first, so the disabled face is checked here without any hover left over.
    MoveAway(&m_drop);
    m_drop.EnableWindow(FALSE);
    EXPECT_EQ(FaceFrame(m_drop, 274, 0, 0, 21), 3);
    EXPECT_EQ(m_dialog.clicks.size(), 1u);
}

TEST_F(ButtonTest, AToolButtonDrawsItsFrameKeyedOverTheParentsBackground)
{
    ASSERT_TRUE(m_tool.HasBackground());
    RECT client;
    m_dialog.GetClientRect(&client);
    // Rebuilds the dialog's background over its whole client area, because a tool button's
    // see-through pixels depend on where the button sits in it.
    Canvas page(client.right, client.bottom);
    CBitmap background;
    background.LoadBitmap(271);
    CBitmapPainter(page.dc(), background).DrawTiled(client, 3, nullptr, 0, 1);
    RECT place;
    m_tool.GetWindowRect(&place);
    // Now in the dialog's client coordinates, the same ones page is painted in.
    m_dialog.ScreenToClient(&place);
    CBitmap skin;
    skin.LoadBitmap(297);
    const std::vector<COLORREF> frames = skintest::Pixels(skin);
    // Gives the first frame that matches in every pixel, or -1 if none does, so a half-painted
    // button fails too.
    auto shownFrame = [&]() {
        PumpFor(10);
        Capture shown(m_tool);
        for (int f = 0; f < 4; ++f) {
            bool same = true;
            for (int y = 0; y < 37 && same; ++y)
                for (int x = 0; x < 36 && same; ++x) {
                    // Rows of the strip are 4 * 36 = 144 pixels wide: frame 2 at (0, 1) is index
                    // 144 + 72 = 216.
                    COLORREF s = frames[y * 144 + f * 36 + x];
                    COLORREF expected = s == RGB(255, 0, 255) ? page.At(place.left + x, place.top + y) : s;
                    same = shown.At(x, y) == expected;
                }
            if (same)
                return f;
        }
        return -1;
    };
    EXPECT_EQ(shownFrame(), 0);
    MoveTo(m_tool);
    EXPECT_EQ(shownFrame(), 1);
    Button(MOUSEEVENTF_LEFTDOWN);
    EXPECT_EQ(shownFrame(), 2);
    Button(MOUSEEVENTF_LEFTUP);
    ASSERT_EQ(m_dialog.clicks.size(), 1u);
    EXPECT_EQ(m_dialog.clicks[0].id, IDC_TOOL);
    // Disabled while the mouse is still over it: the disabled face, not the hover one.
    m_tool.EnableWindow(FALSE);
    EXPECT_EQ(shownFrame(), 3);
}

TEST_F(ButtonTest, PaintsAndLivesWithoutLeavingGdiObjects)
{
    auto paintAll = [&] {
        for (HWND button : {m_push.m_hWnd, m_header.m_hWnd, m_drop.m_hWnd, m_tool.m_hWnd})
            ::RedrawWindow(button, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    };
    // One round before counting, so that objects made at the first paint and kept are part of the
    // baseline.
    paintAll();
    int before = wtltest::CountGdiObjects();
    ASSERT_GT(before, 0);
    for (int i = 0; i < 250; ++i) {
        // Switches the latch on each round, so both header faces and both icons are painted.
        m_header.SetLatched(i & 1);
        paintAll();
    }
    EXPECT_LE(wtltest::CountGdiObjects(), before);

    // Buttons made and destroyed take their image lists and tooltips with them.
    auto cycle = [&] {
        RECT place = {10, 150, 130, 175};
        CWindow raw;
        raw.Create("BUTTON", m_dialog, &place, "x", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, 1098);
        {
            CBmpBtn button(278, 2);
            button.SubclassWindow(raw);
            button.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
            // Destroyed inside the block, while button still exists; what button itself holds is
            // released at the closing brace.
            raw.DestroyWindow();
        }
    };
    // Again a warm-up: whatever the first button leaves for later ones to share is counted before
    // the loop, and 50 more rounds must add nothing.
    cycle();
    before = wtltest::CountGdiObjects();
    for (int i = 0; i < 50; ++i)
        cycle();
    EXPECT_LE(wtltest::CountGdiObjects(), before);
}

} // namespace
