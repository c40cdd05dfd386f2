/*
 * Draws one channel of a histogram as vertical bars and tells which level lies under a column.
 * updateScale() takes the channel and works out the count a full-height bar stands for; OnPaint()
 * and levelAt() share the size graphSize() measures. No bar appears until a histogram is set and a
 * nonzero scale found, so updateScale() has to follow each change of counts or channel.
 */
#include "HistogramBox.h"

#include "VIREO2.h"

namespace {

COLORREF ChannelColor(uint32_t channel)
{
    switch (channel) {
    case 1:
        return RGB(255, 0, 0);
    case 2:
        return RGB(0, 255, 0);
    case 3:
        return RGB(0, 0, 255);
    default:
        return RGB(0x82, 0x82, 0x82);
    }
}

} // namespace

void CHistogramBox::updateScale(uint32_t channel)
{
    // Taken before the early returns, so channel() and the bar colour follow the choice even when
    // there is nothing to scale.
    m_channel = channel;
    if (m_histogram == nullptr)
        return;
    const uint32_t total = m_histogram->GetCount(int(channel), 0);
    if (total == 0)
        return;
    uint32_t step = m_histogram->GetMaxCount(int(channel), nullptr) / 100;
    if (step == 0)
        step = 1;
    uint32_t scale = step;
    // Ends: no level exceeds the largest count.
    while (m_histogram->GetCount(int(channel), scale) * 100 / total > 5)
        scale += step;
    // With a largest count of 5000 the step is 50; if the search stops at 400, the scale becomes
    // 533 and a count of 400 fills three quarters of the height.
    m_scale = uint32_t(uint64_t(scale) * 100 / 75);
}

SIZE CHistogramBox::graphSize()
{
    if ((m_width == 0 || m_height == 0) && IsWindow()) {
        RECT client = {};
        ::GetClientRect(m_hWnd, &client);
        const int width = client.right - client.left - 2 * kMargin;
        const int height = client.bottom - client.top - 2 * kMargin;
        m_width = width > 0 ? uint32_t(width) : 0;
        m_height = height > 0 ? uint32_t(height) : 0;
    }
    return SIZE{LONG(m_width), LONG(m_height)};
}

bool CHistogramBox::levelAt(int x, uint32_t* level)
{
    // The first column gives level 0 and the last 255: in 101 columns, x = 50 gives 127. A single
    // column is handled apart because cx - 1 would divide by zero.
    const SIZE size = graphSize();
    if (x < 0 || x >= size.cx)
        return false;
    *level = size.cx == 1 ? 0 : uint32_t(x) * 255 / uint32_t(size.cx - 1);
    return true;
}

LRESULT CHistogramBox::OnPaint(UINT, WPARAM, LPARAM, BOOL&)
{
    PAINTSTRUCT paint;
    HDC dc = ::BeginPaint(m_hWnd, &paint);
    const uint32_t* counts = m_histogram != nullptr ? m_histogram->GetHistogram(int(m_channel)) : nullptr;
    if (dc != nullptr && counts != nullptr && m_scale != 0) {
        HPEN pen = ::CreatePen(PS_SOLID, 1, ChannelColor(m_channel));
        HGDIOBJ oldPen = ::SelectObject(dc, pen);
        const SIZE size = graphSize();
        if (IsWindowEnabled() && size.cx > 0) {
            const uint32_t width = uint32_t(size.cx);
            const uint32_t height = uint32_t(size.cy);
            for (uint32_t x = 0; x < width; ++x) {
                const uint32_t first = x * 255 / width;
                const uint32_t last = (x * 255 + 255) / width;
                uint64_t sum = 0;
                if (last == first)
                    sum = counts[first];
                for (uint32_t level = first; level < last; ++level)
                    sum += counts[level];
                // 64-bit: a large image's counts times the height overflow 32 bits.
                uint64_t value = uint64_t(height) * sum / (last - first + 1) / m_scale;
                // The scale lets a few levels exceed it; their bars stop at the top edge.
                if (value > height)
                    value = height;
                ::MoveToEx(dc, kMargin + int(x), kMargin + int(height - value), nullptr);
                ::LineTo(dc, kMargin + int(x), kMargin + int(height));
            }
        }
        ::SelectObject(dc, oldPen);
        ::DeleteObject(pen);
    }
    ::EndPaint(m_hWnd, &paint);
    return 0;
}
