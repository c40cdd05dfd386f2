#pragma once

#include <windows.h>

#include <ostream>

// Comparison and printing of the Windows rectangle for the tests' expectations; at global
// scope, where argument-dependent lookup finds them for RECT.
inline bool operator==(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

inline std::ostream& operator<<(std::ostream& out, const RECT& r)
{
    return out << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}
