#include "base/xps/filterpipeline/PassThroughFilter.h"

#include <atlbase.h>

#include <vector>

namespace base {
namespace xps {
namespace filterpipeline {

void PassThroughFilter::OnStartOperation()
{
    CComPtr<IPrintReadStream> reader;
    CComPtr<IPrintWriteStream> writer;
    GetReader<IPrintReadStream>(&reader);
    GetWriter<IPrintWriteStream>(&writer);
    if (!reader || !writer) BASE_THROW(std::logic_error, "m_pReader could not get.");
    std::vector<BYTE> buffer(65536);
    for (;;) {
        ULONG read = 0;
        BOOL endOfFile = FALSE;
        BASE_THROW_IF_FAILED(reader->ReadBytes(buffer.data(), ULONG(buffer.size()), &read, &endOfFile));
        for (ULONG done = 0; done < read;) {
            ULONG written = 0;
            BASE_THROW_IF_FAILED(writer->WriteBytes(buffer.data() + done, read - done, &written));
            if (written == 0) BASE_THROW_HR(STG_E_WRITEFAULT);
            done += written;
        }
        if (endOfFile || read == 0) break;
    }
    writer->Close();
}

}  // namespace filterpipeline
}  // namespace xps
}  // namespace base
