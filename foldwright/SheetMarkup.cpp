/*
 * Turns print-schema sizes in microns into page units, builds the opening of a sheet's markup, and
 * replays a source page's markup through a SAX handler. The header leaves its FixedPage element
 * open, so the caller has to supply the content and the end tag. PastePage keeps nothing between
 * calls: whatever a parse produces ends up in the handler, which belongs to the caller.
 */
#include "foldwright/SheetMarkup.h"

#include "base/exception/ErrorText.h"
#include "base/io/PrintReadStreamToSeqStream.h"
#include "foldwright/LayoutSaxHandler.h"

#include <atlbase.h>
#include <msxml6sax.h>
#include <objbase.h>
#include <oleauto.h>

#include <locale>
#include <new>
#include <sstream>
#include <vector>

namespace foldwright {

namespace {

class BadSequentialStream : public std::bad_alloc {
public:
    const char* what() const noexcept override { return "PrintReadStreamToSeqStream failed."; }
};

}  // namespace

float SheetMarkup::ToPageUnits(int microns)
{
    // An inch is 25400 microns, so an A4 width of 210000 becomes 210000 / 25400 * 96, about
    // 793.70.
    return float(microns) / 25400.0f * 96.0f;
}

base::xps::FloatRect SheetMarkup::ToPageUnits(const base::xps::printschema::ImageableRect& rect)
{
    return base::xps::FloatRect{ToPageUnits(rect.m_left), ToPageUnits(rect.m_top), ToPageUnits(rect.m_right),
                                ToPageUnits(rect.m_bottom)};
}

std::string SheetMarkup::MakeHeader(const base::xps::printschema::MediaSize& media)
{
    std::ostringstream text;
    // The classic locale keeps the decimal separator a dot and adds no digit grouping, whatever
    // the global locale is.
    text.imbue(std::locale::classic());
    text.setf(std::ios::fixed);
    text.precision(2);
    text << "<?xml version=\"1.0\" encoding=\"utf-8\"?><FixedPage Width=\"" << ToPageUnits(media.m_width)
         << "\" Height=\"" << ToPageUnits(media.m_height)
         << "\" xml:lang=\"en-US\" xmlns=\"http://schemas.microsoft.com/xps/2005/06\">";
    return text.str();
}

void SheetMarkup::PastePage(IFixedPage* page, LayoutSaxHandler* handler)
{
    CComPtr<ISAXXMLReader> reader;
    BASE_THROW_IF_FAILED(CoCreateInstance(CLSID_SAXXMLReader60, nullptr, CLSCTX_ALL, __uuidof(ISAXXMLReader),
                                          reinterpret_cast<void**>(&reader.p)));
    CComBSTR uri;
    if (SUCCEEDED(page->GetUri(&uri)) && uri.m_str) handler->SetPageUri(uri.m_str);
    BASE_THROW_IF_FAILED(reader->putContentHandler(handler));
    CComPtr<IPrintReadStream> stream;
    BASE_THROW_IF_FAILED(page->GetStream(&stream));
    // Every paste needs the whole page, also when an earlier tile or turn
    // has read the stream.
    stream->Seek(0, STREAM_SEEK_SET, nullptr);
    CComPtr<ISequentialStream> sequential;
    sequential.Attach(new (std::nothrow) base::io::PrintReadStreamToSeqStream(stream));
    if (!sequential) throw BadSequentialStream();
    VARIANT input;
    VariantInit(&input);
    // The VARIANT only borrows the pointer, without AddRef or VariantClear, so sequential has to
    // stay alive until parse returns.
    input.vt = VT_UNKNOWN;
    input.punkVal = sequential;
    HRESULT hr = reader->parse(input);
    // The handler's own exception goes first: the HRESULT of a parse that it stopped would hide
    // the cause.
    if (handler->GetError()) std::rethrow_exception(handler->GetError());
    BASE_THROW_IF_FAILED(hr);
}

}  // namespace foldwright
