// A DLL built on the layer, for a test that loads and unloads it: like the
// module, it initialises its module object at attach and registers window
// classes of its own on first use.
#include "wtl.h"

namespace {

CAppModule g_module;

template <class T>
class AnsweringWindow : public CWindowImpl<T, CWindow, CWinTraits<WS_POPUP>> {
public:
    BEGIN_MSG_MAP_EX(AnsweringWindow)
        MESSAGE_HANDLER(WM_APP, OnApp)
    END_MSG_MAP()
    LRESULT OnApp(UINT, WPARAM wParam, LPARAM, BOOL&) { return static_cast<LRESULT>(wParam) + 1; }
};

class NamedWindow : public AnsweringWindow<NamedWindow> {
public:
    DECLARE_WND_CLASS("Lumbra.Test.ReloadProbe")
};

class UnnamedWindow : public AnsweringWindow<UnnamedWindow> {};

// The window is created from our class and its map answers.
template <class W>
bool CreatesAndAnswers()
{
    W window;
    if (!window.Create(nullptr))
        return false;
    bool answered = window.SendMessage(WM_APP, 41) == 42;
    window.DestroyWindow();
    return answered;
}

} // namespace

extern "C" __declspec(dllexport) int ProbeWindowClasses()
{
    return CreatesAndAnswers<NamedWindow>() && CreatesAndAnswers<UnnamedWindow>() ? 1 : 0;
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, void*)
{
    if (reason == DLL_PROCESS_ATTACH)
        g_module.Init(nullptr, instance);
    else if (reason == DLL_PROCESS_DETACH)
        g_module.Term();
    return TRUE;
}
