// Locale information the driver asks for: the user's measurement system.
#pragma once

#include <windows.h>

typedef DWORD LCID;
typedef DWORD LCTYPE;

#define LOCALE_USER_DEFAULT 0x0400
#define LOCALE_SYSTEM_DEFAULT 0x0800
#define LOCALE_IMEASURE 0x0000000D

// The value of an item of the locale as text, with its terminating null.
// A buffer size of 0 asks only for the length; the result counts characters
// with the null, 0 on failure (SetLastError tells why). LOCALE_IMEASURE is
// "0" for the metric system and "1" for the U.S. system, taken from the
// process environment's LC_ALL, LC_MEASUREMENT, LC_PAPER or LANG.
int GetLocaleInfoW(LCID locale, LCTYPE type, LPWSTR data, int size);
