#pragma once
// The graph of the histogram page: one vertical bar a pixel wide per column, the levels
// spread over the width, drawn over the group-box skin it erases with.

#include <windows.h>

#include <cstdint>

#include "GroupBox.h"

class CImageHistogram;

class CHistogramBox : public CGroupBox
{
public:
    // The graph keeps this much of the skin's frame free on every side.
    static constexpr int kMargin = 2;

    CHistogramBox() : CGroupBox(302, 2) {}

    // The histogram is the page's; the box only reads it.
    void setHistogram(const CImageHistogram* histogram) { m_histogram = histogram; }
    // Takes `channel` and finds the scale: the smallest multiple of a hundredth of the
    // largest count that fewer than 6 % of the non-empty levels exceed, plus a quarter of
    // headroom. An empty channel keeps the old scale.
    void updateScale(uint32_t channel);
    uint32_t scale() const { return m_scale; }
    uint32_t channel() const { return m_channel; }
    // The level under column `x` of the drawn area (0 its left edge); false outside it.
    bool levelAt(int x, uint32_t* level);
    // The drawn width and height in pixels, from the client rectangle when not yet known.
    SIZE graphSize();

    BEGIN_MSG_MAP_EX(CHistogramBox)
        MESSAGE_HANDLER(WM_PAINT, OnPaint)
        CHAIN_MSG_MAP(CGroupBox)
    END_MSG_MAP()

private:
    LRESULT OnPaint(UINT, WPARAM, LPARAM, BOOL&);

    uint32_t m_channel = 0;
    uint32_t m_height = 0;
    uint32_t m_width = 0;
    uint32_t m_scale = 0;
    const CImageHistogram* m_histogram = nullptr;
};
