#include "Form.h"

#include <cstdlib>

#include "LocalizationMngr.h"

bool IsMirrorLayout()
{
    const CString value = GetLocalizationMngr().GetString("Common", "MirrorLayout");
    // strtol stops at the first non-digit; a long run of digits saturates and still mirrors.
    return std::strtol(value.GetString(), nullptr, 10) != 0;
}
