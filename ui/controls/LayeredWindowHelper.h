#pragma once
// Translucency of a top-level window through the layered-window functions of
// USER32, reached at run time so the module still loads where they are missing.
// A helper lives for one operation of its caller: construct it on the stack.

#include <windows.h>

class CLayeredWindowHelper
{
public:
    CLayeredWindowHelper();
    virtual ~CLayeredWindowHelper();
    CLayeredWindowHelper(const CLayeredWindowHelper&) = delete;
    CLayeredWindowHelper& operator=(const CLayeredWindowHelper&) = delete;

    // The module is loaded and exports SetLayeredWindowAttributes.
    bool IsSupported() const;

    void AddLayeredStyle(HWND hWnd);
    void RemoveLayeredStyle(HWND hWnd);

    // TRUE without effect when the module could not be loaded, FALSE when the
    // function is missing, else what Windows answers.
    BOOL SetLayeredAttributes(HWND hWnd, COLORREF key, BYTE alpha, DWORD flags);
    // Constant alpha for an opacity in percent; above 100 counts as 100.
    void SetOpacity(HWND hWnd, BYTE percent);
    BOOL UpdateLayered(HWND hWnd, HDC dst, POINT* dstPos, SIZE* size, HDC src, POINT* srcPos, COLORREF key,
                       BLENDFUNCTION* blend, DWORD flags);
    void UpdateOpacity(HWND hWnd, BYTE percent, const RECT& rect);

    // The alpha Windows gets for an opacity in percent: min(percent, 100) x 255 / 100.
    static BYTE AlphaFromPercent(BYTE percent);

protected:
    // Another module in place of USER32, so the fallbacks can be seen at work.
    explicit CLayeredWindowHelper(const char* moduleName);

private:
    FARPROC Lookup(const char* name) const;

    HMODULE m_module = nullptr;
};
