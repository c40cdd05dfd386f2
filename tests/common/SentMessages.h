#pragma once
// The messages sent to the windows of this thread while the object lives (a WH_CALLWNDPROC
// hook, so SendMessage and the functions that send, such as SetWindowText, ShowWindow and
// EnableWindow, are seen), with the text of each WM_SETTEXT.

#include <windows.h>

#include <string>
#include <vector>

class SentMessages
{
public:
    SentMessages()
    {
        Current() = this;
        m_hook = ::SetWindowsHookExA(WH_CALLWNDPROC, &Hook, nullptr, ::GetCurrentThreadId());
    }
    ~SentMessages()
    {
        if (m_hook)
            ::UnhookWindowsHookEx(m_hook);
        Current() = nullptr;
    }
    SentMessages(const SentMessages&) = delete;
    SentMessages& operator=(const SentMessages&) = delete;

    bool Hooked() const { return m_hook != nullptr; }
    // The texts given to this window, in order.
    std::vector<std::string> Texts(HWND window) const
    {
        std::vector<std::string> texts;
        for (const Sent& sent : m_sent)
            if (sent.window == window && sent.message == WM_SETTEXT)
                texts.push_back(sent.text);
        return texts;
    }
    int Count(HWND window, UINT message) const
    {
        int count = 0;
        for (const Sent& sent : m_sent)
            count += sent.window == window && sent.message == message;
        return count;
    }

private:
    struct Sent
    {
        HWND window;
        UINT message;
        std::string text;
    };
    static SentMessages*& Current()
    {
        static SentMessages* current = nullptr;
        return current;
    }
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam)
    {
        const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (code == HC_ACTION && sent != nullptr && Current() != nullptr)
        {
            const bool text = sent->message == WM_SETTEXT && sent->lParam != 0;
            Current()->m_sent.push_back(
                Sent{sent->hwnd, sent->message, text ? reinterpret_cast<const char*>(sent->lParam) : ""});
        }
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }
    HHOOK m_hook = nullptr;
    std::vector<Sent> m_sent;
};
