// CForm<N>: modal and modeless dialogs from the module's templates, the mirrored layout, the
// first size changes, centring and the end of the object.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "../controls/PixelCapture.h"
#include "Form.h"
#include "FrameworkTestSupport.h"
#include "framework_test_res.h"

namespace
{
// Taken from the WM_APP range because dialogs use some WM_USER values for messages of their own.
constexpr UINT kEnd = WM_APP + 10;

// Counts the size changes a dialog sees before it is first shown, and ends a modal run on kEnd.
class CountingForm : public CForm<IDD_FW_PLAIN>
{
public:
    explicit CountingForm(HWND parent = nullptr) : CForm<IDD_FW_PLAIN>(parent) {}
    const char* GetFormName() override { return "Counting"; }
    // The form's own entries come before the chained map. OnSize declares itself unhandled so that
    // CForm still gets the message, while OnInit calls CForm itself and stays handled, so
    // initialisation does not run twice.
    BEGIN_MSG_MAP_EX(CountingForm)
        MESSAGE_HANDLER(WM_SIZE, OnSize)
        MESSAGE_HANDLER(WM_INITDIALOG, OnInit)
        MESSAGE_HANDLER(kEnd, OnEnd)
        CHAIN_MSG_MAP(CForm<IDD_FW_PLAIN>)
    END_MSG_MAP()

    LRESULT OnSize(UINT, WPARAM, LPARAM, BOOL& bHandled)
    {
        // Sizes sent while the window is being created or after initialisation are left out, so
        // the number belongs to CForm's OnInitDialog alone.
        if (m_initialising)
            ++sizesDuringInit;
        bHandled = FALSE;
        return 0;
    }
    LRESULT OnInit(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL&)
    {
        m_initialising = true;
        // A separate variable, so that whatever the base handler writes there cannot reopen the
        // message to the chained map.
        BOOL handled = TRUE;
        LRESULT result = CForm<IDD_FW_PLAIN>::OnInitDialog(uMsg, wParam, lParam, handled);
        m_initialising = false;
        visibleAfterInit = ::IsWindowVisible(m_hWnd) != FALSE;
        if (endOnStart)
            ::PostMessageA(m_hWnd, kEnd, 0, 0);
        return result;
    }
    LRESULT OnEnd(UINT, WPARAM, LPARAM, BOOL&)
    {
        // This value comes out again as the result of DoModal.
        EndDialog(42);
        return 0;
    }

    bool m_initialising = false;
    bool endOnStart = false;
    // Starts as true so that a test expecting false also fails when initialisation never ran.
    bool visibleAfterInit = true;
    int sizesDuringInit = 0;
};

class FormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fwtest::LoadTexts("");
        // A visible popup that serves as owner or parent of the dialogs. Having neither border nor
        // caption, its client area starts at its top left corner, (100, 100).
        m_host = ::CreateWindowExA(0, "Static", "host", WS_POPUP | WS_VISIBLE, 100, 100, 600, 400, nullptr, nullptr,
                                   nullptr, nullptr);
        ASSERT_NE(m_host, nullptr);
    }
    void TearDown() override { ::DestroyWindow(m_host); }
    HWND m_host = nullptr;
};

TEST_F(FormTest, MirrorLayoutValuesDecideTheLayoutOfTheDialogAndItsControls)
{
    struct Case
    {
        const char* value;
        bool mirrored;
    };
    // The outcomes are those of reading leading decimal digits and asking for a value other than
    // zero: "12x" gives 12 and mirrors, "0x1" stops at the x with 0 and does not, and a number too
    // large for the type still counts as not zero.
    const Case cases[] = {{"1", true},   {"0", false},  {"", false},    {"abc", false},
                          {"-1", true},  {"12x", true}, {"0x1", false}, {"99999999999999999999", true}};
    for (const Case& c : cases) {
        fwtest::LoadTexts(std::string("[Common]\r\nMirrorLayout=") + c.value + "\r\n");
        EXPECT_EQ(IsMirrorLayout(), c.mirrored) << c.value;
        CountingForm form;
        ASSERT_NE(form.Create(m_host), nullptr);
        const bool dialogMirrored = (form.GetExStyle() & WS_EX_LAYOUTRTL) != 0;
        // A child window takes over the mirrored layout of its parent when it is created, so the
        // button shows whether the dialog had the style before its controls were made.
        const bool controlMirrored = (::GetWindowLongPtrA(form.GetDlgItem(IDOK), GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0;
        EXPECT_EQ(dialogMirrored, c.mirrored) << c.value;
        EXPECT_EQ(controlMirrored, c.mirrored) << c.value;
        form.DestroyWindow();
    }
    // Covers the missing key, as opposed to the key with an empty value in the table.
    fwtest::LoadTexts("[Other]\r\n");
    EXPECT_FALSE(IsMirrorLayout());
}

class LabelsForm : public CForm<IDD_FW_LABELS>
{
public:
    LabelsForm() : CForm<IDD_FW_LABELS>(nullptr) {}
    const char* GetFormName() override { return "Labels"; }
};

// Where a label's ink lies within its box as the screen shows it: columns left free at
// each side, and the ink's width.
struct Ink
{
    // The starting values mean that no ink was found. Two such results compare equal, so a test
    // must check that the width is above 0 before it compares two labels.
    int before = -1, after = -1, width = 0;
    bool operator==(const Ink&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Ink& ink)
{
    return out << "{" << ink.before << " free, " << ink.width << " ink, " << ink.after << " free}";
}

bool Dark(COLORREF c)
{
    // The channels are added up and must stay below 300: (90, 90, 90) gives 270 and is dark, (100,
    // 100, 100) gives 300 and is not.
    return c != CLR_INVALID && GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 100;
}

// `inset` columns and rows inside the window's box are searched (negative: outside it, where
// ink drawn over the edge would show); the free columns count from that searched box.
Ink InkOf(const ctltest::Pixels& screen, const RECT& window, HWND control, int inset, std::vector<int>* columns = nullptr)
{
    // Shifted by the window's corner below, because the capture counts its pixels from there and
    // not from the screen's origin.
    RECT box = {};
    ::GetWindowRect(control, &box);
    ::OffsetRect(&box, -window.left, -window.top);
    // Only a positive inset also trims the rows. With 2 the box shrinks on all four sides; with -2
    // it gains two columns at each side and keeps its height.
    RECT searched = {box.left + inset, box.top + (inset > 0 ? inset : 0), box.right - inset,
                     box.bottom - (inset > 0 ? inset : 0)};
    // An empty range to begin with: last stays below first until a column with ink turns up.
    int first = searched.right, last = searched.left - 1;
    for (int x = searched.left; x < searched.right; ++x)
    {
        int count = 0;
        for (int y = searched.top; y < searched.bottom; ++y)
            count += Dark(screen.At(x, y)) ? 1 : 0;
        if (count > 0)
        {
            // The columns are visited from left to right, so first settles at the first hit while
            // last moves along with every later one.
            first = x < first ? x : first;
            last = x;
        }
        if (columns != nullptr)
            columns->push_back(count);
    }
    if (last < first)
        return Ink{};
    // Cuts the counts down to the ink itself, so texts at different places can be compared. The
    // positions only fit if the caller passed an empty vector.
    if (columns != nullptr)
        *columns = std::vector<int>(columns->begin() + (first - searched.left), columns->begin() + (last - searched.left + 1));
    // With columns 10 to 49 searched and ink from 14 to 30, this gives 4 free before, 50 - 1 - 30
    // = 19 free after and a width of 17, which add up to the 40 searched.
    return Ink{first - static_cast<int>(searched.left), static_cast<int>(searched.right) - 1 - last, last - first + 1};
}

TEST_F(FormTest, InAMirroredDialogEveryTransparentLabelShowsItsWholeTextAtTheMirroredSide)
{
    const int labels[] = {IDC_FW_LEFT_LABEL, IDC_FW_EXRIGHT_LABEL, IDC_FW_RIGHT_LABEL, IDC_FW_CENTRE_LABEL};
    // Both lists follow the order of the labels array, so index 0 is the left label, 1 and 2 are
    // the two right ones and 3 is the centred one.
    std::vector<Ink> plain, mirrored;
    for (const bool mirror : {false, true})
    {
        fwtest::LoadTexts(mirror ? "[Common]\r\nMirrorLayout=1\r\n" : "");
        LabelsForm form;
        ASSERT_NE(form.Create(m_host), nullptr);
        // The picture is taken from the screen, so the dialog must be visible and fully painted
        // before the capture.
        form.ShowWindow(SW_SHOWNOACTIVATE);
        ::RedrawWindow(form, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        fwtest::Pump();
        RECT window = {};
        form.GetWindowRect(&window);
        const ctltest::Pixels screen = ctltest::CaptureScreen(form);
        for (int id : labels)
            (mirror ? mirrored : plain).push_back(InkOf(screen, window, form.GetDlgItem(id), -2));
        if (mirror)
        {
            // The opaque label and the icon keep the mirrored inside they inherited.
            EXPECT_NE(::GetWindowLongPtrA(form.GetDlgItem(IDC_FW_OPAQUE_LABEL), GWL_EXSTYLE) & WS_EX_LAYOUTRTL, 0);
            EXPECT_NE(::GetWindowLongPtrA(form.GetDlgItem(IDC_FW_ICON_LABEL), GWL_EXSTYLE) & WS_EX_LAYOUTRTL, 0);
        }
        form.DestroyWindow();
    }
    for (size_t i = 0; i < plain.size(); ++i)
    {
        SCOPED_TRACE(labels[i]);
        ASSERT_GT(plain[i].width, 0);
        EXPECT_GE(plain[i].before, 0);
        EXPECT_GE(plain[i].after, 0);
    }
    // Left and right alignment are told apart: the texts meet opposite edges.
    EXPECT_LT(plain[0].before, plain[0].after);
    EXPECT_LT(plain[1].after, plain[1].before);
    EXPECT_EQ(plain[2], plain[1]);
    // Mirrored, each label shows its whole text as the plain dialog shows it aligned to the
    // other side: left becomes right, right becomes left, centred stays.
    EXPECT_EQ(mirrored[0], plain[1]);
    EXPECT_EQ(mirrored[1], plain[0]);
    EXPECT_EQ(mirrored[2], plain[0]);
    EXPECT_EQ(mirrored[3], plain[3]);
}

TEST_F(FormTest, InAMirroredDialogAnEditReadsLeftToRightAtTheRightOfItsBox)
{
    // Indexed by the mirror flag: 0 is the plain dialog, 1 the mirrored one.
    Ink ink[2];
    std::vector<int> columns[2];
    RECT places[2] = {};
    for (const bool mirror : {false, true})
    {
        fwtest::LoadTexts(mirror ? "[Common]\r\nMirrorLayout=1\r\n" : "");
        LabelsForm form;
        ASSERT_NE(form.Create(m_host), nullptr);
        form.ShowWindow(SW_SHOWNOACTIVATE);
        fwtest::Pump();
        HWND edit = form.GetDlgItem(IDC_FW_LABELS_EDIT);
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(fwtest::Text(edit), "-25.4");
        EXPECT_EQ(::SendMessageA(edit, WM_GETFONT, 0, 0),
                  ::SendMessageA(form.GetDlgItem(IDC_FW_OPAQUE_LABEL), WM_GETFONT, 0, 0));
        // The tab order runs on from the edit to the button as the template has it.
        EXPECT_EQ(::GetNextDlgTabItem(form, edit, FALSE), form.GetDlgItem(IDC_FW_LABELS_NEXT));
        EXPECT_EQ(::GetWindowLongPtrA(edit, GWL_EXSTYLE) & (WS_EX_LAYOUTRTL | WS_EX_RTLREADING), 0);
        // The template's place, from the right in the mirrored dialog.
        ::GetWindowRect(edit, &places[mirror]);
        ::MapWindowPoints(nullptr, form, reinterpret_cast<POINT*>(&places[mirror]), 2);
        RECT window = {};
        form.GetWindowRect(&window);
        ::RedrawWindow(form, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        // Two pixels are left out all round so that the edge of the box is not taken for ink.
        ink[mirror] = InkOf(ctltest::CaptureScreen(form), window, edit, 2, &columns[mirror]);
        form.DestroyWindow();
    }
    // In a mirrored window client coordinates run from the right, so equal rectangles mean that
    // the edit lies at opposite sides on the screen.
    EXPECT_TRUE(::EqualRect(&places[0], &places[1]));
    ASSERT_GT(ink[0].width, 0);
    EXPECT_LT(ink[0].before, ink[0].after) << "plain, the number starts at the left";
    EXPECT_LT(ink[1].after, ink[1].before) << "mirrored, it ends at the right";
    // The same ink column by column: "-25.4", not "4.25-" or "25.4-".
    EXPECT_EQ(columns[1], columns[0]);
}

TEST_F(FormTest, InitialisationSizesTwiceWithoutShowingAndCentresOnTheOwner)
{
    CountingForm form;
    ASSERT_NE(form.Create(m_host), nullptr);
    EXPECT_EQ(form.sizesDuringInit, 2);
    EXPECT_FALSE(form.visibleAfterInit);
    RECT dialog = {}, owner = {};
    form.GetWindowRect(&dialog);
    ::GetWindowRect(m_host, &owner);
    // One pixel of tolerance covers the halving: a dialog of odd width cannot share an exact
    // centre with an owner of even width.
    EXPECT_LE(std::abs((dialog.left + dialog.right) / 2 - (owner.left + owner.right) / 2), 1);
    EXPECT_LE(std::abs((dialog.top + dialog.bottom) / 2 - (owner.top + owner.bottom) / 2), 1);
    // The template's height survives the one-pixel change.
    RECT units = {0, 0, 120, 60};
    // Turns dialog units into pixels with this dialog's own font, so the expected height holds for
    // whatever font the system provides.
    form.MapDialogRect(&units);
    RECT client = {};
    form.GetClientRect(&client);
    EXPECT_EQ(client.bottom, units.bottom);
    EXPECT_NE(form.GetToolTipWindow(), nullptr);
    form.DestroyWindow();
}

class CountingChildForm : public CForm<IDD_FW_CHILD>
{
public:
    CountingChildForm() : CForm<IDD_FW_CHILD>(nullptr) {}
    const char* GetFormName() override { return "Child"; }
    BEGIN_MSG_MAP_EX(CountingChildForm)
        MESSAGE_HANDLER(WM_SIZE, OnSize)
        CHAIN_MSG_MAP(CForm<IDD_FW_CHILD>)
    END_MSG_MAP()
    LRESULT OnSize(UINT, WPARAM, LPARAM, BOOL& bHandled)
    {
        ++sizes;
        bHandled = FALSE;
        return 0;
    }
    int sizes = 0;
};

TEST_F(FormTest, AChildDialogIsLeftToItsOwnerToPlaceNotCentred)
{
    CountingChildForm form;
    ASSERT_NE(form.Create(m_host), nullptr);
    // A lower limit only, because this form counts sizes from its creation on and not just those
    // during initialisation.
    EXPECT_GE(form.sizes, 2);
    // Its template place (the parent's client origin), read in screen coordinates and passed
    // on as read: where a centred child would have been read is elsewhere.
    POINT origin = {0, 0};
    ::ClientToScreen(m_host, &origin);
    RECT placed = {};
    form.GetWindowRect(&placed);
    ::MapWindowPoints(nullptr, m_host, reinterpret_cast<POINT*>(&placed), 2);
    // Worked through: the dialog is read at (100, 100) on the screen, and these numbers are then
    // used as a position within the host, which puts it at (200, 200) on the screen.
    EXPECT_EQ(placed.left, origin.x);
    EXPECT_EQ(placed.top, origin.y);
    RECT units = {0, 0, 60, 40};
    form.MapDialogRect(&units);
    EXPECT_EQ(placed.right - placed.left, units.right);
    EXPECT_EQ(placed.bottom - placed.top, units.bottom);
    form.DestroyWindow();
}

TEST_F(FormTest, DoModalReturnsTheEndValueAndKeepsTheConstructorsParent)
{
    CountingForm form(m_host);
    // Without this nothing would end the modal loop and DoModal would not return.
    form.endOnStart = true;
    EXPECT_EQ(form.DoModal(nullptr), 42);
    EXPECT_EQ(form.GetParentWindow(), m_host);
    EXPECT_EQ(form.m_hWnd, nullptr);
    // The object is used again after its modal run, and this time the parent handed to Create
    // replaces the one from the constructor. The flag is still set, but the test pumps no messages
    // before the window is destroyed.
    HWND other = ::CreateWindowExA(0, "Static", "other", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(form.Create(other), nullptr);
    EXPECT_EQ(form.GetParentWindow(), other);
    form.DestroyWindow();
    ::DestroyWindow(other);
}

// The module has no dialog template with this number, so creation fails before there is any
// window.
class MissingForm : public CForm<999>
{
public:
    MissingForm() : CForm<999>(nullptr) {}
};

TEST_F(FormTest, CreationFailuresAreReportedAsTheSystemReportsThem)
{
    MissingForm missing;
    EXPECT_EQ(missing.DoModal(m_host), -1);
    EXPECT_EQ(missing.Create(m_host), nullptr);
    // Created and destroyed at once to get a handle that was valid and no longer is.
    HWND gone = ::CreateWindowExA(0, "Static", "gone", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ::DestroyWindow(gone);
    CountingForm form;
    // The system answers 0 for an invalid parent and -1 for other failures, and DoModal passes
    // both on unchanged. Create has only null for either case.
    EXPECT_EQ(form.DoModal(gone), 0);
    EXPECT_EQ(form.Create(gone), nullptr);
}

TEST_F(FormTest, DeletingTheObjectFirstDetachesItsLiveWindow)
{
    // On the heap, so that the test decides when the object ends while its window lives on.
    auto* form = new CountingForm(m_host);
    HWND window = form->Create(m_host);
    ASSERT_NE(window, nullptr);
    delete form;
    ASSERT_TRUE(::IsWindow(window));
    // The window property is gone, so nothing on the window leads back to the deleted object.
    EXPECT_EQ(::GetPropA(window, "Lumbra.Wtl.Dialog"), nullptr);
    // Messages that would have reached the object's map now go to the dialog manager alone.
    ::SendMessageA(window, WM_SIZE, 0, MAKELPARAM(10, 10));
    ::SendMessageA(window, WM_MOUSEMOVE, 0, 0);
    ::SendMessageA(window, kEnd, 0, 0);
    // Destroyed through the saved handle, since no object is left to do it.
    EXPECT_TRUE(::DestroyWindow(window));
}

TEST_F(FormTest, SetWindowTextAndShowWindowActOnTheDialog)
{
    CountingForm form;
    ASSERT_NE(form.Create(m_host), nullptr);
    form.SetWindowText(CString("renamed"));
    EXPECT_EQ(fwtest::Text(form.m_hWnd), "renamed");
    form.ShowWindow(SW_SHOWNOACTIVATE);
    EXPECT_TRUE(form.IsWindowVisible());
    EXPECT_TRUE(form.DestroyWindow());
    // Holds whether the object clears its handle or keeps the old value, as neither names a live
    // window.
    EXPECT_FALSE(::IsWindow(form.m_hWnd));
}
} // namespace
