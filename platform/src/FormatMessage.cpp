// System message texts for the result codes the driver reports.
#include <windows.h>

#include <cstdlib>
#include <cstring>

namespace {

// One row of the table: a full 32-bit result code and its text. The text is a literal that lives
// as long as the process, so Lookup can hand out the pointer without a copy, and nobody may free
// it.
struct MessageText {
    DWORD id;
    const char* text;
};

// Texts as the system gives them, each ending in a line break.
const MessageText Messages[] = {
    {0x00000000, "The operation completed successfully.\r\n"},
    {0x00000001, "Incorrect function.\r\n"},
    {0x80004001, "Not implemented\r\n"},
    {0x80004002, "No such interface supported\r\n"},
    {0x80004003, "Invalid pointer\r\n"},
    {0x80004004, "Operation aborted\r\n"},
    {0x80004005, "Unspecified error\r\n"},
    {0x8000000A, "The data necessary to complete this operation is not yet available.\r\n"},
    {0x8000FFFF, "Catastrophic failure\r\n"},
    {0x80070002, "The system cannot find the file specified.\r\n"},
    {0x80070003, "The system cannot find the path specified.\r\n"},
    {0x80070005, "Access is denied.\r\n"},
    {0x80070006, "The handle is invalid.\r\n"},
    {0x80070008, "Not enough memory resources are available to process this command.\r\n"},
    {0x8007000D, "The data is invalid.\r\n"},
    {0x8007000E, "Not enough memory resources are available to complete this operation.\r\n"},
    {0x8007003F, "Your file waiting to be printed was deleted.\r\n"},
    {0x80070032, "The request is not supported.\r\n"},
    {0x80070050, "The file exists.\r\n"},
    {0x80070057, "The parameter is incorrect.\r\n"},
    {0x8007007A, "The data area passed to a system call is too small.\r\n"},
    {0x8007007B, "The filename, directory name, or volume label syntax is incorrect.\r\n"},
    {0x800700B7, "Cannot create a file when that file already exists.\r\n"},
    {0x800700EA, "More data is available.\r\n"},
    {0x800701E7, "Attempt to access invalid address.\r\n"},
    {0x80070459, "No mapping for the Unicode character exists in the target multi-byte code page.\r\n"},
    {0x80070490, "Element not found.\r\n"},
    {0x800704C7, "The operation was canceled by the user.\r\n"},
    {0x80070705, "The printer driver is unknown.\r\n"},
    {0x80070709, "The printer name is invalid.\r\n"},
    {0x80040110, "Class does not support aggregation (or class object is remote)\r\n"},
    {0x80040111, "ClassFactory cannot supply requested class\r\n"},
    {0x80040154, "Class not registered\r\n"},
    {0x800401F0, "CoInitialize has not been called.\r\n"},
    {0x80010106, "Cannot change thread mode after it is set.\r\n"},
    {0x80030001, "Unable to perform requested operation.\r\n"},
    {0x80030005, "Access Denied.\r\n"},
    {0x80030009, "Invalid pointer error.\r\n"},
    {0x8003001D, "A disk error occurred during a write operation.\r\n"},
    {0x8003001E, "A disk error occurred during a read operation.\r\n"},
    {0x80030057, "Invalid parameter error.\r\n"},
    {0x80030070, "There is insufficient disk space to complete operation.\r\n"},
    {0x8000000B, "The operation attempted to access data outside the valid range.\r\n"},
    {0x8007001D, "The system cannot write to the specified device.\r\n"},
    {0x80070070, "There is not enough space on the disk.\r\n"},
    {0x8007009E, "The segment is already unlocked.\r\n"},
    {0x80070216, "Arithmetic result exceeded 32 bits.\r\n"},
    {0x80070715, "The specified resource type cannot be found in the image file.\r\n"},
    // PrintTicket and PrintCapabilities results.
    {0x00040001, "The PrintTicket has no conflicting settings.\r\n"},
    {0x00040002, "Conflicting settings of the PrintTicket were resolved.\r\n"},
    {0x80040003, "The PrintTicket is not well-formed or not valid.\r\n"},
    {0x80040004, "The PrintCapabilities document is not well-formed or not valid.\r\n"},
    {0x80040005, "The delta PrintTicket is not well-formed or not valid.\r\n"},
    {0x80040006, "The device capabilities document is not well-formed or not valid.\r\n"},
    // Package and XPS document results.
    {0x80510001, "The part name does not conform to the packaging rules.\r\n"},
    {0x80520100, "The part name is not valid in an XPS document.\r\n"},
    {0x80520201, "The page size is not valid.\r\n"},
    {0x80520203, "The markup is not valid XPS markup.\r\n"},
    // Imaging results.
    {0x88982F04, "The component is in the wrong state for this operation.\r\n"},
    {0x88982F05, "The value is out of range.\r\n"},
    {0x88982F0C, "The component is not initialized.\r\n"},
    {0x88982F0D, "The bitmap is already locked.\r\n"},
    {0x88982F45, "The palette is unavailable.\r\n"},
    {0x88982F50, "The component cannot be found.\r\n"},
    {0x88982F51, "The bitmap size is outside the valid range.\r\n"},
    {0x88982F60, "The image is unrecognized or damaged.\r\n"},
    {0x88982F80, "The pixel format is not supported.\r\n"},
    {0x88982F81, "The operation is not supported.\r\n"},
};

// Searches the table from the top and falls back once for small codes. Error 5 has no row of its
// own, so it is turned into 0x80070005 and gives "Access is denied."; error 1 has a row and is
// found directly. The converted code lies above 0xFFFF, so the recursion cannot go deeper than one
// step.
const char* Lookup(DWORD id)
{
    for (const MessageText& message : Messages)
        if (message.id == id) return message.text;
    // A plain Win32 error code has the same text as its HRESULT form.
    if (id != 0 && id <= 0xFFFF) return Lookup(DWORD(HRESULT_FROM_WIN32(id)));
    // Reached for a code with neither a row nor an HRESULT form in the table; FormatMessageA turns
    // the null into an error.
    return nullptr;
}

}  // namespace

// Returns the length of the text without its NUL, or 0 with the reason in the last error. Source,
// language and insert arguments are ignored: the texts are in English and are copied exactly as
// they stand in the table, line break included.
DWORD FormatMessageA(DWORD flags, LPCVOID, DWORD messageId, DWORD, LPSTR buffer, DWORD size, void*)
{
    // The system table is the one source of texts, so a request that does not ask for it is
    // refused.
    if (!(flags & FORMAT_MESSAGE_FROM_SYSTEM) || !buffer) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const char* text = Lookup(messageId);
    if (!text) {
        SetLastError(317);  // ERROR_MR_MID_NOT_FOUND
        return 0;
    }
    DWORD length = DWORD(std::strlen(text));
    // With this flag buffer is not a character buffer but the address of a char pointer, cast to
    // LPSTR. It receives a new block that the caller must release with LocalFree. The size
    // argument is not looked at here, and if the allocation fails the caller's pointer stays as it
    // was.
    if (flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) {
        char* copy = static_cast<char*>(std::malloc(length + 1));
        if (!copy) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return 0;
        }
        // The extra byte is the terminating NUL, which the returned length leaves out.
        std::memcpy(copy, text, length + 1);
        *reinterpret_cast<char**>(buffer) = copy;
        return length;
    }
    // Equality fails too, because the NUL needs a place. "Access is denied." with its line break
    // is 19 characters, so a size of 19 is refused and 20 is enough. Nothing is written to the
    // buffer on failure; the text is never cut short.
    if (size <= length) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(buffer, text, length + 1);
    return length;
}

// Counterpart of the malloc in FormatMessageA, so it takes blocks from that allocator only. A null
// pointer is accepted, and the null result is the Windows sign of success.
HGLOBAL LocalFree(HGLOBAL memory)
{
    std::free(memory);
    return nullptr;
}
