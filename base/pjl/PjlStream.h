#pragma once

#include <boost/format.hpp>

#include <cstdint>
#include <locale>
#include <ostream>
#include <string>
#include <vector>

namespace base {
namespace pjl {

// How command lines are encoded.
enum StringCodeSet {
    StringCodeSetUtf8 = 0,
    StringCodeSetAscii = 1
};

enum EnterLanguage {
    EnterLanguageBrix = 0
};

// Writes PJL commands to a byte stream: the universal exit sequence and one
// line per command, composed as wide text and encoded by the current code set
// (UTF-8 to start with). No line may carry a control character (the tab aside)
// other than its closing carriage return and line feed, so no value can start
// a command of its own.
class PjlStream {
public:
    static const size_t FormatBufferSize = 512;

    explicit PjlStream(std::ostream& output);
    // Flushes the output stream.
    virtual ~PjlStream();
    PjlStream(const PjlStream&) = delete;
    PjlStream& operator=(const PjlStream&) = delete;

    // Basic output.
    void WriteUel();
    // Formats with boost::wformat (printf-style placeholders, classic locale),
    // encodes and writes the line; at most FormatBufferSize - 1 characters.
    template <class... Args>
    void WriteFormat(const wchar_t* pFormat, const Args&... args);
    // Bytes of the text in the current code set, without a terminator.
    int GetEncodedLength(const wchar_t* pPjl) const;
    int GetStringCodeSet() const { return m_stringCodeSet; }
    void SetStringCodeSet(int codeSet);

    // Command forms.
    void WriteJobMode();
    void WriteComment(const wchar_t* pAttribute, const wchar_t* pValue);
    void WriteSet(const wchar_t* pAttribute, const wchar_t* pValue);
    void WriteSetNumber(const wchar_t* pAttribute, int value);
    void WriteSetText(const wchar_t* pData);
    void WriteJobAttribute(const wchar_t* pAttribute, const wchar_t* pValue);
    void WriteJobAttributeNumber(const wchar_t* pAttribute, int value);
    void WriteJobAttributeText(const wchar_t* pData);
    void WriteJobAttributeList(const std::vector<std::wstring>& list);
    void WriteSetList(const std::vector<std::wstring>& list);
    void WriteEnterLanguage(int language);

    // Job attributes with fixed words.
    void WriteColorMode(int colorMode);
    void WriteDecomposeMode(int decomposeMode);
    void WriteTrappingMode(int trappingMode);
    void WriteEdgeEnhanceMode(int edgeEnhanceMode);
    void WriteSubstituteTray(int substituteTray);
    void WriteOutputBin(int outputBin);
    void WritePageOrder(int pageOrder);
    void WriteLetterHeadDuplex(int letterHeadDuplex);
    void WriteObjectDftValues(std::uint16_t value);

    // Items with rules of their own.
    void WriteDateTime(std::uint16_t year, std::uint16_t month, std::uint16_t day, std::uint16_t hour,
                       std::uint16_t minute, std::uint16_t second);
    void WriteDocumentName(const wchar_t* pDocumentName);
    void WriteLoginUserName(const wchar_t* pLoginUserName);
    void WriteJobOwnerName(const wchar_t* pJobOwnerName);
    void WriteJobOwnerPassword(const wchar_t* pJobOwnerPassword);
    void WriteComputerName(const wchar_t* pComputerName);
    void WriteCopies(int copies, int collateType);
    void WriteTray(const wchar_t* pPaperType, int trayIndex);

private:
    [[noreturn]] static void ThrowNullFormat();
    [[noreturn]] static void ThrowInvalidFormat();
    // Checks the composed line and writes it encoded.
    void WriteLine(const std::wstring& line);
    std::string Encode(const wchar_t* text) const;

    std::ostream* m_pOutput;
    int m_stringCodeSet;
};

template <class... Args>
void PjlStream::WriteFormat(const wchar_t* pFormat, const Args&... args)
{
    if (!pFormat) ThrowNullFormat();
    std::wstring line;
    try {
        boost::wformat format(pFormat, std::locale::classic());
        line = (format % ... % args).str();
    } catch (const boost::io::format_error&) {
        ThrowInvalidFormat();
    }
    if (line.size() >= FormatBufferSize) ThrowInvalidFormat();
    WriteLine(line);
}

}  // namespace pjl
}  // namespace base
