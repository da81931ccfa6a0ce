// What brixview --info prints about a job and a page record.
#pragma once

#include "host/brixview/PrinterStream.h"

#include <string>

namespace brixview {

// The job's header: name, user, copies, date and every other setting.
std::string JobText(const PjlJob& job);

// One line about the record: number, size, paper, tray, side, compression,
// blank or not. resolution: the job's, in dots per inch.
std::string PageText(const PageRecord& page, int resolution);

// The paper of the record's paper code, as the print-schema name of its
// media size; "code n" for a code without one, the size for a custom paper.
std::string PaperText(const PageRecord& page);

}  // namespace brixview
