// Every skinned control repainted a thousand times leaves the process's GDI objects
// where they were: each paint releases the bitmaps, regions and brushes it makes.
#include "CustomEdit.h"
#include "CustomProgress.h"
#include "CustomSlider.h"
#include "CustomSpin.h"
#include "CustomStatic.h"

#include "ControlTestSupport.h"
#include "GdiCount.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

constexpr int kRepaints = 1000;

class GdiFlatTest : public ctltest::ParentTest {
protected:

    // Paints the control once (so first-use caches settle), then kRepaints times more,
    // changing its state with `vary` before each paint.
    void ExpectFlat(HWND control, const char* name, const std::function<void(int)>& vary)
    {
        ::RedrawWindow(control, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        ctltest::PumpFor(5);
        const int before = wtltest::CountGdiObjects();
        ASSERT_GT(before, 0);
        for (int i = 0; i < kRepaints; ++i) {
            vary(i);
            ::RedrawWindow(control, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        }
        ctltest::PumpFor(5);
        EXPECT_EQ(wtltest::CountGdiObjects(), before) << name;
    }

};

TEST_F(GdiFlatTest, EveryControlPaintsWithoutLeaking)
{
    CCustomEdit edit;
    ASSERT_TRUE(edit.SubclassWindow(m_parent.AddChild("EDIT", {10, 10, 130, 31}, 0, 701, "12,5")));
    ExpectFlat(edit, "edit", [&](int i) {
        edit.EnableWindow(i % 3 != 2);
        edit.SetReadOnly(i % 3 == 1);
        edit.SetPasswordChar(i % 2 ? '*' : 0);
    });

    CCustomProgress progress;
    ASSERT_TRUE(progress.SubclassWindow(m_parent.AddChild(PROGRESS_CLASSA, {10, 40, 250, 60}, 0, 702)));
    progress.SetRange32(0, kRepaints);
    ExpectFlat(progress, "progress", [&](int i) { progress.SetPos(i); });

    CCustomSlider slider;
    ASSERT_TRUE(slider.SubclassWindow(m_parent.AddChild(TRACKBAR_CLASSA, {10, 70, 250, 100}, TBS_HORZ, 703)));
    slider.SetRange(0, 100);
    ExpectFlat(slider, "slider", [&](int i) {
        slider.EnableWindow(i % 4 != 3);
        const RECT thumb = slider.GetDrawnThumbRect();
        // Alternately over the thumb and away from it: the hover redraw runs too.
        const int x = i % 2 ? (thumb.left + thumb.right) / 2 : thumb.right + 30;
        ::SendMessageA(slider, WM_MOUSEMOVE, 0, MAKELPARAM(x, (thumb.top + thumb.bottom) / 2));
        slider.SetPos(i % 100);
    });

    HWND buddy = m_parent.AddChild("EDIT", {10, 110, 110, 131}, 0, 704, "3");
    (void)buddy;
    CCustomSpin spin;
    ASSERT_TRUE(spin.SubclassWindow(m_parent.AddChild(UPDOWN_CLASSA, {110, 110, 130, 131}, 0, 705)));
    ExpectFlat(spin, "spin", [&](int i) {
        spin.EnableWindow(i % 5 != 4);
        ::SendMessageA(spin, WM_MOUSEMOVE, 0, MAKELPARAM(5, i % 2 ? 3 : 17));
        NMUPDOWN change = {};
        change.hdr.code = UDN_DELTAPOS;
        change.iDelta = i % 3 - 1;
        LRESULT result = 0;
        spin.ProcessWindowMessage(m_parent, WM_NOTIFY, 705, reinterpret_cast<LPARAM>(&change), result);
    });

    CCustomStatic label;
    ASSERT_TRUE(label.SubclassWindow(m_parent.AddChild("STATIC", {10, 140, 200, 180}, SS_LEFT, 706, "A label")));
    ExpectFlat(label, "label", [&](int i) { label.EnableWindow(i % 2); });
}

} // namespace
