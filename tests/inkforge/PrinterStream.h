// The printer stream read record by record, as a printer reads it: each PJL
// header, the Brix job record, the page records with their data, the job end.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace printerstream {

// A Brix page record as the printer reads it.
struct PageRecord {
    unsigned number = 0;
    unsigned side = 0;  // 0 one-sided, 1 front, 2 back
    bool blank = false;
    std::string bytes;  // the whole record, page end included
};

// One PJL job of the stream: its header text and its page records.
struct PrinterJob {
    std::string header;
    std::vector<PageRecord> pages;
};

inline unsigned LittleEndian(const std::string& bytes, size_t at, size_t size)
{
    unsigned value = 0;
    for (size_t i = size; i-- > 0;) value = (value << 8) | (unsigned char)bytes[at + i];
    return value;
}

// Reads the stream record by record: each PJL header, the Brix job record,
// the page records with their data, the job end. Adds a test failure and
// stops where the stream is not what the printer expects.
inline std::vector<PrinterJob> ReadJobs(const std::string& stream)
{
    const std::string enter = "@PJL ENTER LANGUAGE=BRIX\r\n";
    std::vector<PrinterJob> jobs;
    size_t headerStart = 0;
    for (size_t at = stream.find(enter); at != std::string::npos; at = stream.find(enter, at)) {
        PrinterJob job;
        job.header = stream.substr(headerStart, at - headerStart);
        at += enter.size();
        if (at >= stream.size() || stream[at] != '\x41') {
            ADD_FAILURE() << "no Brix job record at " << at;
            return jobs;
        }
        at += 12;
        while (at < stream.size() && stream[at] == '\x43') {
            const size_t start = at;
            if (at + 86 > stream.size() || (unsigned char)stream[at + 28] != 0x98 || (unsigned char)stream[at + 31] != 0x99 ||
                (unsigned char)stream[at + 47] != 0x9B || (unsigned char)stream[at + 83] != 0xA4) {
                ADD_FAILURE() << "a malformed page record at " << at;
                return jobs;
            }
            PageRecord page;
            page.side = (unsigned char)stream[at + 30];
            page.number = LittleEndian(stream, at + 33, 4);
            page.blank = stream[at + 49] != 0;
            const unsigned char type = (unsigned char)stream[at + 85];
            const size_t width = type == 0xA1 ? 1 : type == 0xA2 ? 2 : 4;
            const size_t length = LittleEndian(stream, at + 86, width);
            at += 86 + width + length;
            if (stream.compare(at, 2, "\x53\x44") != 0) {
                ADD_FAILURE() << "page " << page.number << " does not end where its length says";
                return jobs;
            }
            at += 2;
            page.bytes = stream.substr(start, at - start);
            job.pages.push_back(page);
        }
        if (at >= stream.size() || stream[at] != '\x42') {
            ADD_FAILURE() << "no Brix job end at " << at;
            return jobs;
        }
        headerStart = at + 1;
        jobs.push_back(job);
    }
    return jobs;
}

// A PJL job's header from its universal exit on (the text before it is the
// previous job's trailer).
inline std::string HeaderOf(const PrinterJob& job)
{
    const size_t start = job.header.rfind("\x1b%-12345X@PJL JOB MODE");
    return start == std::string::npos ? job.header : job.header.substr(start);
}

}  // namespace printerstream
