#pragma once

#include <windows.h>

#include <cstddef>

#include "CString.h"

// The texts of the message boxes, by message number of the "StringIdentifier" texts.

// The text of message number `number`: its key's text, the key itself when the language
// data has none, empty for a number without a key.
CString MessageText(int number);

// The message of number `kind` formatted with `parameter` into `destination` (`size`
// bytes, always terminated, cut at size - 1 characters). The language data is outside
// input, so the text is a format only when it takes at most that one integer; any other
// text is shown as it stands.
void FormatMessageText(char* destination, size_t size, int kind, UINT parameter);
