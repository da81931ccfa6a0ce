// Temporary files and deletion, as the spool copy filter uses them.
#pragma once

#include <windows.h>

// The temporary folder with a trailing separator: $TMPDIR, else "/tmp/".
// Returns the length written, or the size needed (with the NUL) when the
// buffer is too small.
DWORD GetTempPathW(DWORD bufferLength, LPWSTR buffer);

// With unique 0: creates a new empty file "<path><prefix up to 3 characters>
// XXXXXX.tmp" privately (mode 0600, exclusive create) and returns a nonzero
// number; 0 with GetLastError on failure. The buffer holds MAX_PATH characters.
UINT GetTempFileNameW(LPCWSTR pathName, LPCWSTR prefixString, UINT unique, LPWSTR tempFileName);

BOOL DeleteFileW(LPCWSTR fileName);
