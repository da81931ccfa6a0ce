#include "tilepress/NupPage.h"

#include "base/exception/ErrorText.h"
#include "base/io/PrintReadStreamToSeqStream.h"
#include "tilepress/NupSaxHandler.h"

#include <atlbase.h>
#include <msxml6sax.h>
#include <objbase.h>
#include <oleauto.h>

#include <locale>
#include <new>
#include <sstream>
#include <stdexcept>

namespace tilepress {

namespace {

std::string MakeHeader(float width, float height)
{
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text.setf(std::ios::fixed);
    text.precision(2);
    text << "<?xml version=\"1.0\" encoding=\"utf-8\"?><FixedPage Width=\"" << width << "\" Height=\"" << height
         << "\" xml:lang=\"en-US\" xmlns=\"http://schemas.microsoft.com/xps/2005/06\">";
    return text.str();
}

class BadSequentialStream : public std::bad_alloc {
public:
    const char* what() const noexcept override { return "PrintReadStreamToSeqStream failed."; }
};

}  // namespace

NupPage::NupPage(const base::xps::printschema::MediaSize& sheet, const base::xps::printschema::ImageableRect& area,
                 int direction, const NupLayout& layout, bool border)
    : m_area{ToPageUnits(area.m_left), ToPageUnits(area.m_top), ToPageUnits(area.m_right), ToPageUnits(area.m_bottom)},
      m_placement(direction, layout, sheet.m_width > sheet.m_height),
      m_pageCount(0),
      m_pagesPerSheet(layout.m_pagesPerSheet),
      m_state(Closed),
      m_header(MakeHeader(ToPageUnits(sheet.m_width), ToPageUnits(sheet.m_height))),
      m_border(border)
{
}

void NupPage::WriteHeader(std::ostream& output)
{
    if (m_state != Closed) BASE_THROW(std::logic_error, "Invalid operation sequence.");
    output << m_header;
    m_state = HeaderWritten;
}

void NupPage::AddPage(IFixedPage* page, const base::xps::PageSize& ticketSize, std::ostream& output)
{
    if (m_state == Closed) BASE_THROW(std::logic_error, "Invalid operation sequence.");
    if (m_pageCount >= m_pagesPerSheet) BASE_THROW(std::logic_error, "Invalid operation.");
    if (!page) BASE_THROW(std::invalid_argument, "pPage is null.");
    CComPtr<ISAXXMLReader> reader;
    BASE_THROW_IF_FAILED(CoCreateInstance(CLSID_SAXXMLReader60, nullptr, CLSCTX_ALL, __uuidof(ISAXXMLReader),
                                          reinterpret_cast<void**>(&reader.p)));
    CComPtr<NupSaxHandler> handler;
    CComBSTR uri;
    std::wstring pageUri;
    if (SUCCEEDED(page->GetUri(&uri)) && uri.m_str) pageUri = uri.m_str;
    handler.Attach(new NupSaxHandler(&output, &m_placement, m_pageCount, m_area, m_border, pageUri));
    handler->SetTicketPageSize(ticketSize);
    BASE_THROW_IF_FAILED(reader->putContentHandler(handler));
    CComPtr<IPrintReadStream> stream;
    BASE_THROW_IF_FAILED(page->GetStream(&stream));
    CComPtr<ISequentialStream> sequential;
    sequential.Attach(new (std::nothrow) base::io::PrintReadStreamToSeqStream(stream));
    if (!sequential) throw BadSequentialStream();
    VARIANT input;
    VariantInit(&input);
    input.vt = VT_UNKNOWN;
    input.punkVal = sequential;
    HRESULT hr = reader->parse(input);
    if ((FAILED(hr) || handler->GetError()) && handler->HasWritten()) m_corrupt = true;
    if (handler->GetError()) std::rethrow_exception(handler->GetError());
    BASE_THROW_IF_FAILED(hr);
    ++m_pageCount;
    m_state = PageWritten;
}

void NupPage::Close(std::ostream& output)
{
    if (m_state == Closed) BASE_THROW(std::logic_error, "Invalid operation sequence.");
    output << "</FixedPage>";
    m_state = Closed;
}

}  // namespace tilepress
