// The summary lines of the main window's info panel as the user reads them while the
// settings change: in every colour mode and unit, with a decimal point and a decimal comma,
// and with language data whose formats do not fit what the lines give them.
#include <string>

#include "../common/LocaleOverride.h"
#include "../common/UiInput.h"
#include "BoxTestSupport.h"
#include "PaperMngr.h"
#include "ParametersMngr.h"
#include "SummaryPanel.h"

using namespace boxtest;

namespace
{
class SummaryLinesTest : public BoxTest
{
protected:
    // Every test starts from the same state: inches, 100 percent, 300 dpi and a selection of 2400
    // by 3600, which is 2 by 3 inches. The expected texts below are worked out from it.
    void SetUp() override
    {
        BoxTest::SetUp();
        Open();
        model = CParametersMngr::instance();
        model->setUnits(unitInch, true);
        model->setScale(100, true);
        model->setResolution(300, true);
        Select(2400, 3600);
    }
    // A selection of this width and height in 1/1200 inch.
    void Select(int width, int height)
    {
        // Left and top are 0, so right and bottom are the width and height themselves.
        const RECT rect = {0, 0, width, height};
        model->setSelection(&rect, true);
        // Waiting messages are handled before the caller reads a line.
        uitest::PumpFor(10);
    }
    std::string Line(int id) const { return Text(::GetDlgItem(frame->m_hWnd, id)); }

    // Borrowed from the singleton in SetUp; the test does not own it.
    CParametersMngr* model = nullptr;
};

TEST_F(SummaryLinesTest, ImageTypeAndSizeFollowTheColourMode)
{
    struct Case
    {
        uint32_t mode;
        const char* imageType;
        const char* size;
    };
    // One inch square at 300 dpi: 90000 pixels.
    const Case cases[] = {
        {cmTrueColor, "Image Type: True Color 24bit RGB", "Size: 264 KB"},
        {cm256color, "Image Type: 256 Color 8bit", "Size: 87.9 KB"},
        {cm256grayBW, "Image Type: 256 Grayscale 8bit", "Size: 87.9 KB"},
        {cmBiLevelBW, "Image Type: Lineart B/W 1bit", "Size: 11.0 KB"},
        {cmHalftoneBW, "Image Type: Halftone B/W 1bit", "Size: 11.0 KB"},
    };
    // At 3 bytes a pixel, 90000 pixels are 270000 bytes, divided by 1024 that is 263.7, shown as
    // 264 KB. One byte gives 87.9 KB. One bit gives 11250 bytes or 11.0 KB, so rows are not
    // rounded up to whole bytes: 38 bytes for each of 300 rows would read 11.1.
    Select(1200, 1200);
    for (const Case& c : cases)
    {
        model->setColorMode(c.mode, true);
        // The expected sizes hold for 300 dpi alone, so the test stops if changing the colour mode
        // has moved the resolution.
        ASSERT_EQ(model->params().resolution, 300u);
        EXPECT_EQ(Line(IDC_INFO_IMAGE_TYPE), c.imageType);
        EXPECT_EQ(Line(IDC_INFO_SIZE), c.size) << c.imageType;
    }
    EXPECT_EQ(Line(IDC_INFO_RESOLUTION), "Resolution: 300dpi");
    // The scale counts in both directions.
    model->setScale(200, true);
    // The last case left a one-bit mode. Twice the scale makes 600 x 600 pixels, which is 45000
    // bytes or 43.9 KB, four times the size before.
    EXPECT_EQ(Line(IDC_INFO_SIZE), "Size: 43.9 KB");
}

TEST_F(SummaryLinesTest, DocumentSizeInEachUnitWithTheUsersDecimalSeparator)
{
    struct Case
    {
        uint32_t unit;
        const char* point;
        const char* comma;
    };
    // Two by three inches at 300 dpi.
    const Case cases[] = {
        {unitCm, "Document Size: Custom (5.08 x 7.62 Cm)", "Document Size: Custom (5,08 x 7,62 Cm)"},
        {unitMm, "Document Size: Custom (50.8 x 76.2 Mm)", "Document Size: Custom (50,8 x 76,2 Mm)"},
        {unitInch, "Document Size: Custom (2.00 x 3.00 Inch)", "Document Size: Custom (2,00 x 3,00 Inch)"},
        {unitPica, "Document Size: Custom (12.0 x 18.0 Pica)", "Document Size: Custom (12,0 x 18,0 Pica)"},
        {unitPixel, "Document Size: Custom (600 x 900 Pixel)", "Document Size: Custom (600 x 900 Pixel)"},
        {unitPoint, "Document Size: Custom (144 x 216 Point)", "Document Size: Custom (144 x 216 Point)"},
    };
    // The selection stays the same and is converted: 2 inches are 5.08 cm, 12 picas or 144 points,
    // and 600 pixels at 300 dpi. The number of decimals shrinks as the value grows, to three
    // digits in all.
    for (const Case& c : cases)
    {
        model->setUnits(c.unit, true);
        EXPECT_EQ(Line(IDC_INFO_DOC_SIZE), c.point);
    }
    model->setColorMode(cmTrueColor, true);
    model->setResolution(75, true);
    // At 75 dpi the selection is 150 x 225 pixels, with 3 bytes each 101250 bytes, or 98.9 KB.
    EXPECT_EQ(Line(IDC_INFO_SIZE), "Size: 98.9 KB");
    // Set back because the pixel case of the second loop expects 600 x 900 again. It also makes
    // the later step to 75 dpi a real change.
    model->setResolution(300, true);

    // The override is a local object, so the comma is meant for the rest of this test.
    LocaleOverride comma(LOCALE_SDECIMAL, ",");
    ASSERT_TRUE(comma.applied());
    for (const Case& c : cases)
    {
        model->setUnits(c.unit, true);
        EXPECT_EQ(Line(IDC_INFO_DOC_SIZE), c.comma);
    }
    model->setResolution(75, true);
    EXPECT_EQ(Line(IDC_INFO_SIZE), "Size: 98,9 KB");
}

TEST_F(SummaryLinesTest, APaperNamesTheDocumentSize)
{
    model->setUnits(unitCm, true);
    ASSERT_NE(CPaperMngr::instance(), nullptr);
    // Paper 0 is A4 here. Its name takes the place of "Custom", and its lengths are shown with two
    // decimals even above 10.
    ASSERT_TRUE(CPaperMngr::instance()->setCurrentPaper(0));
    uitest::PumpFor(10);
    EXPECT_EQ(Line(IDC_INFO_DOC_SIZE), "Document Size: A4 (21.00 x 29.70 Cm)");
}

TEST_F(SummaryLinesTest, InPixelsTheResolutionAloneRewritesTheDocumentSize)
{
    model->setUnits(unitPixel, true);
    EXPECT_EQ(Line(IDC_INFO_DOC_SIZE), "Document Size: Custom (600 x 900 Pixel)");
    model->setResolution(150, true);
    // The selection is still 2 by 3 inches, so half the resolution gives half the pixels each way.
    EXPECT_EQ(Line(IDC_INFO_DOC_SIZE), "Document Size: Custom (300 x 450 Pixel)");
    EXPECT_EQ(Line(IDC_INFO_RESOLUTION), "Resolution: 150dpi");
    // Other units keep their lengths.
    model->setUnits(unitMm, true);
    model->setResolution(300, true);
    EXPECT_EQ(Line(IDC_INFO_DOC_SIZE), "Document Size: Custom (50.8 x 76.2 Mm)");
}

TEST_F(SummaryLinesTest, TheDocumentSourceLineAndThePrescanButton)
{
    struct Case
    {
        uint32_t source;
        int prescanFromAdf; // -1: the host does not answer
        const char* line;
        bool prescan;
    };
    // Flatbed and Auto leave the button enabled without a yes from the host. The ADF sources need
    // an answer of 1, and no answer counts like 0.
    const Case cases[] = {
        {dsFlatbed, 0, "Document Source: Flatbed", true},      {dsAdf, 0, "Document Source: ADF", false},
        {dsAdf, 1, "Document Source: ADF", true},              {dsAdf, -1, "Document Source: ADF", false},
        {dsDuplexLongEdge, 0, "Document Source: ADF Duplex", false},
        {dsDuplexShortEdge, 1, "Document Source: ADF Duplex", true},
        {dsAuto, 0, "Document Source: Auto", true},            {dsFlatbed, -1, "Document Source: Flatbed", true},
    };
    for (const Case& c : cases)
    {
        // The answer is arranged before the source changes, so that the button's state is worked
        // out with it.
        if (c.prescanFromAdf < 0)
            scanner.RefuseParameter(ptPrescanFromAdf);
        else
            scanner.OverrideParameter(ptPrescanFromAdf, true, {uint8_t(c.prescanFromAdf)}, 1);
        // From another source first, so that the model tells of the change.
        model->setDocSource(c.source == dsFlatbed ? dsAuto : dsFlatbed, true);
        model->setDocSource(c.source, true);
        EXPECT_EQ(Line(IDC_INFO_DOC_SOURCE), c.line) << c.source;
        EXPECT_EQ(::IsWindowEnabled(::GetDlgItem(frame->m_hWnd, IDC_PRESCAN)) != FALSE, c.prescan)
            << c.source << " " << c.prescanFromAdf;
    }
}

TEST_F(SummaryLinesTest, ByteCountsAreScaledAndRoundedByTheirMagnitude)
{
    struct Case
    {
        double bytes;
        const char* number;
        // How many times the bytes were divided by 1024: 0 for plain bytes, up to 3.
        uint32_t unit;
    };
    // The next unit starts at 1000, not at 1024, so 1000 bytes already read 0.98 of unit 1. Just
    // below the step, 1023999 / 1024 is 999.999 and rounds to "1000". The last case is 408000 x
    // 561600 pixels of 3 bytes, far beyond 32 bits, and gives 640 of unit 3.
    const Case cases[] = {
        {SummaryImageBytes(8, 8, 1200, 100, cmBiLevelBW), "8.00", 0}, // 8 x 8 pixels, 1 bit
        {5.678, "5.68", 0},
        {12.34, "12.3", 0},
        {999, "999", 0},
        {1000, "0.98", 1},
        {1023999, "1000", 1},
        {1024000, "0.98", 2},
        {10485760, "10.0", 2},
        {1048575999, "1000", 2},
        {1048576000, "0.98", 3},
        {SummaryImageBytes(102000, 140400, 1200, 400, cmTrueColor), "640", 3},
    };
    for (const Case& c : cases)
    {
        char number[32] = {};
        EXPECT_EQ(FormatSummaryBytes(c.bytes, number, sizeof number), c.unit) << c.bytes;
        EXPECT_STREQ(number, c.number) << c.bytes;
    }
    LocaleOverride comma(LOCALE_SDECIMAL, ",");
    ASSERT_TRUE(comma.applied());
    char number[32] = {};
    EXPECT_EQ(FormatSummaryBytes(1024000, number, sizeof number), 2u);
    EXPECT_STREQ(number, "0,98");
    // A buffer too small for the number is cut and terminated.
    char small[3] = {'x', 'x', 'x'};
    // The number would be "1000". Three bytes hold two digits and the terminator, and the buffer
    // starts full of 'x' so that a missing terminator would show.
    FormatSummaryBytes(1023999, small, sizeof small);
    EXPECT_STREQ(small, "10");
}

// The language data's formats are outside input: one that does not take what its line gives,
// in count or type, is shown as it stands, and a long one is cut to the line.
class HostileFormatTest : public SummaryLinesTest
{
protected:
    void TearDown() override
    {
        // The tests write into the language file itself, so the formats are put back here even
        // when a test stopped halfway.
        for (const auto& [key, text] : kOriginal)
            ::WritePrivateProfileStringA("SummaryFields", key, text, LanguageFile().c_str());
        SummaryLinesTest::TearDown();
    }
    static void SetFormat(const char* key, const std::string& text)
    {
        ASSERT_TRUE(::WritePrivateProfileStringA("SummaryFields", key, text.c_str(), LanguageFile().c_str()));
    }
    // Each key is the English format itself, so restoring one means writing the key as its own
    // value.
    static constexpr std::pair<const char*, const char*> kOriginal[] = {
        {"Size: %s %s", "Size: %s %s"},
        {"Document Size: %s (%s x %s %s)", "Document Size: %s (%s x %s %s)"},
        {"Image Type: %s", "Image Type: %s"},
        {"Resolution: %s", "Resolution: %s"},
    };
};

TEST_F(HostileFormatTest, AFormatThatDoesNotFitIsShownAsItStands)
{
    struct Case
    {
        const char* key;
        const char* format;
    };
    // The count must match exactly as well as the type. "%*s" takes a width as an extra argument,
    // and the document line gives four values, so a fifth "%p" has nothing to show.
    const Case cases[] = {
        {"Size: %s %s", "Size: %d %s"},                                    // wrong type
        {"Size: %s %s", "Size: %s %s %s"},                                 // one too many
        {"Size: %s %s", "Size: %s %n"},                                    // writes through an argument
        {"Document Size: %s (%s x %s %s)", "Document Size: %s (%s x %s)"}, // one too few
        {"Document Size: %s (%s x %s %s)", "%s %s %s %s %p"},
        {"Image Type: %s", "Image Type: %*s"},
        {"Resolution: %s", "Resolution: %1$s"},
    };
    int step = 0;
    for (const Case& c : cases)
    {
        SetFormat(c.key, c.format);
        // Values the caches have not seen, so every line is written again.
        ++step;
        model->setScale(uint16_t(100 + step), true);
        // In step 1 the width is 2520, which is 2.10 inches, at a scale of 101 and 150 dpi. The
        // next step differs in all of these again.
        Select(2400 + 120 * step, 3600);
        model->setColorMode(step % 2 ? cmTrueColor : cm256grayBW, true);
        model->setResolution(step % 2 ? 150 : 300, true);
        // rfind with position 0 tests whether the key starts with the word, which selects the line
        // the format belongs to.
        const int id = std::string(c.key).rfind("Size:", 0) == 0 ? IDC_INFO_SIZE
                       : std::string(c.key).rfind("Document", 0) == 0 ? IDC_INFO_DOC_SIZE
                       : std::string(c.key).rfind("Image", 0) == 0    ? IDC_INFO_IMAGE_TYPE
                                                                       : IDC_INFO_RESOLUTION;
        EXPECT_EQ(Line(id), c.format);
        // Put right before the next case, so that one format at a time is off.
        SetFormat(c.key, c.key);
    }
    // At least one log entry per case: a case changes several settings, and a line may be written
    // more than once.
    EXPECT_GE(log.Count("FormatChecked:"), std::size(cases));
}

TEST_F(HostileFormatTest, ALongFormatIsCutToTheLine)
{
    // This format does fit its two values, so it is filled in and then cut, not refused. The cut
    // falls before the values.
    const std::string longText = std::string(300, 'w') + " %s %s";
    SetFormat("Size: %s %s", longText);
    model->setScale(150, true);
    // One place of the line goes to the terminator.
    EXPECT_EQ(Line(IDC_INFO_SIZE), std::string(CSummaryPanel::kLineSize - 1, 'w'));
    const std::string longName = "Document Size: %s (%s x %s %s) " + std::string(300, 'z');
    SetFormat("Document Size: %s (%s x %s %s)", longName);
    Select(3000, 3600);
    const std::string line = Line(IDC_INFO_DOC_SIZE);
    EXPECT_EQ(line.size(), CSummaryPanel::kLineSize - 1);
    // The start of the line shows that the values were filled in before the cut: 3000 / 1200 is
    // 2.50 inches.
    EXPECT_EQ(line.rfind("Document Size: Custom (2.50 x 3.00 Inch) zzz", 0), 0u);
}
} // namespace
