#pragma once
// CAppModule: the module object of a program or DLL built on the layer; it
// sets the module and resource instance that dialogs, strings and bitmaps
// come from. CMessageFilter and CIdleHandler: what a window offers to a
// message loop (keyboard pre-translation, idle work).

#include <windows.h>

class CMessageFilter {
public:
    virtual BOOL PreTranslateMessage(MSG* msg) = 0;

protected:
    ~CMessageFilter() = default;
};

class CIdleHandler {
public:
    virtual BOOL OnIdle() = 0;

protected:
    ~CIdleHandler() = default;
};

class CAppModule {
public:
    CAppModule() = default;
    CAppModule(const CAppModule&) = delete;
    CAppModule& operator=(const CAppModule&) = delete;

    // objectMap and libId are accepted for the usual call form and not used.
    HRESULT Init(void* objectMap, HINSTANCE instance, const GUID* libId = nullptr);
    // Puts the default instances back and releases the module's activation context.
    void Term();

    HINSTANCE GetModuleInstance() const;
    HINSTANCE GetResourceInstance() const;
    HINSTANCE SetResourceInstance(HINSTANCE instance);
};
