// The printer stream read back: for every document a PJL job (header lines,
// then the Brix job with its page records, then the trailer), one item at a
// time, so that a long stream is never held whole.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace brixview {

// The header of one PJL job.
struct PjlJob {
    unsigned number = 0;     // from 1, in stream order
    std::uint64_t offset = 0;  // of its universal exit sequence
    std::string name;        // the DNAME comment; empty when the header has none
    std::string user;        // the @LUNA job attribute
    std::string date;        // the DATE and TIME comments
    long quantity = 1;       // QTY: the times the printer prints the job
    long copies = 1;         // COPIES: the copies of each page the printer makes
    int resolution = 600;    // RESOLUTION, dots per inch
    std::string language;    // ENTER LANGUAGE
    // Every other SET line and job attribute, in header order.
    std::vector<std::pair<std::string, std::string>> settings;
    // The Brix job record.
    int mismatch = -1;  // paper-size mismatch setting, -1 when missing
    int brixType = -1;
    int brixVersion = -1;
};

// One page record of a Brix job, with its data.
struct PageRecord {
    unsigned index = 0;        // from 1, in stream order across jobs
    unsigned job = 0;          // the PjlJob's number
    std::uint64_t offset = 0;  // of its page start tag
    std::uint64_t dataOffset = 0;
    int longEdgeFirst = -1;    // 0x91
    int tray = -1;             // 0x92
    int paperCode = -1;        // 0x94
    std::uint32_t paperShort = 0, paperLong = 0;  // 0x95, for paper code 255
    int sizeUnit = -1;         // 0x96
    int side = -1;             // 0x98: 0 one-sided, 1 front, 2 back
    std::uint32_t number = 0;  // 0x99
    std::uint32_t width = 0, height = 0;  // 0x9A
    int blank = -1;            // 0x9B
    int compression = -1;      // 0x9C: 1 Alla5ch, 5 JBIG
    int imageType = -1;        // 0x9D: 0x01 K bits, 0x09 K planes, 0x8B CMYK planes
    int bitsPerSample = -1;    // 0xA0
    std::uint32_t linePixels = 0, lines = 0;  // 0xA2
    std::vector<std::uint8_t> data;
};

// A stream that is not what the writers make: what is wrong and the byte
// offset where it shows.
class StreamError : public std::runtime_error {
public:
    StreamError(std::uint64_t offset, const std::string& problem);
    std::uint64_t Offset() const { return m_offset; }

private:
    std::uint64_t m_offset;
};

class PrinterStreamReader {
public:
    // Reads the descriptor (not owned) from where it stands.
    explicit PrinterStreamReader(int fd);

    enum class Item { Job, Page, End };
    // The next job header (once its PJL lines up to ENTER LANGUAGE are read),
    // the next complete page record, or the end of the stream. Throws
    // StreamError; a failed read of the descriptor is a std::runtime_error.
    Item Next();

    // Called when a read is interrupted by a signal, before it is tried
    // again; it may throw to end the reading.
    void SetInterruptCheck(std::function<void()> check) { m_interruptCheck = std::move(check); }

    const PjlJob& Job() const { return m_job; }
    const PageRecord& Page() const { return m_page; }
    std::uint64_t Offset() const { return m_offset; }

private:
    enum class State { BetweenJobs, Header, Brix, Trailer };

    bool AtEnd();
    std::uint8_t Byte(const char* what);
    std::uint64_t Value(std::uint8_t type, const char* what);
    std::string Line();
    void ReadHeaderLine(const std::string& line, std::uint64_t at);
    // The job record's attributes, read with the header they belong to.
    void ReadJobRecord();
    bool ReadBrixItem();
    void ReadAttribute(std::uint8_t id, std::uint64_t at, bool inPage);
    void ReadPageData(std::uint64_t at);
    [[noreturn]] void Fail(std::uint64_t at, const std::string& problem) const;
    std::string PageName() const;
    // What the first bytes of a stream that is none seem to be.
    std::string WhatItIs() const;

    int m_fd;
    std::vector<std::uint8_t> m_buffer;
    std::size_t m_at = 0;
    std::size_t m_end = 0;
    std::uint64_t m_offset = 0;
    State m_state = State::BetweenJobs;
    bool m_inPage = false;
    bool m_pageHasData = false;
    bool m_brixStarted = false;
    unsigned m_jobs = 0;
    unsigned m_pages = 0;
    PjlJob m_job;
    PageRecord m_page;
    std::string m_start;  // the first bytes read
    std::function<void()> m_interruptCheck;
};

}  // namespace brixview
