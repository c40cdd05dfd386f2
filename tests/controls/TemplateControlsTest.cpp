// The controls taking over a real page template: the spins dock to their edits at the
// template's places in dialog units, and a value link keeps edit, spin and slider on one
// value.
#include "CustomEdit.h"
#include "CustomSlider.h"
#include "CustomSpin.h"
#include "ValueLink.h"

#include "ControlTestSupport.h"
#include "DialogIds.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// The tone-adjustment page's template with the page's routing and reflection.
class AdjustmentPage : public CDialogImpl<AdjustmentPage> {
public:
    enum { IDD = IDD_ADJUSTMENT_PAGE };
    // The loop runs before the reflection. A WM_NOTIFY goes only to the spin with the sender's id;
    // a WM_NCHITTEST goes to one spin after another until one claims it, so each can forget its
    // hot half. Notifications no spin handles fall through to REFLECT_NOTIFICATIONS, which sends
    // them back to their controls.
    BEGIN_MSG_MAP_EX(AdjustmentPage)
        if (uMsg == WM_NOTIFY || uMsg == WM_NCHITTEST)
            for (auto& spin : spins)
                if ((uMsg == WM_NCHITTEST ||
                     reinterpret_cast<NMHDR*>(lParam)->idFrom == static_cast<UINT_PTR>(spin->GetControlId())) &&
                    spin->ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult))
                    return TRUE;
        REFLECT_NOTIFICATIONS()
    END_MSG_MAP()

    std::vector<std::unique_ptr<CCustomSpin>> spins;
};

struct Row {
    int edit, spin, slider;
    RECT editDlu; // the edit's place in the template, in dialog units
};

// The edits' places before docking, 45 by 13 units each; a change to the template has to be
// repeated here. The order also fixes the indexes of the page's spins and of m_sliders.
const Row kRows[] = {
    {IDC_ADJ_BRIGHTNESS, IDC_ADJ_BRIGHTNESS_SPIN, IDC_ADJ_BRIGHTNESS_SLIDER, {92, 38, 137, 51}},
    {IDC_ADJ_CONTRAST, IDC_ADJ_CONTRAST_SPIN, IDC_ADJ_CONTRAST_SLIDER, {92, 69, 137, 82}},
    {IDC_ADJ_HIGHLIGHT, IDC_ADJ_HIGHLIGHT_SPIN, IDC_ADJ_HIGHLIGHT_SLIDER, {92, 100, 137, 113}},
    {IDC_ADJ_SHADOW, IDC_ADJ_SHADOW_SPIN, IDC_ADJ_SHADOW_SLIDER, {92, 131, 137, 144}},
    {IDC_ADJ_GAMMA, IDC_ADJ_GAMMA_SPIN, IDC_ADJ_GAMMA_SLIDER, {92, 162, 137, 175}},
};

class TemplateControlsTest : public ctltest::ParentTest {
protected:
    void SetUp() override
    {
        ctltest::ParentTest::SetUp();
        ASSERT_NE(m_page.Create(m_parent), nullptr);
        for (const Row& row : kRows) {
            // The controls live on the heap because the window procedures point at the objects,
            // which must not move when a vector grows.
            auto edit = std::make_unique<CCustomEdit>();
            ASSERT_TRUE(edit->SubclassWindow(m_page.GetDlgItem(row.edit)));
            m_edits.push_back(std::move(edit));
            auto spin = std::make_unique<CCustomSpin>();
            // Docks at once, shrinking the edit just taken over.
            ASSERT_TRUE(spin->SubclassWindow(m_page.GetDlgItem(row.spin)));
            m_page.spins.push_back(std::move(spin));
            auto slider = std::make_unique<CCustomSlider>();
            ASSERT_TRUE(slider->SubclassWindow(m_page.GetDlgItem(row.slider)));
            m_sliders.push_back(std::move(slider));
        }
    }
    void TearDown() override
    {
        // The page's windows go while the control objects, held by the page and the fixture, still
        // exist.
        m_page.DestroyWindow();
        ctltest::ParentTest::TearDown();
    }
    CRect InPage(int id) const
    {
        CRect rect;
        m_page.GetDlgItem(id).GetWindowRect(&rect);
        m_page.ScreenToClient(&rect);
        return rect;
    }

    AdjustmentPage m_page;
    std::vector<std::unique_ptr<CCustomEdit>> m_edits;
    std::vector<std::unique_ptr<CCustomSlider>> m_sliders;
};

TEST_F(TemplateControlsTest, EverySpinDocksToTheEditBeforeIt)
{
    for (const Row& row : kRows) {
        CRect expected = row.editDlu;
        // Dialog units depend on the page's font, so the page itself turns them into pixels.
        m_page.MapDialogRect(&expected);
        const CRect edit = InPage(row.edit);
        const CRect spin = InPage(row.spin);
        EXPECT_EQ(edit.left, expected.left) << row.edit;
        EXPECT_EQ(edit.top, expected.top) << row.edit;
        EXPECT_EQ(edit.Height(), expected.Height()) << row.edit;
        // The spin's width and the gap both come off the edit, so the pair together fills exactly
        // the edit's place in the template.
        EXPECT_EQ(edit.right, expected.right - CCustomSpin::kWidth - CCustomSpin::kGap) << row.edit;
        EXPECT_EQ(spin.left, expected.right - CCustomSpin::kWidth) << row.edit;
        EXPECT_EQ(spin.right, expected.right) << row.edit;
        EXPECT_EQ(spin.top, expected.top) << row.edit;
        EXPECT_EQ(spin.Height(), expected.Height()) << row.edit;
    }
}

TEST_F(TemplateControlsTest, AValueLinkKeepsTheTemplatesTrioInStep)
{
    CValueLink link;
    const Row& row = kRows[0];
    CCustomSpin& spin = *m_page.spins[0];
    link.InitWithTrackbar(m_page.GetDlgItem(row.edit), -100, 100, 4, spin, *m_sliders[0], 1);
    // 150 lies above the upper bound of 100. The link writes 100 to the slider and the edit, and
    // to the spin as well, since the click below brings that to 99.
    EXPECT_EQ(link.SyncValue(0, 150), 100);
    EXPECT_EQ(m_sliders[0]->GetPos(), 100);
    EXPECT_EQ(ctltest::TextOf(m_page.GetDlgItem(row.edit)), "100");

    // A real click on the lower arrow: the spin steps, shows its lower half pressed,
    // and the link reads the new position from it.
    POINT lower = {5, 0};
    CRect client;
    spin.GetClientRect(&client);
    // Three pixels above the bottom hits the lower half at whatever height the dialog font gives.
    lower.y = client.bottom - 3;
    spin.ClientToScreen(&lower);
    ::SetCursorPos(lower.x, lower.y);
    ctltest::MouseInput(lower, MOUSEEVENTF_LEFTDOWN);
    ctltest::PumpUntil([&] { return spin.GetPressedHalf() == CCustomSpin::halfLower; }, 500);
    ctltest::MouseInput(lower, MOUSEEVENTF_LEFTUP);
    ctltest::PumpFor(30);
    // With neither a value nor a flag the link reads the spin: 100 - 1 = 99. It writes that to the
    // edit but not to the slider, which the syncReadTrackbar call then finds still at 100.
    EXPECT_EQ(link.SyncValue(0, CValueLink::kNoValue), 99);
    EXPECT_EQ(ctltest::TextOf(m_page.GetDlgItem(row.edit)), "99");
    EXPECT_EQ(link.SyncValue(CValueLink::syncReadTrackbar, CValueLink::kNoValue), 100) << "the slider is untouched";
    ::SetCursorPos(5, 5);
}

} // namespace
