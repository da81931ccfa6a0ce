/*
 * Names the kind of a file from its content, in words that fit after "is". The checks run from
 * strict to loose: fixed signatures, the bitmap header, then the test for text, and only content
 * that passes as text is looked at for markup. PackageReader.cpp puts the result into its message
 * when a file cannot be opened as a package.
 */
#include "host/package/FileKind.h"

#include <cstddef>

namespace host {
namespace package {
namespace {

// The length is stored because the bytes may contain NUL, where strlen would stop short.
struct Signature {
    std::size_t at;
    const char* bytes;
    std::size_t size;
    const char* kind;
};

// Takes string literals only: sizeof counts the whole array, and the 1 removes the closing NUL.
// "II*\0" has sizeof 5 and gives 4 bytes, the inner NUL included.
#define SIGNATURE(at, text, kind) Signature{(at), (text), sizeof(text) - 1, (kind)}

// The first match in this order wins. WebP is looked for at byte 8, as its RIFF container begins
// with a tag and a length. "ELF" is a literal of its own because its E would otherwise be read as
// part of the hex escape.
const Signature kSignatures[] = {
    SIGNATURE(0, "%PDF-", "a PDF document"),
    SIGNATURE(0, "%!PS", "a PostScript document"),
    SIGNATURE(0, "\x04%!PS", "a PostScript document"),
    SIGNATURE(0, "\xC5\xD0\xD3\xC6", "an encapsulated PostScript file"),
    SIGNATURE(0, "\x1B%-12345X", "a printer stream (PJL), which brixview shows"),
    SIGNATURE(0, "\x89PNG\r\n\x1A\n", "a PNG image"),
    SIGNATURE(0, "\xFF\xD8\xFF", "a JPEG image"),
    SIGNATURE(0, "GIF87a", "a GIF image"),
    SIGNATURE(0, "GIF89a", "a GIF image"),
    SIGNATURE(0, "II*\0", "a TIFF image"),
    SIGNATURE(0, "MM\0*", "a TIFF image"),
    SIGNATURE(0, "II\xBC", "a JPEG XR image"),
    SIGNATURE(8, "WEBP", "a WebP image"),
    SIGNATURE(0, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", "an OLE compound file (an older Office document or an encrypted package)"),
    SIGNATURE(0, "{\\rtf", "an RTF document"),
    SIGNATURE(0, "\x1F\x8B", "a gzip archive"),
    SIGNATURE(0, "7z\xBC\xAF\x27\x1C", "a 7-Zip archive"),
    SIGNATURE(0, "Rar!", "a RAR archive"),
    SIGNATURE(0, "\x7F" "ELF", "a program (ELF)"),
};

#undef SIGNATURE

bool Matches(const std::string& bytes, const Signature& signature)
{
    // The size test has to come first: compare throws when the start lies past the end, as byte 8
    // does in a 5-byte file.
    return bytes.size() >= signature.at + signature.size &&
           bytes.compare(signature.at, signature.size, signature.bytes, signature.size) == 0;
}

// "BM" alone starts many texts: a bitmap also has one of the known info
// header sizes at byte 14.
bool IsBitmap(const std::string& bytes)
{
    // 26 bytes are the 14 of the file header and the 12 of the smallest info header. The size is a
    // little-endian 32-bit number, so 40 is stored as 28 00 00 00 in hex and the upper three bytes
    // must be zero.
    if (bytes.size() < 26 || bytes.compare(0, 2, "BM") != 0) return false;
    const unsigned char size = static_cast<unsigned char>(bytes[14]);
    return (size == 12 || size == 40 || size == 52 || size == 56 || size == 108 || size == 124) && bytes[15] == 0 &&
           bytes[16] == 0 && bytes[17] == 0;
}

// The length of the UTF-8 sequence that starts with the byte, 0 for a byte
// that starts none.
std::size_t SequenceLength(unsigned char c)
{
    // Bytes 0x80 to 0xBF only continue a sequence, 0xC0 and 0xC1 would start overlong forms, and
    // those above 0xF4 lie beyond Unicode; all of them give 0.
    if (c < 0x80) return 1;
    if (c >= 0xC2 && c <= 0xDF) return 2;
    if (c >= 0xE0 && c <= 0xEF) return 3;
    if (c >= 0xF0 && c <= 0xF4) return 4;
    return 0;
}

// Text: UTF-8 without NUL and without control characters but white space in
// its first kilobytes (a sequence cut off at their end counts as text).
bool IsText(const std::string& bytes)
{
    const std::size_t checked = bytes.size() < 4096 ? bytes.size() : 4096;
    for (std::size_t i = 0; i < checked;) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f') || c == 0x7F) return false;
        const std::size_t length = SequenceLength(c);
        if (length == 0) return false;
        // Stops at the end of the checked range: for a three-byte character that starts at byte
        // 4095, the two bytes after it are not tested.
        for (std::size_t k = 1; k < length && i + k < checked; ++k)
            if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return false;
        i += length;
    }
    return true;
}

// Skips a UTF-8 byte order mark and blanks. For a file of blanks the result equals the size, which
// compare still accepts as a start; nothing matches and the file counts as plain text.
std::size_t FirstNonBlank(const std::string& bytes)
{
    std::size_t at = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    while (at < bytes.size() && (bytes[at] == ' ' || bytes[at] == '\t' || bytes[at] == '\r' || bytes[at] == '\n')) ++at;
    return at;
}

}  // namespace

std::string FileKind(const std::string& bytes)
{
    // Must be asked first, since no bytes at all would pass the text test.
    if (bytes.empty()) return "an empty file";
    for (const Signature& signature : kSignatures)
        if (Matches(bytes, signature)) return signature.kind;
    if (IsBitmap(bytes)) return "a BMP image";
    if (!IsText(bytes)) return std::string();
    const std::size_t start = FirstNonBlank(bytes);
    // Comes before the test for "<" alone, which would match here too.
    if (bytes.compare(start, 5, "<?xml") == 0) return "an XML file";
    if (bytes.compare(start, 1, "<") == 0) return "an HTML or XML file";
    return "plain text";
}

}  // namespace package
}  // namespace host
