#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <limits>

struct EnumMap;

// The five lines of the main window's info panel that describe the scan the current
// settings would make: image type, resolution, document size, document source and the size
// of the final image. Each line is a transparent static of the main window; its format is a
// "SummaryFields" text of the language data, so it goes through the checked formatter and is
// cut to the line's buffer. The document size and the file size keep the values last shown,
// so a change that leaves them alone does not rewrite (and flicker) the line.
class CSummaryPanel
{
public:
    // Every line holds at most this many characters, terminator included.
    static constexpr size_t kLineSize = 256;

    // The dialog whose statics the lines are; the caches are cleared, so every line is
    // written the next time it is asked for.
    void attach(HWND dialog);

    void updateImageType();
    void updateResolution();
    // The selection's width and height in the display unit and the current paper.
    void updateDocumentSize();
    // The stored source; the Prescan button follows it: the feeder only when the host
    // allows prescans from it.
    void updateDocumentSource();
    // The bytes of the final image.
    void updateSize();

private:
    // Puts the text into the static and has the dialog repaint what lies under it.
    void setLine(int id, const char* text);
    // A line whose one argument is the text that `map` gives `value`.
    void setNamedLine(int id, int field, const EnumMap* map, int value);

    HWND m_dialog = nullptr;
    // NaN until a line is first written: no value compares equal to it.
    double m_lastDocWidth = std::numeric_limits<double>::quiet_NaN();
    double m_lastDocHeight = std::numeric_limits<double>::quiet_NaN();
    double m_lastFileSize = std::numeric_limits<double>::quiet_NaN();
};

// The bytes of the final image: width and height in 1/1200 inch at `resolution` dpi and
// `scale` percent, 3 bytes a pixel in true colour, one in 256 greys or colours, an eighth
// in the bilevel modes.
double SummaryImageBytes(int32_t width, int32_t height, uint32_t resolution, int32_t scale, uint32_t colorMode);

// The byte count as the size line shows it: scaled to B, KB, MB or GB (the "SizeUnit"
// value is the result) and written into `number` with two, one or no decimals by its
// magnitude and the user's decimal separator.
uint32_t FormatSummaryBytes(double bytes, char* number, size_t size);
