#pragma once
// One integer setting shown three ways: the text of an edit box, the position
// of an up-down control beside it and, for some, a trackbar. The link reads
// the value from the control the user changed and writes it into the others.
// It owns none of the windows.

#include <windows.h>

#include <cstdint>

class CValueLink
{
public:
    // Passed for a value: read the current one; passed to SetRange: keep the setting.
    static constexpr int kNoValue = static_cast<int>(0xBABADEDAu);

    // Flags of SyncValue, SyncLength and SyncHundredths.
    enum SyncFlags : UINT
    {
        syncReadText = 1,      // take the value from the edit's text
        syncKeepText = 2,      // never rewrite the edit's text
        syncReadTrackbar = 4,  // take the position from the trackbar, else from the up-down
        syncPostSpin = 8,      // post, not send, the new position to the up-down
        syncPostTrackbar = 16, // post, not send, the new position to the trackbar
    };

    void Init(HWND edit, int min, int max, UINT textLimit, HWND spin, int step);
    void InitWithTrackbar(HWND edit, int min, int max, UINT textLimit, HWND spin, HWND trackbar, int step);
    void SetRange(int min, int max, UINT textLimit, int step);

    // A plain integer.
    int SyncValue(UINT flags, int value);
    // A length in 1/1200 inch, shown in `unit` (pixels at `dpi`).
    int SyncLength(UINT unit, int dpi, UINT flags, int value);
    // Hundredths, shown with two decimals.
    int SyncHundredths(UINT flags, int value);

    void Enable(BOOL enable);
    void Show(bool show);

    bool IsEdit(HWND hWnd) const { return hWnd != nullptr && hWnd == m_edit; }
    bool IsSpin(HWND hWnd) const { return hWnd != nullptr && hWnd == m_spin; }
    bool IsTrackbar(HWND hWnd) const { return hWnd != nullptr && hWnd == m_trackbar; }

    int GetMin() const { return m_min; }
    int GetMax() const { return m_max; }
    int GetStep() const { return m_step; }

private:
    void SendSpinSetup() const;
    void SendTrackbarSetup() const;
    // The position of the trackbar (flag 4), else of the up-down, else the lower bound.
    int ReadPosition(UINT flags) const;
    // Clamps and moves the up-down and the trackbar.
    int Place(UINT flags, int value) const;
    // `number` clamped to the bounds before it becomes an integer, so no text
    // the user typed can overflow the conversion.
    int ClampToRange(double number) const;
    // The edit's text with the user's decimal separator turned into "."; false without a number.
    bool ReadDecimal(double& number) const;
    void SetText(const char* text) const;

    HWND m_edit = nullptr;
    HWND m_spin = nullptr;
    HWND m_trackbar = nullptr;
    int m_min = 0;
    int m_max = 0;
    int m_step = 1;
};
