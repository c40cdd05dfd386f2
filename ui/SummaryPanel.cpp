/*
 * Reads the settings model and writes the scan it describes as lines of text in a dialog. Each
 * update method fetches the model anew, does nothing without a model or a dialog, and sends its
 * text through setLine, which also repaints beneath it. Lines made of one looked-up name share
 * setNamedLine; the document size and image size do their own arithmetic and skip the write when
 * the numbers equal the last ones shown. attach must come first, since it supplies the dialog and
 * resets those numbers. The two free functions compute and format a byte count without touching
 * the panel.
 */
#include "SummaryPanel.h"

#include <cstdio>

#include "CheckedFormat.h"
#include "DSCallbackHandler.h"
#include "DialogIds.h"
#include "EnumMap.h"
#include "LocalizationMngr.h"
#include "ModuleGlobals.h"
#include "PaperMngr.h"
#include "ParametersMngr.h"
#include "ScanSettings.h"

namespace
{
// The "SummaryFields" values of the five formats.
enum SummaryField
{
    // These numbers are keys into the summary fields map, so they must agree with it; they are not
    // consecutive.
    kImageTypeField = 0,
    kSizeField = 4,
    kResolutionField = 5,
    kDocumentSizeField = 6,
    kDocumentSourceField = 7,
};

// The paper shown when there is no paper manager.
constexpr uint32_t kCustomPaper = 100;

CString FieldFormat(int field) { return GetLocalizationMngr().GetEnumString(GetSummaryFieldsMap(), field); }
} // namespace

// Works in floating point throughout, without rounding to whole pixels or padding rows, so it is
// an estimate. For 10200 x 13200 units at 300 dpi and 100 percent it takes 2550 * 3300 = 8415000
// pixels, which is 25245000 bytes in true colour and 1051875 in a bilevel mode.
double SummaryImageBytes(int32_t width, int32_t height, uint32_t resolution, int32_t scale, uint32_t colorMode)
{
    const double dpi = static_cast<double>(resolution);
    const double percent = static_cast<double>(scale);
    // The scale applies to both sides, hence percent squared over 10000: 50 percent leaves a
    // quarter of the bytes.
    double bytes = (width / double(kModelUnitsPerInch) * dpi) * (height / double(kModelUnitsPerInch) * dpi) * percent *
                   percent / 10000.0;
    if (colorMode == cmTrueColor)
        bytes *= 3;
    else if (colorMode == cmBiLevelBW || colorMode == cmHalftoneBW)
        bytes *= 0.125;
    return bytes;
}

uint32_t FormatSummaryBytes(double bytes, char* number, size_t size)
{
    if (number == nullptr || size == 0)
        return 0;
    uint32_t unit = 0;
    double value = bytes;
    // The thresholds are the spoken ones (1000 KB, 1000 MB), the divisors the binary ones.
    if (bytes >= 1048576000.0)
    {
        value = bytes / 1073741824.0;
        unit = 3;
    }
    else if (bytes >= 1024000.0)
    {
        value = bytes / 1048576.0;
        unit = 2;
    }
    else if (bytes >= 1000.0)
    {
        value = bytes / 1024.0;
        unit = 1;
    }
    // The decimals are chosen before rounding, so 99.96 still gets one decimal and prints as
    // 100.0.
    const char* format = value >= 100.0 ? "%.0f" : value >= 10.0 ? "%.1f" : "%.2f";
    FormatText(number, size, format, value);
    // Converts in place, so it must follow the formatting, which writes the number it reads.
    DecimalToLocale(number, number, static_cast<uint32_t>(size));
    return unit;
}

void CSummaryPanel::attach(HWND dialog)
{
    m_dialog = dialog;
    // Without this reset, a new dialog would keep its initial text whenever the sizes happened to
    // equal those last shown in the old one.
    m_lastDocWidth = m_lastDocHeight = m_lastFileSize = std::numeric_limits<double>::quiet_NaN();
}

void CSummaryPanel::setLine(int id, const char* text)
{
    HWND line = ::GetDlgItem(m_dialog, id);
    if (line == nullptr)
        return;
    ::SetWindowTextA(line, text);
    // The statics are transparent: what lies under the old text is the dialog's to repaint.
    RECT rect;
    // GetWindowRect answers in screen coordinates while RedrawWindow expects the dialog's client
    // coordinates, so both corners are mapped first.
    if (::GetWindowRect(line, &rect))
    {
        ::MapWindowPoints(nullptr, m_dialog, reinterpret_cast<POINT*>(&rect), 2);
        ::RedrawWindow(m_dialog, &rect, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ERASE | RDW_ALLCHILDREN);
    }
}

// The looked-up name is the only argument given to the field's format, so that format must take
// exactly one string.
void CSummaryPanel::setNamedLine(int id, int field, const EnumMap* map, int value)
{
    const CString name = GetLocalizationMngr().GetEnumString(map, value);
    char line[kLineSize];
    FormatChecked(line, sizeof(line), FieldFormat(field), name.GetString());
    setLine(id, line);
}

void CSummaryPanel::updateImageType()
{
    if (const CParametersMngr* model = CParametersMngr::instance(); model != nullptr && m_dialog != nullptr)
        setNamedLine(IDC_INFO_IMAGE_TYPE, kImageTypeField, GetSummaryColorModeMap(), int(model->params().colorMode));
}

void CSummaryPanel::updateResolution()
{
    if (const CParametersMngr* model = CParametersMngr::instance(); model != nullptr && m_dialog != nullptr)
        setNamedLine(IDC_INFO_RESOLUTION, kResolutionField, GetSummaryResolutionMap(), int(model->params().resolution));
}

void CSummaryPanel::updateDocumentSize()
{
    const CParametersMngr* model = CParametersMngr::instance();
    if (m_dialog == nullptr || model == nullptr)
        return;
    RECT selection;
    model->getSelection(&selection, true);
    const uint32_t unit = model->params().units;
    const uint32_t resolution = model->params().resolution;
    // Width and height are converted before they are compared, so a change of display unit that
    // alters the numbers rewrites the line even though the selection itself is the same.
    const double width = FromModelLength(selection.right - selection.left, unit, resolution);
    const double height = FromModelLength(selection.bottom - selection.top, unit, resolution);
    if (width == m_lastDocWidth && height == m_lastDocHeight)
        return;
    m_lastDocWidth = width;
    m_lastDocHeight = height;

    // A unit outside the table leaves the number as it was set here.
    char widthText[64] = "0";
    char heightText[64] = "0";
    FormatUnitValue(widthText, sizeof(widthText), width, unit);
    FormatUnitValue(heightText, sizeof(heightText), height, unit);
    const CPaperMngr* paperMngr = CPaperMngr::instance();
    const uint32_t paperId = paperMngr != nullptr ? paperMngr->getCurrentPaper() : kCustomPaper;
    CLocalizationMngr& texts = GetLocalizationMngr();
    const CString paper = texts.GetEnumString(GetPaperMap(), int(paperId));
    const CString unitName = texts.GetEnumString(GetUnitMap(), int(unit));
    char line[kLineSize];
    FormatChecked(line, sizeof(line), FieldFormat(kDocumentSizeField), paper.GetString(), widthText, heightText,
                  unitName.GetString());
    setLine(IDC_INFO_DOC_SIZE, line);
}

void CSummaryPanel::updateDocumentSource()
{
    const CParametersMngr* model = CParametersMngr::instance();
    if (m_dialog == nullptr || model == nullptr)
        return;
    uint32_t source = model->getDocSource(false);
    // Duplex is a bit that may be set together with others. Reducing the value to that bit alone
    // gives the name map a single value it can look up.
    const bool duplex = (source & dsDuplex) != 0;
    if (duplex)
        source = dsDuplex;
    setNamedLine(IDC_INFO_DOC_SOURCE, kDocumentSourceField, GetDocSourceFlagMap(), int(source));

    bool allowed = true;
    if (source == dsAdf || duplex)
    {
        // Feeder and duplex start out refused: the button is enabled only if a callback handler
        // exists, the query succeeds and its answer is yes. Other sources skip the query and stay
        // allowed.
        allowed = false;
        if (CDSCallbackHandler::hasInstance() && !CDSCallbackHandler::IsPrescanFromAdfAllowed(&allowed))
            allowed = false;
    }
    if (HWND prescan = ::GetDlgItem(m_dialog, IDC_PRESCAN))
        ::EnableWindow(prescan, allowed ? TRUE : FALSE);
}

void CSummaryPanel::updateSize()
{
    const CParametersMngr* model = CParametersMngr::instance();
    if (m_dialog == nullptr || model == nullptr)
        return;
    RECT selection;
    model->getSelection(&selection, true);
    const ScanSettings& record = model->params();
    const double bytes = SummaryImageBytes(selection.right - selection.left, selection.bottom - selection.top,
                                           record.resolution, record.scale, record.colorMode);
    // An exact comparison is enough, because unchanged settings run through the same arithmetic
    // and give the same double. Resolution, scale and colour mode are part of it, so a change to
    // them can rewrite the line while the selection stays put.
    if (bytes == m_lastFileSize)
        return;
    m_lastFileSize = bytes;

    char number[64];
    // The number and its unit come from the same call and must be shown together; the unit is the
    // key for the name looked up next.
    const uint32_t unit = FormatSummaryBytes(bytes, number, sizeof(number));
    const CString unitName = GetLocalizationMngr().GetEnumString(GetSizeUnitMap(), int(unit));
    char line[kLineSize];
    FormatChecked(line, sizeof(line), FieldFormat(kSizeField), number, unitName.GetString());
    setLine(IDC_INFO_SIZE, line);
}
