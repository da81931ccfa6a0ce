#include "base/pjl/PjlStream.h"

#include "base/exception/ErrorText.h"
#include "base/utility/StringUtility.h"
#include "base/utility/StringValidator.h"

#include <cwchar>
#include <stdexcept>

namespace base {
namespace pjl {

namespace {

const char UniversalExit[] = "\x1B%-12345X";
const wchar_t UnknownUser[] = L"UnknownUser";
const wchar_t UnknownHost[] = L"UnknownHost";
const size_t MaxComputerNameBytes = 32;
const int MaxTrayIndex = 6;

// The word of a value from its table, or the caller's refusal.
const wchar_t* WordOf(int value, const std::vector<const wchar_t*>& words, const char* file, int line,
                      const char* refusal)
{
    if (value < 0 || size_t(value) >= words.size())
        exception::ThrowErrorText<std::invalid_argument>(file, line, refusal);
    return words[size_t(value)];
}
#define PJL_WORD_OF(value, words, refusal) WordOf((value), (words), __FILE__, __LINE__, (refusal))

// A character that could end the line or start an escape sequence: the C0
// and C1 controls, DEL and the Unicode line and paragraph separators. The
// horizontal tab is ordinary PJL white space.
bool IsControlCharacter(wchar_t c)
{
    return (c < L' ' && c != L'\t') || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

bool HasControlCharacter(const wchar_t* text)
{
    for (; *text; ++text)
        if (IsControlCharacter(*text)) return true;
    return false;
}

bool IsSpacesOnly(const wchar_t* text)
{
    for (; *text; ++text)
        if (*text != L' ') return false;
    return true;
}

// A value that a quoted job attribute can carry as it is.
bool IsQuotable(const wchar_t* text)
{
    for (; *text; ++text)
        if (IsControlCharacter(*text) || *text == L'"') return false;
    return true;
}

// A job attribute line for the value fits the format buffer (the line
// "@PJL SET JOBATTR="attribute=value"" with its line end).
bool FitsJobAttribute(const wchar_t* attribute, const wchar_t* value)
{
    const size_t fixed = std::wcslen(L"@PJL SET JOBATTR=\"=\"\r\n");
    return fixed + std::wcslen(attribute) + std::wcslen(value) < PjlStream::FormatBufferSize;
}

void RefuseNull(const void* pointer, const char* message)
{
    if (!pointer) throw std::invalid_argument(message);
}

void RefuseEmpty(const wchar_t* text, const char* message)
{
    if (*text == L'\0') throw std::invalid_argument(message);
}

void RefuseQuote(const wchar_t* text, const char* message)
{
    for (; *text; ++text)
        if (*text == L'"') throw std::invalid_argument(message);
}

}  // namespace

PjlStream::PjlStream(std::ostream& output) : m_pOutput(&output), m_stringCodeSet(StringCodeSetUtf8)
{
}

PjlStream::~PjlStream()
{
    try {
        m_pOutput->flush();
    } catch (...) {
        // A stream that fails here has already recorded its bad state.
    }
}

void PjlStream::ThrowNullFormat()
{
    BASE_THROW(std::invalid_argument, "pFormat is null.");
}

void PjlStream::ThrowInvalidFormat()
{
    BASE_THROW(std::invalid_argument, "invalid format was specified.");
}

void PjlStream::WriteUel()
{
    m_pOutput->write(UniversalExit, sizeof UniversalExit - 1);
}

void PjlStream::WriteLine(const std::wstring& line)
{
    size_t body = line.size();
    if (body >= 2 && line.compare(body - 2, 2, L"\r\n") == 0) body -= 2;
    for (size_t i = 0; i < body; ++i)
        if (IsControlCharacter(line[i])) BASE_THROW(std::invalid_argument, "a PJL line may not hold control characters.");
    std::string bytes = Encode(line.c_str());
    m_pOutput->write(bytes.data(), std::streamsize(bytes.size()));
}

std::string PjlStream::Encode(const wchar_t* text) const
{
    int (*convert)(const wchar_t*, char*, int) = nullptr;
    switch (m_stringCodeSet) {
    case StringCodeSetUtf8: convert = &utility::ConvertToUtf8; break;
    case StringCodeSetAscii: convert = &utility::ConvertToAnsi; break;
    default: throw std::logic_error("invalide StringCodeSet was specified.");
    }
    int needed = convert(text, nullptr, 0);
    if (needed <= 0) BASE_THROW(std::runtime_error, "the PJL text could not be converted.");
    std::string bytes(size_t(needed), '\0');
    if (convert(text, &bytes[0], needed) != needed) BASE_THROW(std::runtime_error, "the PJL text could not be converted.");
    bytes.resize(size_t(needed - 1));
    return bytes;
}

int PjlStream::GetEncodedLength(const wchar_t* pPjl) const
{
    if (!pPjl) BASE_THROW(std::invalid_argument, "pPjl is null.");
    return int(Encode(pPjl).size());
}

void PjlStream::SetStringCodeSet(int codeSet)
{
    const wchar_t* word = PJL_WORD_OF(codeSet, (std::vector<const wchar_t*>{L"UTF8", L"ASCII"}), "Invalid argument.");
    WriteFormat(L"@PJL SET %s=%s\r\n", L"STRINGCODESET", word);
    m_stringCodeSet = codeSet;
}

void PjlStream::WriteJobMode()
{
    WriteFormat(L"@PJL JOB MODE=%s\r\n", L"PRINTER");
}

void PjlStream::WriteComment(const wchar_t* pAttribute, const wchar_t* pValue)
{
    if (!pAttribute) BASE_THROW(std::invalid_argument, "pAttribute is NULL.");
    if (!pValue) BASE_THROW(std::invalid_argument, "pValue is NULL.");
    WriteFormat(L"@PJL COMMENT %s=%s\r\n", pAttribute, pValue);
}

void PjlStream::WriteSet(const wchar_t* pAttribute, const wchar_t* pValue)
{
    RefuseNull(pAttribute, "pAttribute is NULL.");
    RefuseNull(pValue, "pValue is NULL.");
    RefuseEmpty(pAttribute, "pAttribute is empty.");
    WriteFormat(L"@PJL SET %s=%s\r\n", pAttribute, pValue);
}

void PjlStream::WriteSetNumber(const wchar_t* pAttribute, int value)
{
    RefuseNull(pAttribute, "pAttribute is NULL.");
    RefuseEmpty(pAttribute, "pAttribute is empty.");
    WriteFormat(L"@PJL SET %s=%d\r\n", pAttribute, value);
}

void PjlStream::WriteSetText(const wchar_t* pData)
{
    RefuseNull(pData, "pData is NULL.");
    RefuseEmpty(pData, "pData is empty.");
    WriteFormat(L"@PJL SET %s\r\n", pData);
}

void PjlStream::WriteJobAttribute(const wchar_t* pAttribute, const wchar_t* pValue)
{
    RefuseNull(pAttribute, "pAttribute is NULL.");
    RefuseNull(pValue, "pValue is NULL.");
    RefuseEmpty(pAttribute, "pAttribute is empty.");
    RefuseQuote(pAttribute, "pAttribute holds a double quote.");
    RefuseQuote(pValue, "pValue holds a double quote.");
    WriteFormat(L"@PJL SET JOBATTR=\"%s=%s\"\r\n", pAttribute, pValue);
}

void PjlStream::WriteJobAttributeNumber(const wchar_t* pAttribute, int value)
{
    RefuseNull(pAttribute, "pAttribute is NULL.");
    RefuseEmpty(pAttribute, "pAttribute is empty.");
    RefuseQuote(pAttribute, "pAttribute holds a double quote.");
    WriteFormat(L"@PJL SET JOBATTR=\"%s=%d\"\r\n", pAttribute, value);
}

void PjlStream::WriteJobAttributeText(const wchar_t* pData)
{
    RefuseNull(pData, "pData is NULL.");
    RefuseEmpty(pData, "pData is empty.");
    RefuseQuote(pData, "pData holds a double quote.");
    WriteFormat(L"@PJL SET JOBATTR=\"%s\"\r\n", pData);
}

void PjlStream::WriteJobAttributeList(const std::vector<std::wstring>& list)
{
    for (const std::wstring& text : list) WriteJobAttributeText(text.c_str());
}

void PjlStream::WriteSetList(const std::vector<std::wstring>& list)
{
    for (const std::wstring& text : list) WriteSetText(text.c_str());
}

void PjlStream::WriteEnterLanguage(int language)
{
    if (language != EnterLanguageBrix) throw std::invalid_argument("Unknown EnterLanguage is specified.");
    WriteFormat(L"@PJL ENTER LANGUAGE=%s\r\n", L"BRIX");
}

void PjlStream::WriteColorMode(int colorMode)
{
    WriteSet(L"RENDERMODE", PJL_WORD_OF(colorMode, (std::vector<const wchar_t*>{L"AUTOCOLOR", L"COLOR", L"GRAYSCALE"}),
                                        "invalid colorMode is specified."));
}

void PjlStream::WriteDecomposeMode(int decomposeMode)
{
    WriteJobAttribute(L"@DRDM", PJL_WORD_OF(decomposeMode, (std::vector<const wchar_t*>{L"RASTER"}),
                                            "invalid decomposeMode is specified."));
}

void PjlStream::WriteTrappingMode(int trappingMode)
{
    WriteJobAttribute(L"@TRAP", PJL_WORD_OF(trappingMode, (std::vector<const wchar_t*>{L"ON", L"OFF"}),
                                            "invalid trappingMode is specified."));
}

void PjlStream::WriteEdgeEnhanceMode(int edgeEnhanceMode)
{
    WriteSet(L"RET", PJL_WORD_OF(edgeEnhanceMode, (std::vector<const wchar_t*>{L"ON", L"OFF"}),
                                 "invalid edgeEnhanceMode is specified."));
}

void PjlStream::WriteSubstituteTray(int substituteTray)
{
    const std::vector<const wchar_t*> words{L"AUTO", L"OFF", L"NEAR1", L"NEAR2", L"BIG1", L"BIG2", L"TRAY5", L"SMH"};
    WriteJobAttribute(L"@SPSE", PJL_WORD_OF(substituteTray, words, "invalid substitueteTray is specified."));
}

void PjlStream::WriteOutputBin(int outputBin)
{
    WriteSet(L"OUTBIN",
             PJL_WORD_OF(outputBin, (std::vector<const wchar_t*>{L"NORMAL"}), "invalid outputBin is specified."));
}

void PjlStream::WritePageOrder(int pageOrder)
{
    WriteJobAttribute(L"@PODR", PJL_WORD_OF(pageOrder, (std::vector<const wchar_t*>{L"NORMAL", L"INVERSE"}),
                                            "invalid pageOrder is specified."));
}

void PjlStream::WriteLetterHeadDuplex(int letterHeadDuplex)
{
    WriteJobAttribute(L"@DDPM", PJL_WORD_OF(letterHeadDuplex, (std::vector<const wchar_t*>{L"AUTO"}),
                                            "invalid letterHeadDuplex is specified."));
}

void PjlStream::WriteObjectDftValues(std::uint16_t value)
{
    WriteJobAttributeNumber(L"@TDFT", value);
    WriteJobAttributeNumber(L"@GDFT", value);
    WriteJobAttributeNumber(L"@IDFT", value);
}

void PjlStream::WriteDateTime(std::uint16_t year, std::uint16_t month, std::uint16_t day, std::uint16_t hour,
                              std::uint16_t minute, std::uint16_t second)
{
    boost::wformat date(L"%02d/%02d/%02d", std::locale::classic());
    boost::wformat time(L"%02d:%02d:%02d", std::locale::classic());
    WriteComment(L"DATE", (date % month % day % year).str().c_str());
    WriteComment(L"TIME", (time % hour % minute % second).str().c_str());
}

void PjlStream::WriteDocumentName(const wchar_t* pDocumentName)
{
    if (!pDocumentName) BASE_THROW(std::invalid_argument, "pDocumentName is null.");
    std::wstring kept = utility::TruncateText32(pDocumentName);
    const std::vector<utility::Range> printable{utility::Range(0x20, 0x7E), utility::Range(0xA1, 0xFFFF)};
    if (utility::StringValidator::IsAllInRanges(kept.c_str(), printable) && !HasControlCharacter(kept.c_str()))
        WriteComment(L"DNAME", kept.c_str());
}

void PjlStream::WriteLoginUserName(const wchar_t* pLoginUserName)
{
    if (!pLoginUserName) BASE_THROW(std::invalid_argument, "pLoginUserName is null.");
    bool unknown = *pLoginUserName == L'\0' || IsSpacesOnly(pLoginUserName) || !IsQuotable(pLoginUserName) ||
                   !FitsJobAttribute(L"@LUNA", pLoginUserName);
    WriteJobAttribute(L"@LUNA", unknown ? UnknownUser : pLoginUserName);
}

void PjlStream::WriteJobOwnerName(const wchar_t* pJobOwnerName)
{
    if (!pJobOwnerName) BASE_THROW(std::invalid_argument, "pJobOwnerName is null.");
    bool unknown = *pJobOwnerName == L'\0' || !IsQuotable(pJobOwnerName) || !FitsJobAttribute(L"@JOAU", pJobOwnerName);
    WriteJobAttribute(L"@JOAU", unknown ? UnknownUser : pJobOwnerName);
}

void PjlStream::WriteJobOwnerPassword(const wchar_t* pJobOwnerPassword)
{
    if (!pJobOwnerPassword) BASE_THROW(std::invalid_argument, "pJobOwnerPassword is null.");
    if (!IsQuotable(pJobOwnerPassword))
        BASE_THROW(std::invalid_argument, "pJobOwnerPassword holds a character a job attribute cannot carry.");
    WriteJobAttribute(L"@JOEP", pJobOwnerPassword);
}

void PjlStream::WriteComputerName(const wchar_t* pComputerName)
{
    if (!pComputerName) BASE_THROW(std::invalid_argument, "pComputerName is null.");
    bool unknown = size_t(GetEncodedLength(pComputerName)) > MaxComputerNameBytes ||
                   !utility::StringValidator::IsAllInRange(pComputerName, 0xFE) || IsSpacesOnly(pComputerName) ||
                   !IsQuotable(pComputerName);
    WriteJobAttribute(L"@CNAM", unknown ? UnknownHost : pComputerName);
}

void PjlStream::WriteCopies(int copies, int collateType)
{
    int quantity = 0;
    int copyCount = 0;
    switch (collateType) {
    case 0: quantity = 1; copyCount = copies; break;
    case 1: quantity = 1; copyCount = 1; break;
    case 2: quantity = copies; copyCount = 1; break;
    default: BASE_THROW(std::invalid_argument, "invalid collateType is specified.");
    }
    WriteSetNumber(L"QTY", quantity);
    WriteSetNumber(L"COPIES", copyCount);
}

void PjlStream::WriteTray(const wchar_t* pPaperType, int trayIndex)
{
    if (!pPaperType) BASE_THROW(std::invalid_argument, "pPaperType is null.");
    if (trayIndex < 0 || trayIndex > MaxTrayIndex) BASE_THROW(std::invalid_argument, "invalid trayIndex is specified.");
    if (trayIndex == 0) {
        WriteJobAttribute(L"@TRCH", L"OFF");
        WriteJobAttribute(L"@APSP", L"OFF");
    } else if (trayIndex == 1) {
        WriteJobAttribute(L"@TRCH", L"ON");
        WriteJobAttribute(L"@APSP", pPaperType);
    } else {
        WriteJobAttribute(L"@TRCH", L"OFF");
        std::wstring inputTray = L"INTRAY" + std::to_wstring(trayIndex - 1);
        WriteJobAttribute(L"@INPT", inputTray.c_str());
        WriteJobAttribute(L"@APSP", pPaperType);
    }
    WriteJobAttribute(L"@MSIP", pPaperType[0] == L'O' ? L"NORMAL" : pPaperType);
}

}  // namespace pjl
}  // namespace base
