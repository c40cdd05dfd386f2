#pragma once

#include <windows.h>

#include <new>
#include <vector>

// A list of handlers raised in subscription order. Handlers are kept as they come
// (duplicates included) and live as long as the event; there is no unsubscribe. A handler
// that cannot be stored because memory ran out is dropped. What a handler is called with is
// the derived event's business (Invoke).
template <class THandler>
class Event
{
public:
    using Handler = THandler;

    virtual ~Event() = default;

    virtual void Subscribe(Handler handler)
    {
        try {
            m_handlers.push_back(handler);
        } catch (const std::bad_alloc&) {
        }
    }
    // Calls every handler in subscription order; their results are not used.
    void Raise()
    {
        for (size_t i = 0; i < m_handlers.size(); ++i)
            Invoke(m_handlers[i]);
    }
    int GetHandlerCount() const { return static_cast<int>(m_handlers.size()); }

protected:
    virtual LRESULT Invoke(Handler handler) = 0;

private:
    std::vector<Handler> m_handlers;
};

// The handler of a child's move: the owner window object and the child window.
template <class T>
using MoveWindowHandler = LRESULT (*)(T* owner, HWND child);

// Raised by the resizable layout for a child marked NOTIFY_MOVE after it has been placed (in
// a batched relayout, before the batch moves it). T is the owner window class.
template <class T>
class MoveWindowEvent : public Event<MoveWindowHandler<T>>
{
public:
    // The two values the next raise hands to the handlers.
    void SetTarget(T* owner, HWND child)
    {
        m_owner = owner;
        m_child = child;
    }
    HWND GetChild() const { return m_child; }
    T* GetOwner() const { return m_owner; }

protected:
    LRESULT Invoke(MoveWindowHandler<T> handler) override { return handler(m_owner, m_child); }

private:
    HWND m_child = nullptr;
    T* m_owner = nullptr;
};
