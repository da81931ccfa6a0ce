// The pipeline's part model held in memory: fixed pages, documents, the
// document sequence, the XPS document and resource parts, with their read and
// write streams.
//
// Every GetStream is a fresh stream at offset 0 over a snapshot of the content;
// a write stream replaces the content when it is closed (until then the old
// content stays readable); a new part is readable once its write stream has
// been closed. Parts are reference counted and stay valid after they are sent;
// one ticket or resource part may be shared by many pages.
#pragma once

#include "host/parts/ContentTypes.h"

#include <filterpipeline.h>

#include <memory>
#include <string>

#ifndef E_PENDING
#define E_PENDING ((HRESULT)0x8000000AL)
#endif

namespace host {
namespace parts {

// The largest content one part may hold.
constexpr size_t kMaxPartBytes = size_t(256) << 20;

// What the host knows about a part beyond the pipeline interfaces.
struct IHostPart : IUnknown {
    virtual std::string ContentType() = 0;
    virtual XpsFlavour Flavour() = 0;

protected:
    ~IHostPart() = default;
};

typedef std::shared_ptr<const std::string> Bytes;

// A read stream over bytes that stay alive as long as the stream.
HRESULT CreateMemoryReadStream(Bytes bytes, IPrintReadStream** stream);
// An IPrintReadStreamFactory whose every stream reads the same bytes.
HRESULT CreateReadStreamFactory(Bytes bytes, IPrintReadStreamFactory** factory);

// The kinds of parts with content.
enum class PartKind { Page, PrintTicket, Font, Image, ColorProfile, ResourceDictionary, Thumbnail, Other };

// The kind of part a resource of the given content type is.
PartKind ResourceKindOf(const std::string& contentType);

// A part with content; bytes null makes a new, empty part that is readable
// only after its first write stream is closed. Returns the part's IUnknown.
IUnknown* CreateContentPart(PartKind kind, const std::wstring& uri, const std::string& contentType,
                            XpsFlavour flavour, Bytes bytes);
IFixedDocument* CreateFixedDocument(const std::wstring& uri, XpsFlavour flavour);
IFixedDocumentSequence* CreateDocumentSequence(const std::wstring& uri, XpsFlavour flavour);
IXpsDocument* CreateXpsDocument(XpsFlavour flavour);

// GetNewEmptyPart: a new part of the interface riid with its write stream.
HRESULT CreateEmptyPart(const std::wstring& uri, REFIID riid, XpsFlavour flavour, void** part,
                        IPrintWriteStream** writeStream);

// Reads a whole part's content (GetStream to its end), at most kMaxPartBytes.
HRESULT ReadPartContent(IPartBase* part, std::string* content);

}  // namespace parts
}  // namespace host

PLATFORM_INTERFACE_ID(host::parts::IHostPart, "5d0f3a6e-2c41-4b8e-9a57-3f1c8e0b7d24");
