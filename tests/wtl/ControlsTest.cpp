// Data exchange, owner draw and custom draw in a real dialog with reflection.
#include "wtl.h"
#include "wtl_test_res.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// The DDX map names this id but the form has no such control, so the wrapper bound to it stays
// without a window.
constexpr int kMissingId = 1999;
constexpr int kSliderId = 1500;

// A static that counts how often data exchange subclasses it.
class CountingStatic : public CWindowImpl<CountingStatic, CStatic> {
public:
    BEGIN_MSG_MAP_EX(CountingStatic)
    END_MSG_MAP()
    BOOL SubclassWindow(HWND hWnd)
    {
        // Counting comes before the base call, so an attempt on a control that does not exist
        // counts as well. That is how m_missing reaches 2 while its m_hWnd stays null.
        ++attempts;
        return CWindowImpl::SubclassWindow(hWnd);
    }
    int attempts = 0;
};

class OwnerDrawCombo : public CWindowImpl<OwnerDrawCombo, CComboBox>, public COwnerDraw<OwnerDrawCombo> {
public:
    using OwnerDrawBase = COwnerDraw<OwnerDrawCombo>;
    // Alternate map 1 of the mix-in takes the OCM_ messages that the dialog reflects. Other
    // reflected messages fall to the default reflection handler.
    BEGIN_MSG_MAP_EX(OwnerDrawCombo)
        CHAIN_MSG_MAP_ALT(OwnerDrawBase, 1)
        DEFAULT_REFLECTION_HANDLER()
    END_MSG_MAP()

    void DrawItem(LPDRAWITEMSTRUCT item)
    {
        ++draws;
        lastItem = item->itemID;
    }
    // The height is an arbitrary marker. The test sends a structure with height 0 and knows from
    // 21 that the combo answered.
    void MeasureItem(LPMEASUREITEMSTRUCT item) { item->itemHeight = 21; }
    // Nonzero on purpose: if a WM_COMPAREITEM sent to the dialog were reflected here, the answer
    // would be 1 instead of the dialog's own 0.
    int CompareItem(LPCOMPAREITEMSTRUCT) { return 1; }

    int draws = 0;
    UINT lastItem = 0;
};

class CustomSlider : public CWindowImpl<CustomSlider, CTrackBarCtrl>, public CCustomDraw<CustomSlider> {
public:
    using CustomDrawBase = CCustomDraw<CustomSlider>;
    BEGIN_MSG_MAP_EX(CustomSlider)
        CHAIN_MSG_MAP_ALT(CustomDrawBase, 1)
    END_MSG_MAP()

    DWORD OnPrePaint(int, LPNMCUSTOMDRAW) { return CDRF_NOTIFYITEMDRAW; }
    // This stage arrives only because OnPrePaint answers CDRF_NOTIFYITEMDRAW; with CDRF_DODEFAULT
    // there the set would stay empty.
    DWORD OnItemPrePaint(int, LPNMCUSTOMDRAW draw)
    {
        // For a trackbar the item spec names the part being painted, such as channel or thumb. A
        // set absorbs repeated paints of the same part.
        items.insert(draw->dwItemSpec);
        return CDRF_DODEFAULT;
    }
    std::set<DWORD_PTR> items;
};

class ExchangeDialog : public CDialogImpl<ExchangeDialog>,
                       public CWinDataExchange<ExchangeDialog>,
                       public COwnerDraw<ExchangeDialog> {
public:
    enum { IDD = IDD_TEST_FORM };
    using OwnerDrawBase = COwnerDraw<ExchangeDialog>;

    // The order matters: the dialog's own owner draw callbacks see an item first, and only what
    // they mark as unhandled goes on to REFLECT_NOTIFICATIONS and so to the control.
    BEGIN_MSG_MAP_EX(ExchangeDialog)
        MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
        CHAIN_MSG_MAP(OwnerDrawBase)
        REFLECT_NOTIFICATIONS()
    END_MSG_MAP()

    BEGIN_DDX_MAP(ExchangeDialog)
        DDX_CONTROL(IDC_TEST_LABEL, m_label)
        DDX_CONTROL(kMissingId, m_missing)
        DDX_CONTROL(IDC_TEST_COMBO, m_combo)
        DDX_CONTROL_HANDLE(IDC_TEST_EDIT, m_edit)
    END_DDX_MAP()

    LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&)
    {
        // FALSE is the loading direction, the one in which DDX_CONTROL attaches the wrappers. It
        // must run here because the controls exist by now and the tests expect the wrappers to be
        // bound once Create returns.
        DoDataExchange(FALSE);
        RECT place = {0, 60, 150, 90};
        // The slider is not part of the data exchange map, so it is created by hand. Its window
        // class has to be registered first, which SetUpTestSuite does.
        HWND slider = ::CreateWindowExA(0, TRACKBAR_CLASSA, "", WS_CHILD | WS_VISIBLE | TBS_AUTOTICKS, place.left,
                                        place.top, place.right - place.left, place.bottom - place.top, m_hWnd,
                                        reinterpret_cast<HMENU>(kSliderId), nullptr, nullptr);
        // From here on the custom draw notifications that the dialog reflects reach m_slider's own
        // map.
        m_slider.SubclassWindow(slider);
        return TRUE;
    }

    // The dialog draws its owner-drawn button itself and passes the rest on.
    void DrawItem(LPDRAWITEMSTRUCT item)
    {
        // The flag is cleared through OwnerDrawBase because that mix-in is what the map chains to.
        // Its chain entry then reports the message as unhandled, and reflection carries the
        // combo's item to OwnerDrawCombo::DrawItem.
        if (item->CtlType != ODT_BUTTON) {
            OwnerDrawBase::SetMsgHandled(FALSE);
            return;
        }
        ++buttonDraws;
    }
    void MeasureItem(LPMEASUREITEMSTRUCT) { OwnerDrawBase::SetMsgHandled(FALSE); }

    CountingStatic m_label;
    CountingStatic m_missing;
    OwnerDrawCombo m_combo;
    CEdit m_edit;
    CustomSlider m_slider;
    int buttonDraws = 0;
};

class ControlsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_BAR_CLASSES};
        InitCommonControlsEx(&icc);
    }
    // A fatal failure in SetUp keeps the test body from running, so the tests can rely on a live
    // dialog.
    void SetUp() override { ASSERT_NE(m_dialog.Create(nullptr), nullptr); }
    void TearDown() override
    {
        // The window has to go before the fixture's dialog object does; a dialog that was never
        // created has no handle to destroy.
        if (m_dialog.m_hWnd)
            m_dialog.DestroyWindow();
    }
    void Show()
    {
        m_dialog.ShowWindow(SW_SHOWNOACTIVATE);
        // Painting happens within this call, without a message loop, so the draw counters and the
        // slider's set are filled when Show returns.
        m_dialog.UpdateWindow();
    }

    ExchangeDialog m_dialog;
};

TEST_F(ControlsTest, DataExchangeSubclassesEachControlOnce)
{
    EXPECT_EQ(m_dialog.m_label.m_hWnd, m_dialog.GetDlgItem(IDC_TEST_LABEL).m_hWnd);
    EXPECT_EQ(m_dialog.m_combo.m_hWnd, m_dialog.GetDlgItem(IDC_TEST_COMBO).m_hWnd);
    EXPECT_EQ(m_dialog.m_edit.m_hWnd, m_dialog.GetDlgItem(IDC_TEST_EDIT).m_hWnd);
    EXPECT_EQ(m_dialog.m_missing.m_hWnd, nullptr) << "a missing control is skipped";
    EXPECT_EQ(m_dialog.m_label.attempts, 1);

    m_dialog.DoDataExchange(FALSE);
    EXPECT_EQ(m_dialog.m_label.attempts, 1) << "a wrapper with a window is left alone";
    // The wrapper without a window is tried again on each full load: once in OnInitDialog and once
    // just above makes 2.
    EXPECT_EQ(m_dialog.m_missing.attempts, 2);
    m_dialog.DoDataExchange(FALSE, IDC_TEST_COMBO);
    m_dialog.DoDataExchange(TRUE);
    EXPECT_EQ(m_dialog.m_missing.attempts, 2) << "one control, or the saving direction, does not touch the others";
}

TEST_F(ControlsTest, OwnerDrawGoesToWhoDrawsIt)
{
    m_dialog.m_combo.AddString("one");
    m_dialog.m_combo.AddString("two");
    // A closed combo paints only its selected item, so choosing index 1 is what makes lastItem
    // come out as 1.
    m_dialog.m_combo.SetCurSel(1);
    Show();
    EXPECT_GT(m_dialog.buttonDraws, 0) << "the dialog's own handler drew its button";
    EXPECT_GT(m_dialog.m_combo.draws, 0) << "the combo got the reflected WM_DRAWITEM the dialog passed on";
    EXPECT_EQ(m_dialog.m_combo.lastItem, 1u);

    MEASUREITEMSTRUCT measure = {ODT_COMBOBOX, IDC_TEST_COMBO, 0, 0, 0, 0};
    // The message passes the dialog's MeasureItem, which clears the flag, and is then reflected to
    // the combo, which writes 21 into this same structure.
    m_dialog.SendMessage(WM_MEASUREITEM, IDC_TEST_COMBO, reinterpret_cast<LPARAM>(&measure));
    EXPECT_EQ(measure.itemHeight, 21u);

    // The dialog defines no CompareItem, so the mix-in's default answers and counts as handled.
    // The combo's CompareItem, which would give 1, is not reached.
    COMPAREITEMSTRUCT compare = {ODT_COMBOBOX, IDC_TEST_COMBO, m_dialog.m_combo, 0, 0, 1, 0, 0};
    EXPECT_EQ(m_dialog.SendMessage(WM_COMPAREITEM, IDC_TEST_COMBO, reinterpret_cast<LPARAM>(&compare)), 0)
        << "the dialog's own default compares as equal, before any reflection";
}

TEST_F(ControlsTest, CustomDrawStagesReachTheReflectedControl)
{
    Show();
    EXPECT_TRUE(m_dialog.m_slider.items.count(TBCD_CHANNEL));
    EXPECT_TRUE(m_dialog.m_slider.items.count(TBCD_THUMB));

    // A stage the mix-in does not know stays unhandled.
    NMCUSTOMDRAW draw = {};
    draw.hdr = {m_dialog.m_slider, kSliderId, static_cast<UINT>(NM_CUSTOMDRAW)};
    // The value matches none of the draw stages, so no callback applies. The notification is
    // otherwise well formed, which leaves the stage as the only reason for the refusal.
    draw.dwDrawStage = 0x12345;
    LRESULT result = 0;
    EXPECT_FALSE(m_dialog.m_slider.CustomDrawBase::ProcessWindowMessage(m_dialog.m_slider, OCM_NOTIFY, kSliderId,
                                                                        reinterpret_cast<LPARAM>(&draw), result, 1));
    // With a valid stage only the pairing of message and map decides: OCM_NOTIFY belongs to map 1
    // and WM_NOTIFY to map 0.
    draw.dwDrawStage = CDDS_PREPAINT;
    EXPECT_FALSE(m_dialog.m_slider.CustomDrawBase::ProcessWindowMessage(m_dialog.m_slider, OCM_NOTIFY, kSliderId,
                                                                        reinterpret_cast<LPARAM>(&draw), result, 0))
        << "map 0 takes only the notifications a parent receives";
    EXPECT_TRUE(m_dialog.m_slider.CustomDrawBase::ProcessWindowMessage(m_dialog.m_slider, WM_NOTIFY, kSliderId,
                                                                       reinterpret_cast<LPARAM>(&draw), result, 0));
    EXPECT_EQ(result, CDRF_NOTIFYITEMDRAW);
}

TEST(UpDownTest, PositionIsTheSignedPositionWithOrWithoutABuddy)
{
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_UPDOWN_CLASS};
    InitCommonControlsEx(&icc);
    CWindow host;
    ASSERT_TRUE(host.Create("STATIC", nullptr, nullptr, "host", WS_POPUP));
    RECT place = {0, 0, 20, 30};
    CUpDownCtrl alone;
    ASSERT_TRUE(alone.Create(UPDOWN_CLASSA, host, &place, "", WS_CHILD | WS_VISIBLE, 0, 1));
    RECT editPlace = {30, 0, 90, 20};
    CWindow buddy;
    ASSERT_TRUE(buddy.Create("EDIT", host, &editPlace, "", WS_CHILD | WS_VISIBLE, 0, 2));
    CUpDownCtrl withBuddy;
    // UDS_SETBUDDYINT makes the control write its position into the edit, so this spin has a buddy
    // with text while the other has none.
    ASSERT_TRUE(withBuddy.Create(UPDOWN_CLASSA, host, &place, "", WS_CHILD | WS_VISIBLE | UDS_SETBUDDYINT, 0, 3));
    withBuddy.SetBuddy(buddy);

    for (CUpDownCtrl* spin : {&alone, &withBuddy}) {
        spin->SetRange32(-100, 100);
        // Both signs, zero and both ends of the range are tried. A negative position shows whether
        // the 16-bit answer is sign-extended: -5 travels as 0xFFFB.
        for (int pos : {5, -5, 0, 100, -100}) {
            spin->SetPos32(pos);
            EXPECT_EQ(spin->GetPos(), pos) << (spin == &alone ? "no buddy, " : "buddy, ") << pos;
        }
    }
    // This proves that the loop covered the hard case. The raw answer holds -100 as 0xFF9C in its
    // low word and a nonzero high word, which GetPos must not mix into the position.
    EXPECT_NE(HIWORD(alone.SendMessage(UDM_GETPOS)), 0) << "the spin without a buddy does flag its answer";
    ::DestroyWindow(host);
}

// Owner draw callbacks that pass an item on by clearing a handled flag: the
// class's own (it has a map), a mix-in's on behalf of the class, or none.
template <class T>
class PassesMeasuring {
public:
    // The mix-in has no flag of its own and clears the one of the class it serves, so T must
    // derive from this template and have an extended message map.
    void MeasureItem(LPMEASUREITEMSTRUCT) { static_cast<T*>(this)->SetMsgHandled(FALSE); }
};

// The extended map gives this class a handled flag of its own, and the callbacks clear that one.
// The mix-ins have to read it to learn whether an item was passed on.
class ButtonsOnlyDrawer : public CWindowImpl<ButtonsOnlyDrawer, CButton>,
                          public COwnerDraw<ButtonsOnlyDrawer>,
                          public CCustomDraw<ButtonsOnlyDrawer>,
                          public PassesMeasuring<ButtonsOnlyDrawer> {
public:
    BEGIN_MSG_MAP_EX(ButtonsOnlyDrawer)
        CHAIN_MSG_MAP(COwnerDraw<ButtonsOnlyDrawer>)
        CHAIN_MSG_MAP(CCustomDraw<ButtonsOnlyDrawer>)
    END_MSG_MAP()

    using PassesMeasuring::MeasureItem;
    void DrawItem(LPDRAWITEMSTRUCT item)
    {
        if (item->CtlType == ODT_BUTTON)
            ++draws;
        else
            SetMsgHandled(FALSE);
    }
    DWORD OnPrePaint(int, LPNMCUSTOMDRAW draw)
    {
        // The test sends id 7 for the control it paints and id 9 for another. The return value is
        // the same for both, so only the flag tells them apart.
        if (draw->hdr.idFrom != 7)
            SetMsgHandled(FALSE);
        return CDRF_NOTIFYITEMDRAW;
    }
    int draws = 0;
};

TEST(OwnerDrawTest, CallbacksHonourTheHandledFlagOfTheClassTheyServe)
{
    // No window is created. The test calls the message map directly, and the callbacks look only
    // at the structures they are given.
    ButtonsOnlyDrawer drawer;
    DRAWITEMSTRUCT button = {ODT_BUTTON, 7, 0, ODA_DRAWENTIRE, 0, nullptr, nullptr, {}, 0};
    DRAWITEMSTRUCT list = {ODT_LISTBOX, 8, 0, ODA_DRAWENTIRE, 0, nullptr, nullptr, {}, 0};
    MEASUREITEMSTRUCT measure = {ODT_LISTBOX, 8, 0, 0, 0, 0};
    COMPAREITEMSTRUCT compare = {ODT_LISTBOX, 8, nullptr, 0, 0, 1, 0, 0};
    NMCUSTOMDRAW ownPaint = {};
    ownPaint.hdr = {nullptr, 7, static_cast<UINT>(NM_CUSTOMDRAW)};
    ownPaint.dwDrawStage = CDDS_PREPAINT;
    NMCUSTOMDRAW otherPaint = ownPaint;
    otherPaint.hdr.idFrom = 9;
    struct Case {
        const char* what;
        UINT message;
        LPARAM lParam;
        BOOL handled;
    } cases[] = {
        {"a button it draws", WM_DRAWITEM, reinterpret_cast<LPARAM>(&button), TRUE},
        {"a list it leaves", WM_DRAWITEM, reinterpret_cast<LPARAM>(&list), FALSE},
        {"measuring the mix-in passes on", WM_MEASUREITEM, reinterpret_cast<LPARAM>(&measure), FALSE},
        {"comparing nobody passes on", WM_COMPAREITEM, reinterpret_cast<LPARAM>(&compare), TRUE},
        {"custom draw of its own", WM_NOTIFY, reinterpret_cast<LPARAM>(&ownPaint), TRUE},
        {"custom draw it leaves", WM_NOTIFY, reinterpret_cast<LPARAM>(&otherPaint), FALSE},
    };
    for (const Case& c : cases) {
        LRESULT result = 0;
        EXPECT_EQ(drawer.ProcessWindowMessage(nullptr, c.message, 8, c.lParam, result), c.handled) << c.what;
        // A callback that passes an item on clears the flag, so it must be restored after
        // dispatch. Otherwise one refused message would change how later ones are judged.
        EXPECT_TRUE(drawer.IsMsgHandled()) << c.what << ": the class's own flag is as it was";
    }
    // Only the button case counts; the list went through the same DrawItem but took the other
    // branch.
    EXPECT_EQ(drawer.draws, 1);
}

} // namespace
