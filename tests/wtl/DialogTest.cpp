// Dialog implementations on real dialogs: how handled messages answer,
// reflection to subclassed controls, modal failures, nested creation.
#include "FreedBlock.h"
#include "wtl.h"
#include "wtl_test_res.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr UINT kAnswer = WM_APP + 1;
constexpr UINT kPassToDefault = WM_APP + 2;
// Standard notification codes count down from zero as unsigned values, so a small positive code
// does not collide with them.
constexpr UINT kOwnNotify = 0x7000;

// A static that answers what its dialog reflects to it.
class ReflectingStatic : public CWindowImpl<ReflectingStatic, CStatic> {
public:
    explicit ReflectingStatic(bool answerColours = true) : m_answerColours(answerColours) {}

    // Reflected messages that no entry handles, or whose handler clears the flag, end in the
    // default reflection handler, which gets the system's answer for the original message.
    BEGIN_MSG_MAP_EX(ReflectingStatic)
        MESSAGE_HANDLER(OCM_CTLCOLORSTATIC, OnColor)
        REFLECTED_NOTIFY_CODE_HANDLER(NM_CLICK, OnClickNotify)
        REFLECTED_COMMAND_CODE_HANDLER(STN_CLICKED, OnClicked)
        DEFAULT_REFLECTION_HANDLER()
    END_MSG_MAP()

    LRESULT OnColor(UINT, WPARAM, LPARAM lParam, BOOL& bHandled)
    {
        // The colour is answered only when the request names this very control and answering is
        // switched on. In other cases the brush returned below is ignored and the default handler
        // replies.
        bHandled = m_answerColours && reinterpret_cast<HWND>(lParam) == m_hWnd;
        return reinterpret_cast<LRESULT>(m_brush);
    }
    LRESULT OnClickNotify(int, LPNMHDR, BOOL&) { return 99; }
    LRESULT OnClicked(WORD, WORD, HWND, BOOL&)
    {
        ++clicks;
        return 0;
    }

    bool m_answerColours;
    // Stock objects belong to the system, so the brush is not deleted anywhere.
    HBRUSH m_brush = static_cast<HBRUSH>(::GetStockObject(GRAY_BRUSH));
    int clicks = 0;
};

// An owner-drawn button that draws itself from the reflected WM_DRAWITEM.
class ReflectingButton : public CWindowImpl<ReflectingButton, CButton> {
public:
    BEGIN_MSG_MAP_EX(ReflectingButton)
        MESSAGE_HANDLER(OCM_DRAWITEM, OnDrawItem)
        REFLECTED_COMMAND_CODE_HANDLER(BN_CLICKED, OnClicked)
    END_MSG_MAP()

    LRESULT OnDrawItem(UINT, WPARAM, LPARAM lParam, BOOL&)
    {
        auto* item = reinterpret_cast<LPDRAWITEMSTRUCT>(lParam);
        // Comparing the handle makes the count prove that the item really belongs to this button
        // and was not reflected to the wrong control.
        if (item->hwndItem == m_hWnd)
            ++draws;
        return TRUE;
    }
    LRESULT OnClicked(WORD, WORD, HWND, BOOL&)
    {
        ++clicks;
        return 0;
    }
    int draws = 0;
    int clicks = 0;
};

class FormDialog : public CDialogImpl<FormDialog> {
public:
    enum { IDD = IDD_TEST_FORM };

    // Entries are tried from top to bottom. A command from IDC_TEST_PUSH is taken by OnPush and is
    // not reflected, while commands that no entry claims go back to their controls.
    BEGIN_MSG_MAP_EX(FormDialog)
        MESSAGE_HANDLER(WM_SETFONT, OnSetFont)
        MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
        MESSAGE_HANDLER(kAnswer, OnAnswer)
        MESSAGE_HANDLER(kPassToDefault, OnPass)
        MESSAGE_HANDLER(WM_SETTEXT, OnPass)
        MESSAGE_HANDLER(WM_CTLCOLOREDIT, OnCtlColorEdit)
        MESSAGE_HANDLER(WM_QUERYDRAGICON, OnQueryDragIcon)
        MESSAGE_HANDLER(WM_COMPAREITEM, OnCompareItem)
        NOTIFY_HANDLER(IDC_TEST_EDIT, kOwnNotify, OnOwnNotify)
        COMMAND_ID_HANDLER(IDC_TEST_PUSH, OnPush)
        REFLECT_NOTIFICATIONS()
    END_MSG_MAP()

    LRESULT OnSetFont(UINT, WPARAM, LPARAM, BOOL& bHandled)
    {
        // The handle is recorded to show that the object was already bound to its window at this
        // early message, before WM_INITDIALOG.
        handleAtSetFont = m_hWnd;
        // The message must stay unhandled, or the dialog manager would not apply the font and
        // GetFont would have nothing to return.
        bHandled = FALSE;
        return 0;
    }
    LRESULT OnInitDialog(UINT, WPARAM, LPARAM lParam, BOOL&)
    {
        initParam = lParam;
        // Subclassing has to wait for WM_INITDIALOG, when the template's controls exist. After
        // this the reflected messages reach the two control objects.
        m_label.SubclassWindow(GetDlgItem(IDC_TEST_LABEL));
        m_ownerDraw.SubclassWindow(GetDlgItem(IDC_TEST_OWNERDRAW));
        // Ending the dialog during initialisation lets DoModal return endResult without any user
        // input, so a modal run cannot block the test.
        if (endAtInit)
            EndDialog(endResult);
        return TRUE;
    }
    // Adding one shows that the parameter came in and the result went out: 6 gives 7. An unhandled
    // message would give 0.
    LRESULT OnAnswer(UINT, WPARAM wParam, LPARAM, BOOL&) { return static_cast<LRESULT>(wParam) + 1; }
    LRESULT OnPass(UINT, WPARAM, LPARAM, BOOL& bHandled)
    {
        // With the flag cleared the 12345 below must be dropped; the test expects 0 for
        // kPassToDefault and a changed caption for WM_SETTEXT.
        bHandled = FALSE;
        return 12345;
    }
    // Windows takes the answer to colour messages, WM_COMPAREITEM and WM_QUERYDRAGICON straight
    // from the dialog procedure. Other messages need theirs stored as the message result, so the
    // handlers cover both routes.
    LRESULT OnCtlColorEdit(UINT, WPARAM, LPARAM, BOOL&) { return reinterpret_cast<LRESULT>(m_editBrush); }
    LRESULT OnQueryDragIcon(UINT, WPARAM, LPARAM, BOOL&) { return 0x1234; }
    LRESULT OnCompareItem(UINT, WPARAM, LPARAM, BOOL&) { return -1; }
    LRESULT OnOwnNotify(int, LPNMHDR, BOOL&) { return 42; }
    LRESULT OnPush(WORD code, WORD, HWND, BOOL&)
    {
        // COMMAND_ID_HANDLER matches any notification code from this id, so the click has to be
        // picked out here.
        if (code == BN_CLICKED)
            ++pushes;
        return 0;
    }
    // Counting instead of setting a flag lets the tests tell exactly one end from none or two.
    void OnFinalMessage(HWND) override { ++finalCount; }

    ReflectingStatic m_label;
    ReflectingButton m_ownerDraw;
    HBRUSH m_editBrush = static_cast<HBRUSH>(::GetStockObject(LTGRAY_BRUSH));
    HWND handleAtSetFont = nullptr;
    LPARAM initParam = 0;
    bool endAtInit = false;
    int endResult = 0;
    int pushes = 0;
    int finalCount = 0;
};

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // 77 is the creation parameter that must turn up as lParam of WM_INITDIALOG.
        ASSERT_NE(m_dialog.Create(nullptr, 77), nullptr);
        m_dialog.ShowWindow(SW_SHOWNOACTIVATE);
        m_dialog.UpdateWindow();
    }
    void TearDown() override
    {
        if (m_dialog.m_hWnd)
            m_dialog.DestroyWindow();
    }
    LRESULT Notify(HWND from, UINT id, UINT code)
    {
        // The header can live on the stack because SendMessage returns only after the dialog has
        // dealt with it.
        NMHDR header = {from, id, code};
        return m_dialog.SendMessage(WM_NOTIFY, id, reinterpret_cast<LPARAM>(&header));
    }

    FormDialog m_dialog;
};

TEST_F(DialogTest, FirstMessagesReachTheObject)
{
    EXPECT_EQ(m_dialog.handleAtSetFont, m_dialog.m_hWnd) << "WM_SETFONT comes before WM_INITDIALOG";
    EXPECT_NE(m_dialog.GetFont(), nullptr) << "the dialog manager still applied the font";
    EXPECT_EQ(m_dialog.initParam, 77);
}

TEST_F(DialogTest, HandledMessagesAnswerDirectlyOrThroughTheMessageResult)
{
    HDC dc = ::GetDC(m_dialog);
    // The messages are sent while this table is being initialised, entry by entry. The device
    // context must therefore stay valid until the table is complete, and the loop later only
    // compares stored answers.
    struct {
        const char* what;
        LRESULT answer;
        LRESULT expected;
    } cases[] = {
        {"own message", m_dialog.SendMessage(kAnswer, 6), 7},
        {"WM_NOTIFY", Notify(m_dialog.GetDlgItem(IDC_TEST_EDIT), IDC_TEST_EDIT, kOwnNotify), 42},
        {"WM_CTLCOLOREDIT", m_dialog.SendMessage(WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc),
                                                  reinterpret_cast<LPARAM>(m_dialog.GetDlgItem(IDC_TEST_EDIT).m_hWnd)),
         reinterpret_cast<LRESULT>(m_dialog.m_editBrush)},
        {"WM_QUERYDRAGICON", m_dialog.SendMessage(WM_QUERYDRAGICON), 0x1234},
        {"WM_COMPAREITEM", m_dialog.SendMessage(WM_COMPAREITEM), -1},
        {"cleared flag", m_dialog.SendMessage(kPassToDefault), 0},
    };
    ::ReleaseDC(m_dialog, dc);
    for (const auto& c : cases)
        EXPECT_EQ(c.answer, c.expected) << c.what;

    // This sends WM_SETTEXT, whose handler OnPass clears the flag. The caption changes only if the
    // default processing still runs.
    m_dialog.SetWindowText("new caption");
    CString caption;
    m_dialog.GetWindowText(caption);
    EXPECT_STREQ(caption, "new caption") << "a handler that clears the flag leaves the message to the dialog";
}

TEST_F(DialogTest, NotificationsAreReflectedToTheSubclassedControlAndAnswerBack)
{
    HWND label = m_dialog.m_label;
    ASSERT_NE(label, nullptr);
    HDC dc = ::GetDC(m_dialog);
    // The request goes to the dialog, which has no entry for WM_CTLCOLORSTATIC. It is reflected to
    // the label, and the label's brush has to come back as the answer.
    LRESULT brush = m_dialog.SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(label));
    EXPECT_EQ(brush, reinterpret_cast<LRESULT>(m_dialog.m_label.m_brush));

    EXPECT_EQ(Notify(label, IDC_TEST_LABEL, NM_CLICK), 99);
    m_dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TEST_LABEL, STN_CLICKED), reinterpret_cast<LPARAM>(label));
    EXPECT_EQ(m_dialog.m_label.clicks, 1);

    // Colour requests the control leaves alone get the system's default answer.
    m_dialog.m_label.m_answerColours = false;
    LRESULT fallback = m_dialog.SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(label));
    EXPECT_EQ(fallback, ::DefWindowProcA(label, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(label)));
    // Without this check, two zeros would pass the comparison above although nobody had supplied a
    // brush.
    EXPECT_NE(fallback, 0);
    ::ReleaseDC(m_dialog, dc);
}

TEST_F(DialogTest, OwnerDrawAndClicksReachTheControlsThroughReflection)
{
    // SetUp has already shown and updated the dialog, so the first painting is over by now.
    EXPECT_GT(m_dialog.m_ownerDraw.draws, 0) << "the button drew itself from the reflected WM_DRAWITEM";
    // The temporary wrapper only borrows the handle. The simulated click makes the button notify
    // its parent, and the dialog reflects that command back.
    CButton(m_dialog.m_ownerDraw.m_hWnd).Click();
    EXPECT_EQ(m_dialog.m_ownerDraw.clicks, 1);

    // The dialog's own entry comes before the reflection and takes the message.
    CButton(m_dialog.GetDlgItem(IDC_TEST_PUSH)).Click();
    EXPECT_EQ(m_dialog.pushes, 1);
}

TEST_F(DialogTest, DestroyingTheDialogEndsItOnce)
{
    // The handle is copied first because the label's object loses its own during the destruction.
    HWND label = m_dialog.m_label;
    EXPECT_TRUE(m_dialog.DestroyWindow());
    EXPECT_EQ(m_dialog.finalCount, 1);
    EXPECT_EQ(m_dialog.m_hWnd, nullptr);
    EXPECT_FALSE(::IsWindow(label));
    EXPECT_EQ(m_dialog.m_label.m_hWnd, nullptr) << "the controls' objects ended with their windows";
}

// A static that records every reflected message it receives.
class RecordingStatic : public CWindowImpl<RecordingStatic, CStatic> {
public:
    // The range covers the reflected form of each message number below WM_USER, 0 to 0x3FF, so
    // nothing the dialog reflects from the system range escapes the record.
    BEGIN_MSG_MAP_EX(RecordingStatic)
        MESSAGE_RANGE_HANDLER(OCM__BASE, OCM__BASE + 0x3FF, OnReflected)
    END_MSG_MAP()
    LRESULT OnReflected(UINT uMsg, WPARAM, LPARAM, BOOL&)
    {
        received.push_back(uMsg);
        return 0;
    }
    std::vector<UINT> received;
};

class ReflectorDialog : public CDialogImpl<ReflectorDialog> {
public:
    enum { IDD = IDD_TEST_FORM };
    BEGIN_MSG_MAP_EX(ReflectorDialog)
        MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
        REFLECT_NOTIFICATIONS()
    END_MSG_MAP()
    LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&)
    {
        // The label is the only subclassed control, so the record shows what was reflected to it
        // and nothing of other controls.
        m_label.SubclassWindow(GetDlgItem(IDC_TEST_LABEL));
        return TRUE;
    }
    RecordingStatic m_label;
};

TEST(ReflectionTest, ExactlyTheControlNotificationsGoBackToTheirControl)
{
    ReflectorDialog dialog;
    ASSERT_NE(dialog.Create(nullptr), nullptr);
    HWND label = dialog.m_label;
    ASSERT_NE(label, nullptr);
    CRect labelRect;
    ::GetWindowRect(label, &labelRect);
    // WM_PARENTNOTIFY gives click positions in the parent's client coordinates, while
    // GetWindowRect works in screen coordinates.
    dialog.ScreenToClient(&labelRect);
    CPoint onLabel = labelRect.CenterPoint();
    // One label height to the right of the label, on the same line. A label from x 10 to 100 and y
    // 20 to 40 would give the point (120, 30).
    CPoint offLabel(labelRect.right + labelRect.Height(), onLabel.y);
    // The function returns the dialog itself when no child lies at the point. If another control
    // were there, the case of a click elsewhere would prove nothing.
    ASSERT_EQ(dialog.ChildWindowFromPointEx(offLabel, CWP_SKIPINVISIBLE).m_hWnd, dialog.m_hWnd);

    HDC dc = ::GetDC(dialog);
    NMHDR header = {label, IDC_TEST_LABEL, NM_CLICK};
    DRAWITEMSTRUCT draw = {ODT_STATIC, IDC_TEST_LABEL, 0, ODA_DRAWENTIRE, 0, label, dc, {}, 0};
    MEASUREITEMSTRUCT measure = {ODT_STATIC, IDC_TEST_LABEL, 0, 0, 0, 0};
    COMPAREITEMSTRUCT compare = {ODT_STATIC, IDC_TEST_LABEL, label, 0, 0, 0, 0, 0};
    DELETEITEMSTRUCT deleted = {ODT_STATIC, IDC_TEST_LABEL, 0, label, 0};
    auto fromLabel = reinterpret_cast<LPARAM>(label);
    auto dcParam = reinterpret_cast<WPARAM>(dc);
    // Each row gives a message and whether the label should get it back. The negative rows matter
    // as much: menu messages have a zero wParam or lParam in place of a control, and keyboard item
    // queries and help are not reflected even when they carry the label's handle.
    struct {
        const char* what;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        bool reflected;
    } cases[] = {
        {"WM_COMMAND", WM_COMMAND, MAKEWPARAM(IDC_TEST_LABEL, STN_CLICKED), fromLabel, true},
        {"WM_NOTIFY", WM_NOTIFY, IDC_TEST_LABEL, reinterpret_cast<LPARAM>(&header), true},
        {"WM_DRAWITEM", WM_DRAWITEM, IDC_TEST_LABEL, reinterpret_cast<LPARAM>(&draw), true},
        {"WM_MEASUREITEM", WM_MEASUREITEM, IDC_TEST_LABEL, reinterpret_cast<LPARAM>(&measure), true},
        {"WM_COMPAREITEM", WM_COMPAREITEM, IDC_TEST_LABEL, reinterpret_cast<LPARAM>(&compare), true},
        {"WM_DELETEITEM", WM_DELETEITEM, IDC_TEST_LABEL, reinterpret_cast<LPARAM>(&deleted), true},
        {"WM_HSCROLL", WM_HSCROLL, SB_LINEDOWN, fromLabel, true},
        {"WM_VSCROLL", WM_VSCROLL, SB_LINEUP, fromLabel, true},
        {"WM_CTLCOLORBTN", WM_CTLCOLORBTN, dcParam, fromLabel, true},
        {"WM_CTLCOLOREDIT", WM_CTLCOLOREDIT, dcParam, fromLabel, true},
        {"WM_CTLCOLORLISTBOX", WM_CTLCOLORLISTBOX, dcParam, fromLabel, true},
        {"WM_CTLCOLORSCROLLBAR", WM_CTLCOLORSCROLLBAR, dcParam, fromLabel, true},
        {"WM_CTLCOLORSTATIC", WM_CTLCOLORSTATIC, dcParam, fromLabel, true},
        {"WM_PARENTNOTIFY create", WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, IDC_TEST_LABEL), fromLabel, true},
        {"WM_PARENTNOTIFY click on it", WM_PARENTNOTIFY, WM_LBUTTONDOWN, MAKELPARAM(onLabel.x, onLabel.y), true},
        {"WM_PARENTNOTIFY click elsewhere", WM_PARENTNOTIFY, WM_RBUTTONDOWN, MAKELPARAM(offLabel.x, offLabel.y), false},
        {"WM_DRAWITEM of a menu", WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw), false},
        {"WM_VKEYTOITEM", WM_VKEYTOITEM, MAKEWPARAM(VK_DOWN, 0), fromLabel, false},
        {"WM_CHARTOITEM", WM_CHARTOITEM, MAKEWPARAM('a', 0), fromLabel, false},
        {"WM_HELP", WM_HELP, 0, fromLabel, false},
        {"WM_COMMAND from a menu", WM_COMMAND, MAKEWPARAM(IDC_TEST_LABEL, 0), 0, false},
    };
    for (const auto& c : cases) {
        // Emptied for each row, since earlier messages would otherwise spoil the comparison.
        dialog.m_label.received.clear();
        dialog.SendMessage(c.message, c.wParam, c.lParam);
        std::vector<UINT> expected;
        if (c.reflected)
            expected.push_back(OCM__BASE + c.message);
        // Comparing whole vectors catches a message reflected twice or under a wrong number, as
        // well as one that is missing.
        EXPECT_EQ(dialog.m_label.received, expected) << c.what;
    }
    ::ReleaseDC(dialog, dc);
    dialog.DestroyWindow();
}

TEST(ModalDialogTest, FailuresReturnWhatTheDialogManagerReturns)
{
    struct Missing : CDialogImpl<Missing> {
        // No dialog template exists under this id, so creation fails before there is any window.
        enum { IDD = IDD_TEST_MISSING };
        BEGIN_MSG_MAP_EX(Missing)
        END_MSG_MAP()
    };
    CWindow owner;
    ASSERT_TRUE(owner.Create("STATIC", nullptr, nullptr, "owner", WS_POPUP));
    CWindow dead;
    ASSERT_TRUE(dead.Create("STATIC", nullptr, nullptr, "dead", WS_POPUP));
    // The raw value is kept because the wrapper gives up its handle on destruction. What remains
    // is a handle that names no window.
    HWND deadHandle = dead;
    dead.DestroyWindow();

    Missing missing;
    // The dialog manager answers -1 for a general failure such as the missing template, but 0 for
    // an invalid parent, and DoModal has to pass on both unchanged.
    EXPECT_EQ(missing.DoModal(owner), -1);
    FormDialog form;
    form.endAtInit = true;
    form.endResult = 5;
    EXPECT_EQ(form.DoModal(deadHandle), 0) << "an invalid parent";
    // No window was ever bound to the object, so it must not get a final message either.
    EXPECT_EQ(form.finalCount, 0);

    // Nothing of the failed attempts sticks: the next run works and ends once.
    EXPECT_EQ(form.DoModal(owner, 3), 5);
    // The failed run must not leave the object tied to a creation that never happened; the new
    // parameter arriving shows that this run reached the object.
    EXPECT_EQ(form.initParam, 3);
    EXPECT_EQ(form.finalCount, 1);
    EXPECT_EQ(form.m_hWnd, nullptr);
    // A second failure after a successful dialog shows that the result does not depend on what ran
    // before.
    EXPECT_EQ(missing.DoModal(owner), -1);
    owner.DestroyWindow();
}

// A child dialog that, when asked, creates its own child while it initialises.
class ChildDialog : public CDialogImpl<ChildDialog> {
public:
    enum { IDD = IDD_TEST_CHILD };
    explicit ChildDialog(int depth) : m_depth(depth) {}

    BEGIN_MSG_MAP_EX(ChildDialog)
        MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
    END_MSG_MAP()

    LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&)
    {
        handleAtInit = m_hWnd;
        // The depth falls by one for each level, so a dialog of depth 1 creates one child of depth
        // 0, and that one creates none.
        if (m_depth > 0) {
            // The object is stored in m_child before its window is created. It must outlive that
            // window, which goes when the parent window is destroyed.
            m_child = std::make_unique<ChildDialog>(m_depth - 1);
            m_child->Create(m_hWnd);
        }
        return TRUE;
    }
    void OnFinalMessage(HWND) override { ++finalCount; }

    int m_depth;
    HWND handleAtInit = nullptr;
    std::unique_ptr<ChildDialog> m_child;
    int finalCount = 0;
};

class NestingDialog : public CDialogImpl<NestingDialog> {
public:
    enum { IDD = IDD_TEST_FORM };
    BEGIN_MSG_MAP_EX(NestingDialog)
        MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
    END_MSG_MAP()

    LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&)
    {
        handleAtInit = m_hWnd;
        // Both children are created while the parent's own Create is still running. Each new
        // window must find its own object, not the parent's or a sibling's, even though the first
        // child creates a further one inside this call.
        created[0] = m_first.Create(m_hWnd);
        created[1] = m_second.Create(m_hWnd);
        return TRUE;
    }

    ChildDialog m_first{1};
    ChildDialog m_second{0};
    HWND handleAtInit = nullptr;
    HWND created[2] = {};
};

TEST(NestedDialogTest, ChildDialogsCreatedDuringInitialisationFindTheirObjects)
{
    NestingDialog parent;
    ASSERT_NE(parent.Create(nullptr), nullptr);
    EXPECT_EQ(parent.handleAtInit, parent.m_hWnd);

    // This array and the next run in parallel. Index 2 is the grandchild, whose parent window is
    // m_first and not the outer dialog.
    ChildDialog* children[] = {&parent.m_first, &parent.m_second, parent.m_first.m_child.get()};
    HWND parents[] = {parent.m_hWnd, parent.m_hWnd, parent.m_first.m_hWnd};
    for (int i = 0; i < 3; ++i) {
        // Fatal, because the grandchild's pointer is null if m_first never handled its
        // WM_INITDIALOG, and the next lines dereference it.
        ASSERT_NE(children[i], nullptr) << i;
        EXPECT_NE(children[i]->m_hWnd, nullptr) << i;
        // Equal handles mean that WM_INITDIALOG reached this object with its own window already
        // bound.
        EXPECT_EQ(children[i]->handleAtInit, children[i]->m_hWnd) << i;
        EXPECT_EQ(::GetParent(children[i]->m_hWnd), parents[i]) << i;
        EXPECT_NE(children[i]->GetDlgItem(IDC_TEST_CHILD_LABEL).m_hWnd, nullptr) << i;
    }
    EXPECT_EQ(parent.created[0], parent.m_first.m_hWnd);
    EXPECT_EQ(parent.created[1], parent.m_second.m_hWnd);

    // Destroying the parent window takes its descendants along, and each object must see that end
    // once and drop its handle.
    EXPECT_TRUE(parent.DestroyWindow());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(children[i]->finalCount, 1) << i;
        EXPECT_EQ(children[i]->m_hWnd, nullptr) << i;
    }
}

TEST(DialogObjectTest, ObjectGoingFirstLeavesAWorkingDialog)
{
    auto dialog = std::make_unique<FormDialog>();
    HWND hWnd = dialog->Create(nullptr);
    ASSERT_NE(hWnd, nullptr);
    // Only the C++ object goes here. The window stays alive and must be cut off from the object,
    // or its next message would run in freed memory.
    dialog.reset();
    // With the object still attached the answer would be 1 + 1 = 2; the plain dialog gives 0.
    EXPECT_EQ(::SendMessageA(hWnd, kAnswer, 1, 0), 0) << "the dialog no longer reaches the object";
    ::SetWindowTextA(hWnd, "alive");
    char text[16] = {};
    ::GetWindowTextA(hWnd, text, sizeof text);
    EXPECT_STREQ(text, "alive");
    // No object is left to do it, so the test destroys the window through the raw handle.
    EXPECT_TRUE(::DestroyWindow(hWnd));
}

// A modeless dialog closed from outside that deletes itself at its final message.
class SelfDeletingDialog : public CDialogImpl<SelfDeletingDialog>, public wtltest::FreedBlock<SelfDeletingDialog> {
public:
    enum { IDD = IDD_TEST_FORM };
    BEGIN_MSG_MAP_EX(SelfDeletingDialog)
    END_MSG_MAP()
    void OnFinalMessage(HWND) override { delete this; }
};

TEST(DialogObjectTest, DialogThatDeletesItselfIsNotTouchedAfterItsEnd)
{
    // It has to come from new and must not be put in a smart pointer, because OnFinalMessage
    // deletes it.
    auto* dialog = new SelfDeletingDialog;
    HWND hWnd = dialog->Create(nullptr);
    ASSERT_NE(hWnd, nullptr);
    // The object is deleted during this call, so the pointer must not be used after it. The next
    // lines work with the copied handle and a static function.
    EXPECT_TRUE(dialog->DestroyWindow());
    EXPECT_FALSE(::IsWindow(hWnd));
    EXPECT_TRUE(SelfDeletingDialog::Untouched(sizeof(SelfDeletingDialog)))
        << "nothing was written into the object once it had deleted itself";
}

TEST(CenterWindowTest, CentresOnTheOwnerOrTheWorkArea)
{
    CWindow owner;
    // The centre of this rectangle is ((100 + 700) / 2, (80 + 580) / 2) = (400, 330).
    RECT ownerRect = {100, 80, 700, 580};
    ASSERT_TRUE(owner.Create("STATIC", nullptr, &ownerRect, "owner", WS_POPUP));
    // The owner has to be visible to serve as the reference; the second half of the test hides it
    // and expects the work area instead.
    owner.ShowWindow(SW_SHOWNOACTIVATE);
    FormDialog dialog;
    ASSERT_NE(dialog.Create(owner), nullptr);

    ASSERT_TRUE(dialog.CenterWindow());
    CRect placed;
    dialog.GetWindowRect(&placed);
    CPoint centre = CRect(ownerRect).CenterPoint();
    // A dialog with an odd width or height cannot sit exactly on the centre in whole pixels, so
    // one pixel of difference is allowed.
    EXPECT_LE(std::abs(placed.CenterPoint().x - centre.x), 1);
    EXPECT_LE(std::abs(placed.CenterPoint().y - centre.y), 1);

    owner.ShowWindow(SW_HIDE);
    ASSERT_TRUE(dialog.CenterWindow());
    RECT work = {};
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    dialog.GetWindowRect(&placed);
    EXPECT_LE(std::abs(placed.CenterPoint().x - CRect(work).CenterPoint().x), 1);
    EXPECT_LE(std::abs(placed.CenterPoint().y - CRect(work).CenterPoint().y), 1);

    // The dialog goes first, since destroying an owner also destroys the windows it owns.
    dialog.DestroyWindow();
    owner.DestroyWindow();
}

} // namespace
