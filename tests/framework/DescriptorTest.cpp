// The dialog descriptor on real dialogs: what the language data puts on a dialog and what a
// dialog's first opening writes into it.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "../common/LogCapture.h"
#include "../common/SentMessages.h"
#include "DialogDescriptor.h"
#include "Form.h"
#include "FrameworkTestSupport.h"
#include "framework_test_res.h"

namespace
{
// A dialog with a fixed form name, as every dialog of the module has.
class ProbeForm : public CForm<IDD_FW_DESC>
{
public:
    ProbeForm() : CForm<IDD_FW_DESC>(nullptr) {}
    // The section read and written for this form is the name with " Dialog" behind it, here "Probe
    // Dialog".
    const char* GetFormName() override { return "Probe"; }
};

// Works on a copy, so that two lists can be compared by their lines without regard to the order in
// which they were written.
std::vector<std::string> Sorted(std::vector<std::string> lines)
{
    std::sort(lines.begin(), lines.end());
    return lines;
}

int ToolCount(HWND tooltip)
{
    return static_cast<int>(::SendMessageA(tooltip, TTM_GETTOOLCOUNT, 0, 0));
}

class DescriptorTest : public ::testing::Test
{
protected:
    // The window is destroyed while its form still lives, before the unique_ptr frees the object
    // the window works with.
    void TearDown() override
    {
        if (m_form && m_form->m_hWnd)
            m_form->DestroyWindow();
    }
    // Each call makes a new form after destroying the old window. A second call in one test is
    // thus a real second opening, which finds in the file what the first one wrote.
    HWND Open()
    {
        if (m_form && m_form->m_hWnd)
            m_form->DestroyWindow();
        m_form = std::make_unique<ProbeForm>();
        HWND window = m_form->Create(nullptr);
        // EXPECT and not ASSERT, since a fatal assertion can only return from a void function.
        EXPECT_NE(window, nullptr);
        return window;
    }
    HWND Item(int id) { return ::GetDlgItem(m_form->m_hWnd, id); }
    // The one static of the template without an identifier (-1).
    HWND Heading() { return ::GetDlgItem(m_form->m_hWnd, -1); }

    std::unique_ptr<ProbeForm> m_form;
};

TEST_F(DescriptorTest, FirstOpeningWithAnEmptySectionRegistersEveryKeyAndShowsTheTemplate)
{
    // A section of another dialog is there from the start, to show at the end that registering
    // leaves it alone.
    fwtest::LoadTexts("[Other Dialog]\r\nStart=Elsewhere\r\n");
    LogCapture log;
    HWND dialog = Open();
    // With no caption in the data the form's name is shown, not the caption of the template.
    EXPECT_EQ(fwtest::Text(dialog), "Probe");
    EXPECT_EQ(fwtest::Text(Item(IDC_FW_START)), "Start");
    EXPECT_EQ(fwtest::Text(Item(IDC_FW_EDIT)), "typed");
    EXPECT_EQ(fwtest::Text(Item(IDC_FW_PICTURE)), "");
    // A control's key is its own text, or its class and identifier when it has none, as in
    // "Static(1087)". Every key is registered with itself as the value, for a translator to
    // replace. Both sides are sorted because the order does not matter here.
    EXPECT_EQ(Sorted(fwtest::Section("Probe Dialog")),
              Sorted({"Caption=Probe", "Topic=Probe_topic", "Start=Start", "Start_topic=Start_topic",
                      "Start_tooltip=Start_tooltip", "Label=Label", "Label_topic=Label_topic",
                      "Label_tooltip=Label_tooltip",
                      // The edit and the combo box keep their texts; only their help keys are written.
                      "typed_topic=typed_topic", "typed_tooltip=typed_tooltip", "ComboBox(1004)_topic=ComboBox(1004)_topic",
                      "ComboBox(1004)_tooltip=ComboBox(1004)_tooltip", "Static(1087)=Static(1087)",
                      "Static(1087)_topic=Static(1087)_topic", "Static(1087)_tooltip=Static(1087)_tooltip",
                      "Heading=Heading", "Heading_topic=Heading_topic", "Heading_tooltip=Heading_tooltip"}));
    // Texts with "=", a leading "[" or a line break would break the file: one line each.
    EXPECT_EQ(log.Count("CDialogDescriptor::ApplyToControl:"), 3u);
    EXPECT_EQ(fwtest::Text(Item(IDC_FW_EQUALS)), "A=B");
    EXPECT_EQ(fwtest::Text(Item(IDC_FW_BREAK)), "Two\nlines");
    EXPECT_EQ(fwtest::Section("Other Dialog"), std::vector<std::string>{"Start=Elsewhere"});
    const std::vector<std::string> sections = ini::SectionNames(fwtest::DatPath());
    // A control's text with a leading "[" written as a line would have opened a section of its
    // own.
    EXPECT_EQ(std::count(sections.begin(), sections.end(), "Section"), 0);
    // The dialog's topic is still empty: only the next opening reads the registered one.
    ASSERT_NE(m_form->GetTopic(dialog), nullptr);
    EXPECT_STREQ(m_form->GetTopic(dialog), "");
    EXPECT_STREQ(m_form->GetDescriptorName(), "Probe Dialog");
}

TEST_F(DescriptorTest, SecondOpeningKeepsAnEmptyControlEmptyAndShowsNoPlaceholderTooltips)
{
    fwtest::LoadTexts("");
    // The first opening registers the keys; the second must find them all there and add nothing.
    Open();
    const std::vector<std::string> written = fwtest::Section("Probe Dialog");
    HWND dialog = Open();
    EXPECT_EQ(fwtest::Section("Probe Dialog"), written);
    // The file now has "Static(1087)=Static(1087)". A value equal to its key is a placeholder, and
    // showing it would put that text on an empty picture.
    EXPECT_EQ(fwtest::Text(Item(IDC_FW_PICTURE)), "");
    EXPECT_EQ(fwtest::Text(Item(IDC_FW_START)), "Start");
    EXPECT_STREQ(m_form->GetTopic(dialog), "Probe_topic");
    ASSERT_NE(m_form->GetTopic(Item(IDC_FW_START)), nullptr);
    EXPECT_STREQ(m_form->GetTopic(Item(IDC_FW_START)), "Start_topic");
    // Only the dialog's own tool: a key registered as its own text is no tooltip.
    EXPECT_EQ(ToolCount(m_form->GetToolTipWindow()), 1);
}

TEST_F(DescriptorTest, TranslatedTextsTopicsAndTooltipsApplyAndWriteNothing)
{
    const std::string texts = "[Probe Dialog]\r\nCaption=Sonde $Product\r\nTopic=probe.htm\r\nStart=Los\r\n"
                              "Start_tooltip=Begin now\r\nLabel=Etikett\r\nStatic(1087)=Bild\r\ntyped=ignored\r\n"
                              "typed_tooltip=Type here\r\nHeading=Kopf\r\nHeading_topic=head.htm\r\n";
    fwtest::LoadTexts(texts);
    HWND dialog = Open();
    // "$Product" in a text is replaced by the product's name when the caption is applied.
    EXPECT_EQ(fwtest::Text(dialog), "Sonde Lumbra");
    EXPECT_EQ(fwtest::Text(Item(IDC_FW_START)), "Los");
    EXPECT_EQ(fwtest::Text(Item(IDC_FW_LABEL)), "Etikett");
    EXPECT_EQ(fwtest::Text(Item(IDC_FW_PICTURE)), "Bild");
    // The data has a text for the key "typed", but an edit keeps its contents. Its tooltip is
    // still taken from the data.
    EXPECT_EQ(fwtest::Text(Item(IDC_FW_EDIT)), "typed");
    EXPECT_STREQ(m_form->GetTopic(dialog), "probe.htm");
    EXPECT_STREQ(m_form->GetTopic(Heading()), "head.htm");
    // A translated control without a topic key has no topic at all, so null comes back, whereas
    // the dialog itself hands out an empty string.
    EXPECT_EQ(m_form->GetTopic(Item(IDC_FW_LABEL)), nullptr);
    HWND tooltip = m_form->GetToolTipWindow();
    EXPECT_EQ(fwtest::ToolText(tooltip, Item(IDC_FW_START)), "Begin now");
    EXPECT_EQ(fwtest::ToolText(tooltip, Item(IDC_FW_EDIT)), "Type here");
    EXPECT_EQ(fwtest::ToolText(tooltip, Item(IDC_FW_LABEL)), "<none>");
    // Translated controls register nothing; the edit counts as untranslated and gets its topic key.
    std::vector<std::string> lines = fwtest::Section("Probe Dialog");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Label_tooltip=Label_tooltip"), 0);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Start_topic=Start_topic"), 0);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "typed_topic=typed_topic"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Topic=Probe_topic"), 0);
}

TEST_F(DescriptorTest, AWindowIsGivenOnlyATextItDoesNotShowYet)
{
    // The caption and most texts as the template has them, as the English data gives them.
    fwtest::LoadTexts("[Probe Dialog]\r\nCaption=Descriptor template\r\nStart=Start\r\nLabel=Etikett\r\n"
                      "Heading=Heading\r\nStatic(1087)=Bild\r\n");
    // The recorder is set up before the dialog is created, because the texts are applied while it
    // opens.
    SentMessages sent;
    ASSERT_TRUE(sent.Hooked());
    HWND dialog = Open();
    EXPECT_EQ(fwtest::Text(dialog), "Descriptor template");
    // The caption in the data equals the one in the template, so no text may be sent to the window
    // at all.
    EXPECT_TRUE(sent.Texts(dialog).empty());
    EXPECT_EQ(fwtest::Text(Item(IDC_FW_START)), "Start");
    EXPECT_TRUE(sent.Texts(Item(IDC_FW_START)).empty());
    EXPECT_TRUE(sent.Texts(Heading()).empty());
    // The whole list is compared: the new text is sent once, not twice.
    EXPECT_EQ(sent.Texts(Item(IDC_FW_LABEL)), std::vector<std::string>{"Etikett"});
    EXPECT_EQ(sent.Texts(Item(IDC_FW_PICTURE)), std::vector<std::string>{"Bild"});
    // A text found in the data counts as translated whether or not it had to be set: no
    // topic or tooltip keys are registered for it.
    const std::vector<std::string> lines = fwtest::Section("Probe Dialog");
    for (const char* line : {"Start_topic=Start_topic", "Start_tooltip=Start_tooltip", "Heading_topic=Heading_topic",
                             "Label_tooltip=Label_tooltip", "Topic=Probe_topic"})
        EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 0) << line;
}

TEST_F(DescriptorTest, StaticAndEditControlsTakeTheDefaultGuiFont)
{
    fwtest::LoadTexts("");
    Open();
    const HFONT gui = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    EXPECT_EQ(reinterpret_cast<HFONT>(::SendMessageA(Item(IDC_FW_LABEL), WM_GETFONT, 0, 0)), gui);
    EXPECT_EQ(reinterpret_cast<HFONT>(::SendMessageA(Item(IDC_FW_EDIT), WM_GETFONT, 0, 0)), gui);
    // The button is the counter-check: it keeps another font, so the default font is not simply
    // what the whole dialog uses.
    EXPECT_NE(reinterpret_cast<HFONT>(::SendMessageA(Item(IDC_FW_START), WM_GETFONT, 0, 0)), gui);
}

// Counts the paints of a control it subclasses.
struct PaintCounter
{
    // The members are static because a window procedure is a plain function and has no object to
    // keep its state in. One control at a time can therefore be counted.
    static inline int paints = 0;
    static inline WNDPROC original = nullptr;
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_PAINT)
            ++paints;
        // Every message is passed on, WM_PAINT included. A paint that was swallowed would leave
        // the area invalid and be asked for again.
        return ::CallWindowProcA(original, window, message, wParam, lParam);
    }
};

TEST(DescriptorFont, AControlOnTheScreenIsRepaintedInTheDefaultGuiFont)
{
    fwtest::LoadTexts("");
    const HFONT gui = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    for (const bool shown : {true, false})
    {
        // The label carries WS_VISIBLE in both rounds. In the second it is hidden only because its
        // parent is, so its own style does not tell whether it is on the screen.
        HWND owner = ::CreateWindowExA(0, "STATIC", "", WS_POPUP | (shown ? WS_VISIBLE : 0), 10, 10, 200, 80, nullptr,
                                       nullptr, nullptr, nullptr);
        HWND label = ::CreateWindowExA(0, "STATIC", "Label", WS_CHILD | WS_VISIBLE, 5, 5, 150, 30, owner, nullptr,
                                       nullptr, nullptr);
        ASSERT_NE(label, nullptr);
        ::UpdateWindow(owner);
        // Counting starts after the first update, to leave the window's opening out of it.
        PaintCounter::paints = 0;
        PaintCounter::original = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrA(label, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&PaintCounter::Proc)));
        CDialogDescriptor descriptor;
        // No section has been applied to this descriptor; the font is set without one.
        descriptor.ApplyToControl(label);
        ::UpdateWindow(owner);
        EXPECT_EQ(reinterpret_cast<HFONT>(::SendMessageA(label, WM_GETFONT, 0, 0)), gui) << shown;
        if (shown)
            EXPECT_GE(PaintCounter::paints, 1) << "the label on the screen shows the new font at once";
        else
            EXPECT_EQ(PaintCounter::paints, 0) << "a label nobody sees is painted when it is shown";
        ::SetWindowLongPtrA(label, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(PaintCounter::original));
        ::DestroyWindow(owner);
    }
}

TEST_F(DescriptorTest, CaptionWithoutTopicWritesNoTopicAndHandsAnEmptyOne)
{
    fwtest::LoadTexts("[Probe Dialog]\r\nCaption=Given\r\n");
    HWND dialog = Open();
    EXPECT_EQ(fwtest::Text(dialog), "Given");
    const std::vector<std::string> lines = fwtest::Section("Probe Dialog");
    // The test looks at the start of the line, so keys such as "Start_topic=" do not count.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("Topic=", 0) == 0; }), 0);
    ASSERT_NE(m_form->GetTopic(dialog), nullptr);
    EXPECT_STREQ(m_form->GetTopic(dialog), "");
}

// A form without a name of its own reads the section of its template's caption.
class PlainForm : public CForm<IDD_FW_PLAIN>
{
public:
    PlainForm() : CForm<IDD_FW_PLAIN>(nullptr) {}
};

TEST(DescriptorDefaultName, TheTemplateCaptionNamesTheSection)
{
    fwtest::LoadTexts("");
    // This form gives no name. The template's caption is "Dialog", and with the usual ending the
    // section becomes "Dialog Dialog".
    PlainForm form;
    ASSERT_NE(form.Create(nullptr), nullptr);
    EXPECT_STREQ(form.GetDescriptorName(), "Dialog Dialog");
    EXPECT_EQ(fwtest::Section("Dialog Dialog")[0], "Caption=Dialog");
    // The form is a local object, so its window has to go before the test ends.
    form.DestroyWindow();
}

class LongForm : public CForm<IDD_FW_LONG>
{
public:
    LongForm() : CForm<IDD_FW_LONG>(nullptr) {}
    const char* GetFormName() override { return "Long"; }
};

TEST(DescriptorLongKey, AKeyTooLongForItsSuffixesGetsNoTopicOrTooltipKeys)
{
    fwtest::LoadTexts("");
    LongForm form;
    ASSERT_NE(form.Create(nullptr), nullptr);
    const std::string key(fwtest::Text(form.GetDlgItem(IDC_FW_LONG)));
    // The test depends on the length of the template's text: with "_topic" the key would have 256
    // characters and with "_tooltip" 258.
    ASSERT_EQ(key.size(), 250u);
    // The key itself is still registered; the two help keys alone are left out.
    EXPECT_EQ(fwtest::Section("Long Dialog"),
              (std::vector<std::string>{"Caption=Long", "Topic=Long_topic", key + "=" + key}));
    form.DestroyWindow();
}

TEST(DescriptorSafety, IniBreakingTextsAreRefusedAsKeys)
{
    struct Case
    {
        const char* text;
        bool key;
        bool section;
    };
    // A key ends at "=", and a line that starts with "[" or ";" is read as a section or a comment.
    // A section's name ends at "]" instead, so "A=B" may name a section and "x]" may be a key. A
    // line break rules out both.
    const Case cases[] = {{"OK", true, true},         {"A=B", false, true},  {"[x", false, true},
                          {"x]", true, false},        {"a\nb", false, false}, {"a\rb", false, false},
                          {";comment", false, true}, {"Static(3)", true, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(CDialogDescriptor::IsIniSafeKey(c.text), c.key) << c.text;
        EXPECT_EQ(CDialogDescriptor::IsIniSafeSection(c.text), c.section) << c.text;
    }
}

// A form name that cannot name a section leaves the template's texts and writes nothing.
class BrokenNameForm : public CForm<IDD_FW_PLAIN>
{
public:
    BrokenNameForm() : CForm<IDD_FW_PLAIN>(nullptr) {}
    // Written as a section, this name would close its own header at the "]" and open "[Common]" on
    // the next line.
    const char* GetFormName() override { return "Evil]\r\n[Common"; }
};

TEST(DescriptorSafety, AFormNameThatWouldBreakTheFileLocalizesNothing)
{
    fwtest::LoadTexts("[Common]\r\nMirrorLayout=0\r\n");
    LogCapture log;
    BrokenNameForm form;
    // The dialog must still open; refusing the name costs it the texts and nothing more.
    ASSERT_NE(form.Create(nullptr), nullptr);
    EXPECT_EQ(log.Count("CDialogDescriptor::Apply:"), 1u);
    // The file has the same single section and the same line as before, so nothing was added under
    // either half of the name.
    EXPECT_EQ(ini::SectionNames(fwtest::DatPath()), std::vector<std::string>{"Common"});
    EXPECT_EQ(fwtest::Section("Common"), std::vector<std::string>{"MirrorLayout=0"});
    form.DestroyWindow();
}
} // namespace
