// The module object and the module manifest's activation context.
#include "wtl.h"
#include "wtl_test_res.h"

#include <gtest/gtest.h>

namespace {

// Common controls version 6 answer BCM_GETIDEALSIZE; the older buttons do not.
bool MakesVersion6Buttons()
{
    // The activation context in force at creation decides which version of the button class is
    // used, so each call needs a new button. Without WS_VISIBLE it never appears on screen.
    HWND button = ::CreateWindowExA(0, "BUTTON", "probe", WS_POPUP | BS_PUSHBUTTON, 0, 0, 80, 24, nullptr, nullptr,
                                    nullptr, nullptr);
    SIZE size = {};
    bool v6 = ::SendMessageA(button, BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&size)) != 0;
    ::DestroyWindow(button);
    return v6;
}

TEST(ActivationScopeTest, VersionSixControlsOnlyWhileActive)
{
    wtl::ReleaseModuleActivationContext();
    EXPECT_FALSE(MakesVersion6Buttons()) << "the manifest is resource 2, which a process does not apply itself";
    {
        wtl::ModuleActivationScope scope;
        ASSERT_TRUE(scope.IsActive());
        // The probe runs before, inside and after both scopes, since a scope that failed to
        // restore the previous context would show only in a later button.
        EXPECT_TRUE(MakesVersion6Buttons());
        {
            wtl::ModuleActivationScope nested;
            EXPECT_TRUE(nested.IsActive());
        }
        EXPECT_TRUE(MakesVersion6Buttons()) << "the inner scope ends only its own activation";
    }
    EXPECT_FALSE(MakesVersion6Buttons());
}

class CountingEdit : public CWindowImpl<CountingEdit, CEdit> {
public:
    BEGIN_MSG_MAP_EX(CountingEdit)
        MESSAGE_HANDLER(WM_SETTEXT, OnSetText)
    END_MSG_MAP()
    LRESULT OnSetText(UINT, WPARAM, LPARAM, BOOL& bHandled)
    {
        ++texts;
        // Passes the message on to the edit control. If it counted as handled here, the control
        // would never store the text that the test reads back.
        bHandled = FALSE;
        return 0;
    }
    int texts = 0;
};

// The module's own controls are version 6 ones, whose procedures are Unicode.
TEST(ActivationScopeTest, VersionSixControlsSubclassAndGiveBackTheirProcedure)
{
    // Has to be active before the edit control is created, because that is when its version is
    // chosen.
    wtl::ModuleActivationScope scope;
    ASSERT_TRUE(scope.IsActive());
    CWindow host;
    ASSERT_TRUE(host.Create("STATIC", nullptr, nullptr, "host", WS_POPUP));
    RECT rect = {0, 0, 100, 20};
    CWindow edit;
    ASSERT_TRUE(edit.Create("EDIT", host, &rect, "", WS_CHILD, 0, 1));
    // A precondition: with an ANSI control no conversion would take place, and the text check
    // below would prove nothing.
    ASSERT_TRUE(::IsWindowUnicode(edit));
    // The W function is used both times because, for a Unicode window, the A function may return a
    // special handle instead of the procedure's address.
    LONG_PTR original = ::GetWindowLongPtrW(edit, GWLP_WNDPROC);

    CountingEdit spy;
    ASSERT_TRUE(spy.SubclassWindow(edit));
    // The byte outside ASCII makes a missing or doubled conversion visible, which plain letters
    // would survive.
    edit.SetWindowText("caf\xe9");
    EXPECT_EQ(spy.texts, 1);
    char text[16] = {};
    edit.GetWindowText(text, sizeof text);
    EXPECT_STREQ(text, "caf\xe9") << "ANSI text passes our procedure into the Unicode one unchanged";

    EXPECT_EQ(spy.UnsubclassWindow(), edit.m_hWnd);
    EXPECT_EQ(::GetWindowLongPtrW(edit, GWLP_WNDPROC), original);
    // Putting the procedure back with the ANSI function would turn the window into an ANSI one,
    // even with the right address.
    EXPECT_TRUE(::IsWindowUnicode(edit)) << "the control is the Unicode one it was";
    host.DestroyWindow();
}

TEST(ActivationScopeTest, ModuleWithoutManifestActivatesNothing)
{
    CAppModule module;
    ASSERT_EQ(module.Init(nullptr, ::GetModuleHandleA("gdi32.dll")), S_OK);
    {
        wtl::ModuleActivationScope scope;
        EXPECT_FALSE(scope.IsActive());
        EXPECT_FALSE(MakesVersion6Buttons());
    }
    module.Term();
    wtl::ModuleActivationScope scope;
    EXPECT_TRUE(scope.IsActive()) << "Term puts this module back";
}

TEST(AppModuleTest, ResourcesComeFromTheResourceInstance)
{
    HINSTANCE self = ::GetModuleHandleA(nullptr);
    CAppModule module;
    EXPECT_EQ(module.Init(nullptr, nullptr), E_INVALIDARG);
    ASSERT_EQ(module.Init(nullptr, self), S_OK);
    EXPECT_EQ(module.GetModuleInstance(), self);
    EXPECT_EQ(module.GetResourceInstance(), self);
    // A string built from a resource identifier is loaded from the module's current resource
    // instance.
    EXPECT_STREQ(CString(MAKEINTRESOURCEA(IDS_TEST_SHORT)), "Scan settings");

    HINSTANCE other = ::GetModuleHandleA("gdi32.dll");
    EXPECT_EQ(module.SetResourceInstance(other), self);
    EXPECT_EQ(module.GetResourceInstance(), other);
    EXPECT_EQ(module.GetModuleInstance(), self);
    // The same identifier finds nothing in the other module, and a failed load gives an empty
    // string.
    EXPECT_TRUE(CString(MAKEINTRESOURCEA(IDS_TEST_SHORT)).IsEmpty());

    module.Term();
    EXPECT_EQ(module.GetResourceInstance(), self) << "the default is the module holding the code";
    EXPECT_STREQ(CString(MAKEINTRESOURCEA(IDS_TEST_SHORT)), "Scan settings");
}

HMODULE LoadProbe()
{
    return ::LoadLibraryA("wtl_reload_probe.dll");
}

using Probe = int (*)();

Probe ProbeOf(HMODULE module)
{
    // Gives null when the export is missing, which the callers check. The step through void (*)()
    // avoids compiler warnings about casting between unrelated function types.
    return reinterpret_cast<Probe>(reinterpret_cast<void (*)()>(::GetProcAddress(module, "ProbeWindowClasses")));
}

SIZE_T ImageSize(HMODULE module)
{
    // A module handle is the address where the image is mapped, so its headers can be read in
    // place, but only while the module is loaded.
    auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(module);
    auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(reinterpret_cast<const BYTE*>(module) + dos->e_lfanew);
    return nt->OptionalHeader.SizeOfImage;
}

// A host may unload the DLL and load it again, at its old place or, when
// that is taken, elsewhere; the window classes the first copy registered
// are still there and must not hand a later window to a stale procedure.
TEST(ModuleReloadTest, WindowClassesServeEveryLoadOfTheModule)
{
    HMODULE first = LoadProbe();
    ASSERT_NE(first, nullptr);
    // Read now, because the headers are gone once the library is freed; the size is needed later
    // to block the old address range.
    SIZE_T size = ImageSize(first);
    Probe probe = ProbeOf(first);
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe(), 1) << "first load";
    ASSERT_TRUE(::FreeLibrary(first));
    // If a reference still held the module, the next load would return the same copy and the test
    // would reload nothing.
    ASSERT_EQ(::GetModuleHandleA("wtl_reload_probe.dll"), nullptr);

    struct {
        const char* what;
        bool elsewhere;
    } rounds[] = {{"loaded again", false}, {"loaded elsewhere", true}};
    for (const auto& round : rounds) {
        // Reserving the range of the first copy forces the loader to place the next one elsewhere.
        // From here on first serves only as an address.
        void* taken = round.elsewhere ? ::VirtualAlloc(first, size, MEM_RESERVE, PAGE_NOACCESS) : nullptr;
        ASSERT_EQ(taken != nullptr, round.elsewhere) << round.what;
        HMODULE again = LoadProbe();
        ASSERT_NE(again, nullptr) << round.what;
        // In the other round the address is left open, since the loader may or may not choose the
        // old place.
        if (round.elsewhere) {
            EXPECT_NE(again, first);
        }
        // The earlier pointer leads into the unloaded copy, so the export is looked up again in
        // each round.
        probe = ProbeOf(again);
        ASSERT_NE(probe, nullptr) << round.what;
        EXPECT_EQ(probe(), 1) << round.what;
        EXPECT_TRUE(::FreeLibrary(again)) << round.what;
        if (taken)
            ::VirtualFree(taken, 0, MEM_RELEASE);
    }
}

} // namespace
