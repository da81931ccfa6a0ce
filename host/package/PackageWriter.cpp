/*
 * Turns a flat list of sent parts into the bytes of a zip package built in memory. Write first
 * sorts the list into documents with their pages, a sequence and loose parts, then generates the
 * markup of each document and of the sequence, pulling in page resources and tickets on the way.
 * Read parts and generated text are both stored through AddEntry, which checks names, settles
 * duplicates and fills a shared map and an order list. Zip has to run last, because the
 * content-type list and the zip entries are made from that finished map.
 */
#include "host/package/PackageWriter.h"

#include "host/package/PartName.h"
#include "host/package/SafeXml.h"

#include <zip.h>

#include <map>
#include <memory>

namespace host {
namespace package {
namespace {

using parts::Bytes;
using parts::XpsFlavour;
namespace contenttype = parts::contenttype;

constexpr const char* kXmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
// The thumbnail type is the same for both flavours, so it is not built with RelationshipType.
constexpr const char* kThumbnailRelationship =
    "http://schemas.openxmlformats.org/package/2006/relationships/metadata/thumbnail";

// One fixed document being rebuilt. Its pages are appended as they arrive, and a null ticket means
// that no relationships part is written for the document.
struct Document {
    std::string name;
    CComPtr<IPartPrintTicket> ticket;
    std::vector<CComPtr<IFixedPage>> pages;
};

struct Entry {
    std::string name;
    std::string contentType;
    Bytes bytes;
    // Used only for comparison, to recognise the same object without reading its content again. It
    // holds no reference and is null for generated text.
    IUnknown* identity;
    bool compress;
};

// Builds the XML of one relationships part. Ids run R1, R2 and so on and start again in each list,
// since an id must be unique only within its own part.
class RelationshipList {
public:
    void Add(const std::string& type, const std::string& target)
    {
        m_text += "<Relationship Id=\"R" + std::to_string(++m_count) + "\" Type=\"" + EscapeAttribute(type) +
                  "\" Target=\"" + EscapeAttribute(target) + "\"/>";
    }
    bool Empty() const { return m_count == 0; }
    std::string Text() const
    {
        return std::string(kXmlDeclaration) +
               "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" + m_text +
               "</Relationships>";
    }

private:
    std::string m_text;
    int m_count = 0;
};

// Holds the state of one package. The documents, entries and order list only grow and are not
// reset, so an object serves one Write call; WritePackage makes a new one each time.
class Writer {
public:
    Writer(const std::string& target, Deflate deflate) : m_target(target), m_deflate(deflate) {}

    std::string Write(const std::vector<SentPart>& sent)
    {
        // All parts are sorted before any markup is made, because a document's page list is
        // complete only when the next document or the end of the list is reached.
        for (const SentPart& part : sent) Collect(part);
        // The flavour selects the namespaces and relationship types, so it must be known before
        // the first document is written.
        m_flavour = FlavourOf(sent);
        if (m_sequenceName.empty()) m_sequenceName = "/FixedDocumentSequence.fdseq";
        std::string sequence = std::string("<FixedDocumentSequence xmlns=\"") + MarkupNamespace(m_flavour) + "\">";
        for (const Document& document : m_documents) {
            WriteDocument(document);
            sequence += "<DocumentReference Source=\"" + EscapeAttribute(document.name) + "\"/>";
        }
        sequence += "</FixedDocumentSequence>";
        AddText(m_sequenceName, contenttype::kDocumentSequence, std::string(kXmlDeclaration) + sequence);
        WriteTicketRelationship(m_sequenceName, m_sequenceTicket);
        WritePackageRelationships();
        return Zip();
    }

private:
    [[noreturn]] void Fail(const std::string& problem) const { throw PackageError(m_target + ": " + problem); }

    // Turns a failed HRESULT into an error text such as "cannot use a fixed page (0x80004002)",
    // preceded by the target name. Success codes other than S_OK pass as well.
    void Check(HRESULT hr, const char* what) const
    {
        if (FAILED(hr)) {
            char code[16];
            std::snprintf(code, sizeof code, "0x%08X", unsigned(hr));
            Fail(std::string("cannot ") + what + " (" + code + ")");
        }
    }

    // Asks for the URI through whichever of three interfaces the part answers, then resolves it to
    // an absolute, validated name. The default base "/_" lies in the root folder, so
    // "Pages/1.fpage" becomes "/Pages/1.fpage".
    std::string NameOf(IUnknown* part, const std::string& relativeTo = "/_")
    {
        CComBSTR uri;
        // Stays in place when none of the interfaces below is answered, so that such a part fails
        // in Check and does not go on without a name.
        HRESULT hr = E_NOINTERFACE;
        if (CComPtr<IPartBase> base; SUCCEEDED(part->QueryInterface(IID_IPartBase, reinterpret_cast<void**>(&base))))
            hr = base->GetUri(&uri);
        else if (CComPtr<IFixedDocument> document;
                 SUCCEEDED(part->QueryInterface(IID_IFixedDocument, reinterpret_cast<void**>(&document))))
            hr = document->GetUri(&uri);
        else if (CComPtr<IFixedDocumentSequence> sequence;
                 SUCCEEDED(part->QueryInterface(IID_IFixedDocumentSequence, reinterpret_cast<void**>(&sequence))))
            hr = sequence->GetUri(&uri);
        Check(hr, "read a part name");
        // A null BSTR becomes an empty name, which ResolveReference refuses with "is empty".
        std::string name = uri.m_str ? Narrow(std::wstring(uri.m_str, uri.Length())) : std::string();
        std::string resolved, why;
        if (!ResolveReference(relativeTo, name, &resolved, &why)) Fail("part name \"" + name + "\" " + why);
        return resolved;
    }

    // Files one part by its kind. Position carries meaning here: a page goes to the document sent
    // most recently before it.
    void Collect(const SentPart& sent)
    {
        switch (sent.kind) {
        case SentKind::XpsDocument: {
            CComPtr<IXpsDocument> document;
            if (SUCCEEDED(sent.part->QueryInterface(IID_IXpsDocument, reinterpret_cast<void**>(&document))))
                document->GetThumbnail(&m_thumbnail);
            break;
        }
        case SentKind::Sequence: {
            CComPtr<IFixedDocumentSequence> sequence;
            Check(sent.part->QueryInterface(IID_IFixedDocumentSequence, reinterpret_cast<void**>(&sequence)),
                  "use a fixed-document sequence");
            // The first sequence gives the name; Write supplies a default when no sequence was
            // sent.
            if (m_sequenceName.empty()) m_sequenceName = NameOf(sent.part);
            // Taking the address of a CComPtr expects it to be empty, so a ticket held from an
            // earlier sequence is let go first.
            m_sequenceTicket.Release();
            sequence->GetPrintTicket(&m_sequenceTicket);
            break;
        }
        case SentKind::Document: {
            CComPtr<IFixedDocument> document;
            Check(sent.part->QueryInterface(IID_IFixedDocument, reinterpret_cast<void**>(&document)),
                  "use a fixed document");
            m_documents.push_back(Document{NameOf(sent.part), nullptr, {}});
            document->GetPrintTicket(&m_documents.back().ticket);
            break;
        }
        case SentKind::Page: {
            CComPtr<IFixedPage> page;
            Check(sent.part->QueryInterface(IID_IFixedPage, reinterpret_cast<void**>(&page)), "use a fixed page");
            // Pages sent before any document still need an owner, so a document with a default
            // name and no ticket is opened for them.
            if (m_documents.empty()) m_documents.push_back(Document{"/Documents/1/FixedDocument.fdoc", nullptr, {}});
            m_documents.back().pages.push_back(page);
            break;
        }
        case SentKind::Unknown:
            // A loose part is stored without a relationship of its own. A part that does not
            // answer IPartBase has no content to read here and is passed over.
            if (CComPtr<IPartBase> base; SUCCEEDED(sent.part->QueryInterface(IID_IPartBase, reinterpret_cast<void**>(&base))))
                AddPart(base);
            break;
        }
    }

    // The first part that answers IHostPart decides for the whole package; without one the result
    // is Microsoft.
    static XpsFlavour FlavourOf(const std::vector<SentPart>& sent)
    {
        for (const SentPart& part : sent) {
            CComPtr<parts::IHostPart> host;
            if (SUCCEEDED(part.part->QueryInterface(__uuidof(parts::IHostPart), reinterpret_cast<void**>(&host))))
                return host->Flavour();
        }
        return XpsFlavour::Microsoft;
    }

    // Tries the sources from most to least specific: the type the host part states, then the font
    // or image properties, then a fixed type for tickets and pages, and last the extension. An
    // empty type from one of the first two leads on to the extension unless a later interface
    // settles it.
    std::string ContentTypeOf(IPartBase* part, const std::string& name)
    {
        CComPtr<parts::IHostPart> host;
        if (SUCCEEDED(part->QueryInterface(__uuidof(parts::IHostPart), reinterpret_cast<void**>(&host)))) {
            std::string type = host->ContentType();
            if (!type.empty()) return type;
        }
        CComBSTR type;
        EXpsFontOptions options;
        if (CComPtr<IPartFont> font; SUCCEEDED(part->QueryInterface(IID_IPartFont, reinterpret_cast<void**>(&font))))
            font->GetFontProperties(&type, &options);
        else if (CComPtr<IPartImage> image; SUCCEEDED(part->QueryInterface(IID_IPartImage, reinterpret_cast<void**>(&image))))
            image->GetImageProperties(&type);
        else if (CComPtr<IPartPrintTicket> ticket;
                 SUCCEEDED(part->QueryInterface(IID_IPartPrintTicket, reinterpret_cast<void**>(&ticket))))
            return contenttype::kPrintTicket;
        else if (CComPtr<IFixedPage> page; SUCCEEDED(part->QueryInterface(IID_IFixedPage, reinterpret_cast<void**>(&page))))
            return contenttype::kFixedPage;
        if (type.m_str && type.Length()) return Narrow(std::wstring(type.m_str, type.Length()));
        return parts::ContentTypeFromExtension(ExtensionOf(name));
    }

    // Adds a part with content once; returns its name.
    std::string AddPart(IPartBase* part, const std::string& relativeTo = "/_")
    {
        std::string name = NameOf(part, relativeTo);
        auto found = m_entries.find(PartKey(name));
        // A resource shared by many pages stops here after its first visit. If the name is known
        // but the pointer differs, the content is read and AddEntry compares it.
        if (found != m_entries.end() && found->second.identity == static_cast<IUnknown*>(part)) return name;
        std::string content;
        // The temporary string behind c_str() lives until the end of the full expression, so the
        // text is still valid when Check uses it.
        Check(parts::ReadPartContent(part, &content), ("read part \"" + name + "\"").c_str());
        // Preset so that a part whose compression cannot be read counts as compressible.
        EXpsCompressionOptions compression = Compression_Normal;
        part->GetPartCompression(&compression);
        AddEntry(Entry{name, ContentTypeOf(part, name), std::make_shared<const std::string>(std::move(content)),
                       static_cast<IUnknown*>(part), compression != Compression_NotCompressed});
        return name;
    }

    void AddText(const std::string& name, const char* contentType, std::string text)
    {
        AddEntry(Entry{name, contentType, std::make_shared<const std::string>(std::move(text)), nullptr, true});
    }

    // The one place where entries are stored. Names are compared by PartKey, so "/A.png" and
    // "/a.png" count as the same part; equal bytes and content type make the second one a harmless
    // repeat, and any difference stops the write.
    void AddEntry(Entry entry)
    {
        std::string why;
        if (!IsValidPartName(entry.name, &why)) Fail("part name \"" + entry.name + "\" " + why);
        std::string key = PartKey(entry.name);
        // Zip writes this entry itself, so a part of that name would put two entries with one name
        // into the archive.
        if (key == PartKey("/[Content_Types].xml")) Fail("part name \"" + entry.name + "\" is reserved");
        auto found = m_entries.find(key);
        if (found != m_entries.end()) {
            if (*found->second.bytes == *entry.bytes && found->second.contentType == entry.contentType) return;
            Fail("two different parts are named \"" + entry.name + "\"");
        }
        // The map sorts by key, so the order of first storing is kept separately for Zip and
        // ContentTypesText.
        m_order.push_back(key);
        m_entries.emplace(key, std::move(entry));
    }

    void WriteDocument(const Document& document)
    {
        std::string text = std::string(kXmlDeclaration) + "<FixedDocument xmlns=\"" + MarkupNamespace(m_flavour) + "\">";
        // WritePage stores the page and its resources as a side effect and returns the name that
        // goes into the page list.
        for (const CComPtr<IFixedPage>& page : document.pages)
            text += "<PageContent Source=\"" + EscapeAttribute(WritePage(page)) + "\"/>";
        text += "</FixedDocument>";
        AddText(document.name, contenttype::kFixedDocument, text);
        WriteTicketRelationship(document.name, document.ticket);
    }

    // Stores the page, its resources and its ticket, then a relationships part that ties them
    // together. A page sent twice produces the same relationships text again, which AddEntry
    // accepts as a repeat.
    std::string WritePage(IFixedPage* page)
    {
        std::string name = AddPart(page);
        RelationshipList relationships;
        CComPtr<IXpsPartIterator> iterator;
        Check(page->GetXpsPartIterator(&iterator), "walk the resources of a page");
        for (iterator->Reset(); !iterator->IsDone(); iterator->Next()) {
            CComBSTR uri;
            CComPtr<IUnknown> resource;
            Check(iterator->Current(&uri, &resource), "read a page resource");
            CComPtr<IPartBase> base;
            Check(resource->QueryInterface(IID_IPartBase, reinterpret_cast<void**>(&base)), "read a page resource");
            // A relative resource name is resolved against the page's folder, and the relationship
            // target is the absolute result.
            relationships.Add(RelationshipType(m_flavour, "required-resource"), AddPart(base, name));
        }
        CComPtr<IPartPrintTicket> ticket;
        // A page without a ticket is normal, so neither a failed call nor a null ticket is an
        // error here.
        if (SUCCEEDED(page->GetPrintTicket(&ticket)) && ticket)
            relationships.Add(RelationshipType(m_flavour, "printticket"), AddPart(ticket, name));
        if (!relationships.Empty()) AddText(RelationshipsPartOf(name), contenttype::kRelationships, relationships.Text());
        return name;
    }

    void WriteTicketRelationship(const std::string& owner, IPartPrintTicket* ticket)
    {
        if (!ticket) return;
        RelationshipList relationships;
        relationships.Add(RelationshipType(m_flavour, "printticket"), AddPart(ticket, owner));
        AddText(RelationshipsPartOf(owner), contenttype::kRelationships, relationships.Text());
    }

    void WritePackageRelationships()
    {
        RelationshipList relationships;
        relationships.Add(RelationshipType(m_flavour, "fixedrepresentation"), m_sequenceName);
        // The thumbnail gathered by Collect is stored only now, with its name resolved from the
        // package root.
        if (m_thumbnail) relationships.Add(kThumbnailRelationship, AddPart(m_thumbnail));
        AddText("/_rels/.rels", contenttype::kRelationships, relationships.Text());
    }

    std::string ContentTypesText() const
    {
        std::string text = std::string(kXmlDeclaration) +
                           "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                           "<Default Extension=\"rels\" ContentType=\"" +
                           contenttype::kRelationships + "\"/>";
        for (const std::string& key : m_order) {
            const Entry& entry = m_entries.at(key);
            // The Default element already covers these entries. Both tests are needed, because a
            // relationships type under another extension, or another type under ".rels", still
            // needs its own Override.
            if (entry.contentType == contenttype::kRelationships && ExtensionOf(entry.name) == "rels") continue;
            text += "<Override PartName=\"" + EscapeAttribute(entry.name) + "\" ContentType=\"" +
                    EscapeAttribute(entry.contentType) + "\"/>";
        }
        return text + "</Types>";
    }

    // Writes the archive into a growing memory source and reads it back. The content types go
    // first, followed by the parts in stored order.
    std::string Zip()
    {
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t* memory = zip_source_buffer_create(nullptr, 0, 0, &error);
        zip_t* archive = memory ? zip_open_from_source(memory, ZIP_TRUNCATE, &error) : nullptr;
        if (!archive) {
            if (memory) zip_source_free(memory);
            zip_error_fini(&error);
            Fail("cannot create the package");
        }
        // zip_close drops the archive's reference to the source; this extra one keeps the written
        // bytes alive for ReadSource.
        zip_source_keep(memory);
        // libzip does not copy these buffers and reads them only in zip_close, so their owners
        // must live until then. Growing the vector moves the shared pointers, not the strings they
        // point to.
        std::vector<Bytes> keep;
        keep.push_back(std::make_shared<const std::string>(ContentTypesText()));
        const bool deflate = m_deflate == Deflate::AsParts;
        bool ok = AddZipEntry(archive, "[Content_Types].xml", keep.back(), deflate);
        for (const std::string& key : m_order) {
            const Entry& entry = m_entries.at(key);
            keep.push_back(entry.bytes);
            // Zip entry names have no leading slash: "/Documents/1/FixedDocument.fdoc" is stored
            // as "Documents/1/FixedDocument.fdoc".
            ok = ok && AddZipEntry(archive, entry.name.substr(1), entry.bytes, deflate && entry.compress);
        }
        if (!ok || zip_close(archive) != 0) {
            // The message belongs to the archive, so it is copied before zip_discard frees it. A
            // failed zip_close leaves the archive open, which is why the discard is needed.
            std::string reason = zip_strerror(archive);
            zip_discard(archive);
            zip_source_free(memory);
            Fail("cannot write the package (" + reason + ")");
        }
        std::string bytes = ReadSource(memory);
        zip_source_free(memory);
        return bytes;
    }

    static bool AddZipEntry(zip_t* archive, const std::string& name, const Bytes& bytes, bool compress)
    {
        zip_source_t* source = zip_source_buffer(archive, bytes->data(), bytes->size(), 0);
        if (!source) return false;
        // On success the archive takes over the source; on failure it still belongs to the caller
        // and is freed below.
        zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(source);
            return false;
        }
        zip_set_file_compression(archive, zip_uint64_t(index), compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
        return true;
    }

    // Expects the archive to be closed already, as the source holds the finished bytes only then.
    // A missing size or a short read is an error, so a truncated package is not returned.
    std::string ReadSource(zip_source_t* memory) const
    {
        zip_stat_t stat;
        if (zip_source_stat(memory, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) || zip_source_open(memory) != 0)
            Fail("cannot read the written package back");
        std::string bytes(size_t(stat.size), '\0');
        zip_int64_t read = bytes.empty() ? 0 : zip_source_read(memory, &bytes[0], stat.size);
        zip_source_close(memory);
        if (read < 0 || zip_uint64_t(read) != stat.size) Fail("cannot read the written package back");
        return bytes;
    }

    std::string m_target;
    Deflate m_deflate;
    XpsFlavour m_flavour = XpsFlavour::Microsoft;
    std::string m_sequenceName;
    CComPtr<IPartPrintTicket> m_sequenceTicket;
    CComPtr<IPartThumbnail> m_thumbnail;
    std::vector<Document> m_documents;
    std::map<std::string, Entry> m_entries;
    std::vector<std::string> m_order;
};

}  // namespace

// Probes the table from top to bottom and the first interface answered wins. The part must not be
// null. An Unknown result still lets Collect store the part if it answers IPartBase.
SentKind KindOf(IUnknown* part)
{
    static const struct {
        const IID* iid;
        SentKind kind;
    } kKinds[] = {{&IID_IXpsDocument, SentKind::XpsDocument},
                  {&IID_IFixedDocumentSequence, SentKind::Sequence},
                  {&IID_IFixedDocument, SentKind::Document},
                  {&IID_IFixedPage, SentKind::Page}};
    for (const auto& entry : kKinds) {
        CComPtr<IUnknown> probe;
        if (SUCCEEDED(part->QueryInterface(*entry.iid, reinterpret_cast<void**>(&probe)))) return entry.kind;
    }
    return SentKind::Unknown;
}

std::string WritePackage(const std::vector<SentPart>& sent, const std::string& targetName, Deflate deflate)
{
    Writer writer(targetName, deflate);
    return writer.Write(sent);
}

}  // namespace package
}  // namespace host
