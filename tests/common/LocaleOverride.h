#pragma once

#include <windows.h>

#include <string>

// Sets one value of the user locale for the life of the object and puts the old one back.
// SetLocaleInfoA takes effect in this process at once; tests that use it run with the
// CTest resource lock "locale" so that no other test process starts in between.
class LocaleOverride
{
public:
    LocaleOverride(LCTYPE type, const char* value) : m_type(type)
    {
        char old[80] = {};
        m_hadOld = GetLocaleInfoA(LOCALE_USER_DEFAULT, type, old, sizeof(old)) != 0;
        m_old = old;
        m_applied = SetLocaleInfoA(LOCALE_USER_DEFAULT, type, value) != FALSE;
    }
    ~LocaleOverride()
    {
        if (m_applied && m_hadOld)
            SetLocaleInfoA(LOCALE_USER_DEFAULT, m_type, m_old.c_str());
    }
    LocaleOverride(const LocaleOverride&) = delete;
    LocaleOverride& operator=(const LocaleOverride&) = delete;

    bool applied() const { return m_applied; }

private:
    LCTYPE m_type;
    std::string m_old;
    bool m_hadOld = false;
    bool m_applied = false;
};
