/*
 * Turns the bytes of a descriptor into job headers and page records, one for each call of Next.
 * Next is a state machine that goes from the universal exit sequence through the PJL header and
 * the Brix tags to the trailer, then round again. AtEnd refills one fixed buffer and Byte takes
 * single bytes from it while counting the stream offset; the other readers build on these two, and
 * page data is copied in blocks. Results stay in m_job and m_page and are overwritten as reading
 * goes on, so a caller must finish with them before calling Next again.
 */
#include "host/brixview/PrinterStream.h"

#include "host/package/FileKind.h"
#include "inkforge/rasterfilter/BrixTags.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace brixview {

using namespace inkforge::rasterfilter;

namespace {

const char kUniversalExit[] = "\x1B%-12345X";
// Without the terminating zero, which is not in the stream: 9 bytes, the escape character and the
// eight of %-12345X.
const std::size_t kUniversalExitSize = sizeof kUniversalExit - 1;
// Bounds the memory that a header without a newline can take. A carriage return counts towards it,
// the newline does not.
const std::size_t kMaxLineBytes = 4096;
const std::size_t kReadBytes = 1 << 16;

std::string Hex(unsigned value)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", value);
    return text;
}

// compare clips its range to the text's length, so a text shorter than the prefix is simply
// unequal.
bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

std::string Unquoted(const std::string& text)
{
    // The size test keeps a lone quote, whose front and back are the same character, from passing
    // as a pair.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') return text.substr(1, text.size() - 2);
    return text;
}

// "KEY=VALUE" split at the first '='; the value empty without one.
std::pair<std::string, std::string> KeyValue(const std::string& text)
{
    // Later '=' signs stay in the value, which nested settings depend on: JOBATTR="@LUNA=x" gives
    // JOBATTR and the quoted @LUNA=x, to be split again.
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos) return {text, std::string()};
    return {text.substr(0, equals), text.substr(equals + 1)};
}

long Number(const std::string& text, long fallback)
{
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    // strtol yields 0 for an empty text and stops quietly at the first odd character, so both are
    // tested: "2" gives 2, but "", "2x" and a number too large for long give the fallback.
    return text.empty() || *end != '\0' || errno != 0 ? fallback : value;
}

}  // namespace

StreamError::StreamError(std::uint64_t offset, const std::string& problem)
    : std::runtime_error("byte " + std::to_string(offset) + ": " + problem), m_offset(offset)
{
}

PrinterStreamReader::PrinterStreamReader(int fd) : m_fd(fd), m_buffer(kReadBytes) {}

// Refills the buffer once it is used up. After false, m_buffer[m_at] is readable and not yet
// consumed, so callers can peek at it; without this call first, the index may point past the valid
// bytes.
bool PrinterStreamReader::AtEnd()
{
    if (m_at < m_end) return false;
    for (;;) {
        const ssize_t count = read(m_fd, m_buffer.data(), m_buffer.size());
        if (count < 0 && errno == EINTR) {
            // The check may throw, which ends the reading from inside a blocked read. If it
            // returns, the same read is tried again.
            if (m_interruptCheck) m_interruptCheck();
            continue;
        }
        if (count < 0) throw std::runtime_error(std::string("the stream cannot be read: ") + std::strerror(errno));
        m_at = 0;
        m_end = std::size_t(count);
        return count == 0;
    }
}

std::uint8_t PrinterStreamReader::Byte(const char* what)
{
    if (AtEnd()) Fail(m_offset, std::string("the stream ends inside ") + what);
    // Counts the bytes consumed, not those read ahead into the buffer, so that messages name the
    // exact place.
    ++m_offset;
    return m_buffer[m_at++];
}

std::uint64_t PrinterStreamReader::Value(std::uint8_t type, const char* what)
{
    const int bytes = type == TypeUInt8 ? 1 : type == TypeUInt16 ? 2 : type == TypeUInt32 ? 4 : 0;
    // The caller has just consumed the type byte, hence the offset one back. Reading cannot go on
    // past an unknown type, because the size of its value gives the place of the next tag.
    if (bytes == 0) Fail(m_offset - 1, "unknown value type " + Hex(type));
    std::uint64_t value = 0;
    // Least significant byte first: 58 02 gives 0x0258, which is 600.
    for (int i = 0; i < bytes; ++i) value |= std::uint64_t(Byte(what)) << (8 * i);
    return value;
}

std::string PrinterStreamReader::Line()
{
    const std::uint64_t start = m_offset;
    std::string line;
    for (;;) {
        const char c = char(Byte(m_state == State::Trailer ? "a PJL trailer" : "a PJL header"));
        if (c == '\n') break;
        // Tested after the newline, so a line of exactly 4096 bytes still passes.
        if (line.size() == kMaxLineBytes) Fail(start, "a PJL line longer than " + std::to_string(kMaxLineBytes) + " bytes");
        line += c;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

PrinterStreamReader::Item PrinterStreamReader::Next()
{
    for (;;) {
        switch (m_state) {
        case State::BetweenJobs: {
            if (AtEnd()) return Item::End;
            const std::uint64_t at = m_offset;
            // Kept before the comparison below consumes the bytes, and only until a first job is
            // found: WhatItIs uses them to name a stream of another kind.
            if (m_jobs == 0) m_start.assign(m_buffer.begin() + long(m_at), m_buffer.begin() + long(m_end));
            for (std::size_t i = 0; i < kUniversalExitSize; ++i)
                if (char(Byte("a PJL universal exit sequence")) != kUniversalExit[i])
                    Fail(at, m_jobs == 0 ? "the stream does not start with a PJL job (ESC %-12345X)" + WhatItIs()
                                         : "after the end of job " + std::to_string(m_jobs) +
                                               " comes no PJL job (ESC %-12345X)");
            // A fresh record, so that no setting of the previous job remains. m_inPage needs no
            // reset, as a job end inside a page record fails.
            m_job = PjlJob();
            m_job.number = ++m_jobs;
            m_job.offset = at;
            m_brixStarted = false;
            m_state = State::Header;
            break;
        }
        case State::Header: {
            const std::uint64_t at = m_offset;
            const std::string line = Line();
            if (StartsWith(line, "@PJL ENTER LANGUAGE=")) {
                m_job.language = line.substr(20);
                if (m_job.language != "BRIX")
                    Fail(at, "job " + std::to_string(m_job.number) + " enters the language " + m_job.language +
                                 "; only BRIX is read");
                m_state = State::Brix;
                // Done before the item is returned, so that Job() already holds the Brix type,
                // version and mismatch setting.
                ReadJobRecord();
                return Item::Job;
            }
            ReadHeaderLine(line, at);
            break;
        }
        case State::Brix:
            if (ReadBrixItem()) return Item::Page;
            break;
        case State::Trailer: {
            const std::uint64_t at = m_offset;
            // Tested apart from Byte, so that a stream cut right after the Brix job is reported as
            // lacking its trailer.
            if (AtEnd()) Fail(at, "the stream ends before the PJL trailer of job " + std::to_string(m_job.number));
            for (std::size_t i = 0; i < kUniversalExitSize; ++i)
                if (char(Byte("a PJL trailer")) != kUniversalExit[i])
                    Fail(at, "after the Brix job of job " + std::to_string(m_job.number) +
                                 " comes no PJL trailer (ESC %-12345X @PJL EOJ)");
            const std::uint64_t lineAt = m_offset;
            const std::string line = Line();
            // The space in the second test admits parameters after EOJ but not a longer word that
            // begins with it.
            if (line != "@PJL EOJ" && !StartsWith(line, "@PJL EOJ "))
                Fail(lineAt, "the PJL trailer of job " + std::to_string(m_job.number) + " is not @PJL EOJ");
            m_state = State::BetweenJobs;
            break;
        }
        }
    }
}

void PrinterStreamReader::ReadHeaderLine(const std::string& line, std::uint64_t at)
{
    if (!StartsWith(line, "@PJL")) Fail(at, "a line of the PJL header of job " + std::to_string(m_job.number) + " is no PJL command");
    if (StartsWith(line, "@PJL COMMENT ")) {
        const auto comment = KeyValue(line.substr(13));
        if (comment.first == "DNAME") m_job.name = comment.second;
        else if (comment.first == "DATE") m_job.date = comment.second + (m_job.date.empty() ? "" : " " + m_job.date);
        else if (comment.first == "TIME") m_job.date += (m_job.date.empty() ? "" : " ") + comment.second;
        else m_job.settings.push_back(comment);
        return;
    }
    if (!StartsWith(line, "@PJL SET ")) {
        // The first test also protects substr: a bare @PJL has four characters, and substr(5)
        // would throw on it.
        if (line != "@PJL" && !StartsWith(line, "@PJL JOB")) m_job.settings.push_back({line.substr(5), std::string()});
        return;
    }
    auto setting = KeyValue(line.substr(9));
    if (setting.first == "JOBATTR") setting = KeyValue(Unquoted(setting.second));
    if (setting.first == "@LUNA") m_job.user = setting.second;
    else if (setting.first == "QTY") m_job.quantity = Number(setting.second, m_job.quantity);
    else if (setting.first == "COPIES") m_job.copies = Number(setting.second, m_job.copies);
    else if (setting.first == "RESOLUTION") {
        const long resolution = Number(setting.second, m_job.resolution);
        // Sizes in millimetres and points are divided by the resolution, so it must stay above 0.
        // A value out of range leaves the earlier one in force, though the setting is still listed
        // below.
        if (resolution > 0 && resolution <= 100000) m_job.resolution = int(resolution);
    }
    if (setting.first != "@LUNA" && setting.first != "QTY" && setting.first != "COPIES")
        m_job.settings.push_back(setting);
}

std::string PrinterStreamReader::WhatItIs() const
{
    if (m_start.compare(0, 4, "PK\x03\x04") == 0)
        return "; it is a zip archive, an XPS document perhaps: xpspipe prints one into a printer stream";
    const std::string kind = host::package::FileKind(m_start);
    return kind.empty() ? std::string() : "; it is " + kind;
}

std::string PrinterStreamReader::PageName() const
{
    return "page record " + std::to_string(m_page.index) + " (at byte " + std::to_string(m_page.offset) + ")";
}

void PrinterStreamReader::ReadJobRecord()
{
    // Only peeks: an absent start tag or the end of the stream is left for ReadBrixItem to report.
    if (AtEnd() || m_buffer[m_at] != TagJobStart) return;
    Byte("the Brix job");
    m_brixStarted = true;
    while (!AtEnd() && m_buffer[m_at] >= 0x80) {
        const std::uint64_t at = m_offset;
        ReadAttribute(Byte("the Brix job record"), at, false);
    }
}

bool PrinterStreamReader::ReadBrixItem()
{
    // Taken before the tag is consumed, so that errors point at the tag itself.
    const std::uint64_t at = m_offset;
    const std::string inside = m_inPage ? PageName() : "the Brix job of job " + std::to_string(m_job.number);
    if (AtEnd()) Fail(at, "the stream ends inside " + inside);
    const std::uint8_t tag = Byte("the Brix job");
    switch (tag) {
    case TagJobStart:
        if (m_brixStarted) Fail(at, "a second Brix job start in job " + std::to_string(m_job.number));
        m_brixStarted = true;
        return false;
    case TagJobEnd:
        if (m_inPage) Fail(at, "the Brix job ends inside " + PageName());
        m_state = State::Trailer;
        return false;
    case TagPageStart:
        if (m_inPage) Fail(at, "a page record starts inside " + PageName());
        if (!m_brixStarted) Fail(at, "a page record before the Brix job start of job " + std::to_string(m_job.number));
        m_page = PageRecord();
        // Runs on across jobs, unlike the page number the record carries in 0x99.
        m_page.index = ++m_pages;
        m_page.job = m_job.number;
        m_page.offset = at;
        m_inPage = true;
        m_pageHasData = false;
        return false;
    case TagPageEnd:
        if (!m_inPage) Fail(at, "a page end outside a page record");
        // A flag rather than a test for empty data, since a data length of 0 is accepted.
        if (!m_pageHasData) Fail(at, PageName() + " has no data length");
        m_inPage = false;
        return true;
    case Tag51:
    case Tag52:
    case TagDataEnd:
        if (!m_inPage) Fail(at, "the tag " + Hex(tag) + " outside a page record");
        return false;
    default:
        if (tag < 0x80) Fail(at, "unknown tag " + Hex(tag) + " in " + inside);
        ReadAttribute(tag, at, m_inPage);
        return false;
    }
}

// An attribute is its id, a type byte and one or two values of that type; the id has been consumed
// and at is its offset. Outside a page record the values belong to the job.
void PrinterStreamReader::ReadAttribute(std::uint8_t id, std::uint64_t at, bool inPage)
{
    const std::string name = "attribute " + Hex(id);
    const char* what = "an attribute";
    const std::uint8_t type = Byte(what);
    if (type == TypeDataLength) {
        if (!inPage || id != 0xA4) Fail(at, "a data length outside a page record's data attribute");
        if (m_pageHasData) Fail(at, PageName() + " has a second data length");
        ReadPageData(at);
        return;
    }
    std::uint64_t first = 0, second = 0;
    if (type == TypeUInt16Pair || type == TypeInt16Pair) {
        first = Value(TypeUInt16, what);
        second = Value(TypeUInt16, what);
    } else if (type == TypeUInt32Pair) {
        first = Value(TypeUInt32, what);
        second = Value(TypeUInt32, what);
    } else {
        first = Value(type, what);
    }
    if (!inPage) {
        if (!m_brixStarted) Fail(at, name + " before the Brix job start of job " + std::to_string(m_job.number));
        if (id == 0x81) m_job.mismatch = int(first);
        else if (id == 0x82) m_job.brixType = int(first);
        else if (id == 0x83) m_job.brixVersion = int(first);
        return;
    }
    switch (id) {
    case 0x91: m_page.longEdgeFirst = int(first); break;
    case 0x92: m_page.tray = int(first); break;
    case 0x94: m_page.paperCode = int(first); break;
    case 0x95: m_page.paperShort = std::uint32_t(first), m_page.paperLong = std::uint32_t(second); break;
    case 0x96: m_page.sizeUnit = int(first); break;
    case 0x98: m_page.side = int(first); break;
    case 0x99: m_page.number = std::uint32_t(first); break;
    case 0x9A: m_page.width = std::uint32_t(first), m_page.height = std::uint32_t(second); break;
    case 0x9B: m_page.blank = int(first); break;
    case 0x9C: m_page.compression = int(first); break;
    case 0x9D: m_page.imageType = int(first); break;
    case 0xA0: m_page.bitsPerSample = int(first); break;
    case 0xA2: m_page.linePixels = std::uint32_t(first), m_page.lines = std::uint32_t(second); break;
    // An id not listed is passed over without harm to the reading, because its value has already
    // been consumed.
    default: break;
    }
}

void PrinterStreamReader::ReadPageData(std::uint64_t at)
{
    const std::uint8_t lengthType = Byte("a data length");
    const std::uint64_t length = Value(lengthType, "a data length");
    m_page.dataOffset = m_offset;
    m_pageHasData = true;
    // Grown as bytes arrive, so that a damaged length costs no memory.
    m_page.data.clear();
    while (m_page.data.size() < length) {
        if (AtEnd())
            Fail(at, PageName() + " announces " + std::to_string(length) + " bytes of data, the stream ends after " +
                         std::to_string(m_page.data.size()));
        // Takes what the buffer holds but never more than the record still needs, so the next tag
        // stays unread. With 100 bytes missing and 65536 buffered, 100 are copied.
        const std::size_t n = std::size_t(std::min<std::uint64_t>(length - m_page.data.size(), m_end - m_at));
        m_page.data.insert(m_page.data.end(), m_buffer.begin() + long(m_at), m_buffer.begin() + long(m_at + n));
        // The block bypasses Byte, so both positions must be moved here or later offsets would be
        // wrong.
        m_at += n;
        m_offset += n;
    }
}

void PrinterStreamReader::Fail(std::uint64_t at, const std::string& problem) const
{
    throw StreamError(at, problem);
}

}  // namespace brixview
