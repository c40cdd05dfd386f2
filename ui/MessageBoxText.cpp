#include "MessageBoxText.h"

#include "CheckedFormat.h"
#include "EnumMap.h"
#include "LocalizationMngr.h"

CString MessageText(int number)
{
    return GetLocalizationMngr().GetEnumString(GetStringIdentifierMap(), number);
}

void FormatMessageText(char* destination, size_t size, int kind, UINT parameter)
{
    if (destination == nullptr || size == 0)
        return;
    const CString text = MessageText(kind);
    // Leading: most messages have no placeholder and ignore the parameter.
    FormatCheckedLeading(destination, size, text.GetString(), parameter);
}
