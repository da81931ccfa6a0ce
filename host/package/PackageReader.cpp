/*
 * Turns the bytes of an XPS or OpenXPS file into a Package, whose part list holds the document,
 * the sequence, and then each fixed document followed by its pages. Reader works in four steps
 * that depend on each other: open the archive, index its entries by part name, read the content
 * types, and follow the relationships from /_rels/.rels down to the pages with their tickets and
 * resources. Names are looked up by PartKey throughout. Problems are thrown as PackageError with
 * the source name in front; an unreadable title is the exception and is left empty.
 */
#include "host/package/PackageReader.h"

#include "host/package/FileKind.h"
#include "host/package/PartName.h"
#include "host/package/SafeXml.h"

#include <zip.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>

namespace host {
namespace package {
namespace {

using parts::Bytes;
using parts::XpsFlavour;

constexpr const char* kRelationshipsNamespace = "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr const char* kContentTypesNamespace = "http://schemas.openxmlformats.org/package/2006/content-types";
constexpr const char* kThumbnailRelationship =
    "http://schemas.openxmlformats.org/package/2006/relationships/metadata/thumbnail";
constexpr const char* kCorePropertiesRelationship =
    "http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties";
constexpr const char* kDublinCoreNamespace = "http://purl.org/dc/elements/1.1/";
constexpr size_t kMaxPieces = 100000;

// The index is the entry's place in the archive, the number its place within the part; the two
// need not agree. A plain entry is held as one piece with number 0.
struct Piece {
    zip_uint64_t index;
    size_t number;
    bool last;
};

// One part of the package: a plain zip entry or a list of pieces.
struct Item {
    // The spelling of the first entry seen, used in messages and for the created part. Lookups go
    // by the key in m_items instead.
    std::string name;
    std::vector<Piece> pieces;
    bool interleaved = false;
};

struct Relationship {
    std::string id;
    std::string type;
    std::string target;  // resolved part name
};

// "[12].piece" / "[3].last.piece" -> number and last flag.
bool ParsePieceName(const std::string& segment, size_t* number, bool* last)
{
    std::string lower = PartKey(segment);
    if (lower.size() < 8 || lower[0] != '[') return false;
    size_t close = lower.find(']');
    // A bracket closing at 1 has no digits, and one after 7 would allow more than six, so stoul
    // cannot overflow. For "[12].piece" close is 3, the digits are "12" and the rest is ".piece".
    if (close == std::string::npos || close == 1 || close > 7) return false;
    std::string digits = lower.substr(1, close - 1);
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
    std::string rest = lower.substr(close + 1);
    if (rest != ".piece" && rest != ".last.piece") return false;
    *number = std::stoul(digits);
    *last = rest == ".last.piece";
    return true;
}

// Good for one Read, which moves the package out. The raw pointers its methods pass around are
// mostly borrowed from its members, so they hold no longer than the Reader.
class Reader {
public:
    Reader(const Bytes& bytes, const std::string& sourceName, const ReadOptions& options)
        : m_bytes(bytes), m_source(sourceName), m_options(options)
    {
    }
    ~Reader()
    {
        // Closes the archive without writing, and frees the zip source that went over to it in
        // Open.
        if (m_archive) zip_discard(m_archive);
    }

    Package Read()
    {
        Open();
        IndexEntries();
        ReadContentTypes();
        ReadStructure();
        return std::move(m_package);
    }

private:
    [[noreturn]] void Fail(const std::string& problem) const { throw PackageError(m_source + ": " + problem); }

    void Open()
    {
        // libzip takes no bytes for an empty archive.
        if (m_bytes->empty()) FailNotAPackage("empty");
        zip_error_t error;
        zip_error_init(&error);
        // The 0 tells libzip not to free the buffer. It reads the bytes in place, so m_bytes must
        // outlive the archive.
        zip_source_t* source = zip_source_buffer_create(m_bytes->data(), m_bytes->size(), 0, &error);
        if (!source) Fail("cannot be opened (out of memory)");
        // ZIP_CHECKCONS adds consistency checks, so an archive that contradicts itself is refused
        // here and not halfway through the job.
        m_archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
        if (!m_archive) {
            // The source belongs to the archive only after a successful open; on failure it is
            // still to be freed here.
            zip_source_free(source);
            // Asked for separately because FailNotAPackage would call the archive truncated or
            // damaged.
            if (zip_error_code_zip(&error) == ZIP_ER_EXISTS) Fail("has duplicate part names (two entries of one name)");
            // Copied before zip_error_fini, which may free the text.
            std::string reason = zip_error_strerror(&error);
            zip_error_fini(&error);
            FailNotAPackage(reason);
        }
        zip_error_fini(&error);
    }

    // A file of another kind says what it seems to be; anything else is
    // taken for a damaged package.
    [[noreturn]] void FailNotAPackage(const std::string& reason) const
    {
        // FileKind does not name zip data, so a damaged package gets the second message with
        // libzip's reason. An empty input does have a kind and reads "is an empty file, not an XPS
        // document".
        const std::string kind = FileKind(*m_bytes);
        if (!kind.empty())
            Fail("is " + kind + ", not an XPS document; an XPS or OpenXPS document (.xps, .oxps) is needed");
        Fail("is not a readable zip archive (truncated or damaged: " + reason +
             "); an XPS or OpenXPS document (.xps, .oxps) is needed");
    }

    void IndexEntries()
    {
        zip_int64_t count = zip_get_num_entries(m_archive, 0);
        // The test for a negative count comes first, as the cast would turn it into a huge number.
        if (count < 0 || size_t(count) > m_options.limits.maxEntries)
            Fail("has too many entries (" + std::to_string(count) + ")");
        for (zip_uint64_t index = 0; index < zip_uint64_t(count); ++index) AddEntry(index);
        // Pieces can be checked only once all entries are in, because those of one part may lie
        // anywhere in the archive and in any order.
        for (auto& entry : m_items) CheckPieces(entry.second);
    }

    // Files one zip entry under its part name. "Documents/1/Pages/1.fpage/[0].piece" becomes piece
    // 0 of "/Documents/1/Pages/1.fpage"; an entry without a piece suffix becomes a part of its
    // own.
    void AddEntry(zip_uint64_t index)
    {
        const char* raw = zip_get_name(m_archive, index, ZIP_FL_ENC_GUESS);
        if (!raw) Fail("has an entry without a name");
        std::string entry = raw;
        if (!entry.empty() && entry.back() == '/') return;  // a folder entry
        // Part names start with a slash, zip entry names do not. Lookups such as
        // "/[Content_Types].xml" rely on the slash added here.
        std::string name = "/" + entry;
        size_t number = 0;
        bool last = false;
        size_t slash = name.rfind('/');
        // A slash at 0 means there is no name in front of the piece segment. Such an entry is
        // taken as a plain part, since cutting the segment off would leave an empty name.
        bool piece = slash > 0 && ParsePieceName(name.substr(slash + 1), &number, &last);
        if (piece) name = name.substr(0, slash);
        std::string why;
        if (!IsValidPartName(name, &why)) Fail("entry \"" + entry + "\" has an invalid part name: it " + why);
        // Refused on request only, so that a part of the input cannot be mistaken for a blank page
        // the driver inserts.
        if (m_options.refuseBlankPageNames && name.find(kBlankPageMark) != std::string::npos)
            Fail("part name \"" + name + "\" is reserved for the blank pages the driver inserts");
        std::string key = PartKey(name);
        auto found = m_items.find(key);
        // The first entry decides whether a part is interleaved. After that only a piece joining
        // other pieces is accepted; a second plain entry, or a mix of plain entry and pieces under
        // one key, is a duplicate.
        if (found == m_items.end()) {
            found = m_items.emplace(key, Item{name, {}, piece}).first;
        } else if (!piece || !found->second.interleaved) {
            Fail("has duplicate part names (\"" + found->second.name + "\" and \"" + name + "\")");
        }
        found->second.pieces.push_back(Piece{index, number, last});
    }

    // Sorts the pieces in place, and Load relies on that order when it joins them.
    void CheckPieces(Item& item)
    {
        if (!item.interleaved) return;
        std::sort(item.pieces.begin(), item.pieces.end(),
                  [](const Piece& a, const Piece& b) { return a.number < b.number; });
        if (item.pieces.size() > kMaxPieces) Fail("part \"" + item.name + "\" has too many pieces");
        for (size_t i = 0; i < item.pieces.size(); ++i) {
            const Piece& piece = item.pieces[i];
            // After sorting, each number must equal its position, which finds gaps and repeats
            // alike: 0, 1, 3 and 0, 1, 1 both fail at position 2.
            if (piece.number != i)
                Fail("part \"" + item.name + "\" has missing or duplicate pieces (piece " + std::to_string(i) +
                     ")");
            // Compares both ways: a last flag on an earlier piece fails, and so does a final piece
            // without one.
            if (piece.last != (i + 1 == item.pieces.size()))
                Fail("part \"" + item.name + "\" does not end with exactly one last piece");
        }
    }

    // Returns null for an unknown name, for callers that can do without the part; Require is the
    // variant that fails. The pointer stays good because nothing is added to m_items after
    // IndexEntries.
    const Item* Find(const std::string& name) const
    {
        auto found = m_items.find(PartKey(name));
        return found == m_items.end() ? nullptr : &found->second;
    }

    // Unpacks a part, joining its pieces. The limit covers the joined content, not each piece.
    // Nothing is cached here: a second call unpacks again and counts again toward the total.
    Bytes Load(const Item& item, size_t limit)
    {
        auto content = std::make_shared<std::string>();
        for (const Piece& piece : item.pieces) AppendEntry(item, piece.index, limit, *content);
        return content;
    }

    void AppendEntry(const Item& item, zip_uint64_t index, size_t limit, std::string& content)
    {
        zip_file_t* file = zip_fopen_index(m_archive, index, 0);
        if (!file) Fail("part \"" + item.name + "\" cannot be read (" + zip_strerror(m_archive) + ")");
        char buffer[65536];
        for (;;) {
            zip_int64_t read = zip_fread(file, buffer, sizeof buffer);
            if (read < 0) {
                // The reason is copied before the file is closed, and the file is closed before
                // Fail, which throws and would leave it open.
                std::string reason = zip_file_strerror(file);
                zip_fclose(file);
                Fail("part \"" + item.name + "\" cannot be read (" + reason + ")");
            }
            if (read == 0) break;
            // Counts the bytes really unpacked, not the size the archive states, and does so
            // before they are appended. With a limit of 100 and 90 bytes held, a read of 20
            // exceeds the 10 left. Neither subtraction can wrap, as both sums are kept within
            // their limits by this very test.
            if (size_t(read) > limit - content.size() || size_t(read) > m_options.limits.maxTotalBytes - m_total) {
                zip_fclose(file);
                Fail("part \"" + item.name + "\" is larger than the host accepts (" + std::to_string(limit) +
                     " bytes for one part, " + std::to_string(m_options.limits.maxTotalBytes) + " in all)");
            }
            content.append(buffer, size_t(read));
            m_total += size_t(read);
        }
        zip_fclose(file);
    }

    // Used for the XML the reader itself looks into. Pages and tickets are loaded as plain bytes
    // and are not parsed here.
    std::unique_ptr<XmlDocument> LoadXml(const Item& item)
    {
        Bytes text = Load(item, m_options.limits.maxXmlBytes);
        std::string error;
        std::unique_ptr<XmlDocument> document = XmlDocument::Parse(*text, &error);
        if (!document) Fail("part \"" + item.name + "\" " + error);
        return document;
    }

    void ReadContentTypes()
    {
        const Item* item = Find("/[Content_Types].xml");
        if (!item) Fail("has no [Content_Types].xml");
        std::unique_ptr<XmlDocument> document = LoadXml(*item);
        xmlNodePtr root = document->Root();
        if (LocalName(root) != "Types" || NamespaceOf(root) != kContentTypesNamespace)
            Fail("[Content_Types].xml is not a content-types part");
        for (xmlNodePtr node : ChildElements(root)) {
            std::string type, key;
            // Elements without a content type, or without the extension or part name they apply
            // to, are passed over. If a key comes twice, the later entry replaces the earlier one.
            if (!Attribute(node, "ContentType", &type)) continue;
            if (LocalName(node) == "Default" && Attribute(node, "Extension", &key))
                m_defaults[PartKey(key)] = type;
            else if (LocalName(node) == "Override" && Attribute(node, "PartName", &key))
                m_overrides[PartKey(key)] = type;
        }
    }

    std::string ContentTypeOf(const std::string& name) const
    {
        // An override for the exact part wins over the default for its extension. This is asked
        // for resources and the thumbnail only; pages and tickets get a fixed type, so a missing
        // entry for them goes unnoticed.
        auto overridden = m_overrides.find(PartKey(name));
        if (overridden != m_overrides.end()) return overridden->second;
        auto byExtension = m_defaults.find(ExtensionOf(name));
        if (byExtension != m_defaults.end()) return byExtension->second;
        Fail("part \"" + name + "\" has no content type");
    }

    // The relationships of a part ("/" for the package); none when it has no
    // relationships part.
    std::vector<Relationship> RelationshipsOf(const std::string& source)
    {
        std::vector<Relationship> relationships;
        std::string relsName = RelationshipsPartOf(source);
        const Item* item = Find(relsName);
        if (!item) return relationships;
        std::unique_ptr<XmlDocument> document = LoadXml(*item);
        xmlNodePtr root = document->Root();
        if (LocalName(root) != "Relationships" || NamespaceOf(root) != kRelationshipsNamespace)
            Fail("part \"" + item->name + "\" is not a relationships part");
        for (xmlNodePtr node : ChildElements(root)) {
            if (LocalName(node) != "Relationship") continue;
            Relationship relationship;
            std::string target, mode;
            Attribute(node, "Id", &relationship.id);
            Attribute(node, "Type", &relationship.type);
            // A target is required of each relationship, whatever its type. A missing Id or Type
            // just leaves the string empty, and an empty type is not structural.
            if (!Attribute(node, "Target", &target)) Fail("part \"" + item->name + "\" has a relationship without target");
            bool external = Attribute(node, "TargetMode", &mode) && mode == "External";
            bool structural = IsStructural(relationship.type);
            // External targets such as web links are common and not needed for printing, so they
            // are dropped; an external target for something the job needs fails below.
            if (external && !structural) continue;
            std::string why;
            // References are resolved against the folder of the source part. The package itself
            // has no file name, so "/_" stands in as a name in the root folder: "Documents/a.fdoc"
            // then gives "/Documents/a.fdoc".
            bool resolved = !external && ResolveReference(source == "/" ? "/_" : source, target, &relationship.target, &why);
            // An unresolved target of a type not needed here is skipped, unless it points outside
            // the package. The comparison is with the text ResolveReference gives, so rewording it
            // there would turn this failure into a skip.
            if (!resolved && !structural && why != "points outside the package") continue;
            if (!resolved)
                Fail("relationship \"" + relationship.id + "\" in \"" + item->name + "\" to \"" + target + "\" " +
                     (external ? std::string("points outside the package") : why));
            relationships.push_back(relationship);
        }
        return relationships;
    }

    // Tells which relationships the job cannot do without. Names of both flavours are tested,
    // because the package's flavour is set only after the root relationships have been read.
    static bool IsStructural(const std::string& type)
    {
        for (const char* name : {"fixedrepresentation", "required-resource", "printticket"})
            if (type == RelationshipType(XpsFlavour::Microsoft, name) || type == RelationshipType(XpsFlavour::Open, name))
                return true;
        return type == kThumbnailRelationship;
    }

    // Accepts either flavour whatever the package's own is, so a package that mixes the two still
    // reads.
    bool IsType(const Relationship& relationship, const char* name) const
    {
        return relationship.type == RelationshipType(XpsFlavour::Microsoft, name) ||
               relationship.type == RelationshipType(XpsFlavour::Open, name);
    }

    const Item& Require(const std::string& name, const char* what, const std::string& referrer) const
    {
        const Item* item = Find(name);
        if (!item) Fail(std::string("missing ") + what + " part \"" + name + "\" (referenced by \"" + referrer + "\")");
        return *item;
    }

    // The root element may be in the namespace of either flavour; it is not compared with
    // m_package.flavour.
    std::unique_ptr<XmlDocument> LoadMarkup(const Item& item, const char* rootName)
    {
        std::unique_ptr<XmlDocument> document = LoadXml(item);
        xmlNodePtr root = document->Root();
        std::string ns = NamespaceOf(root);
        if (LocalName(root) != rootName ||
            (ns != MarkupNamespace(XpsFlavour::Microsoft) && ns != MarkupNamespace(XpsFlavour::Open)))
            Fail("part \"" + item.name + "\" is not a " + rootName);
        return document;
    }

    // The resolved Source attributes of the children named childName.
    std::vector<std::string> Sources(const Item& item, const char* rootName, const char* childName)
    {
        // Keeps the order of the markup, which becomes the order of documents and pages, and keeps
        // repeats, which the callers refuse. A source is relative to the part that names it:
        // "Pages/1.fpage" in "/Documents/1/a.fdoc" gives "/Documents/1/Pages/1.fpage".
        std::unique_ptr<XmlDocument> document = LoadMarkup(item, rootName);
        std::vector<std::string> sources;
        for (xmlNodePtr node : ChildElements(document->Root())) {
            if (LocalName(node) != childName) continue;
            std::string source, resolved, why;
            if (!Attribute(node, "Source", &source)) Fail("part \"" + item.name + "\" has a " + childName + " without Source");
            if (!ResolveReference(item.name, source, &resolved, &why))
                Fail("part \"" + item.name + "\" refers to \"" + source + "\", which " + why);
            sources.push_back(resolved);
        }
        return sources;
    }

    void ReadStructure()
    {
        std::string sequenceName;
        CComPtr<IPartThumbnail> thumbnail;
        for (const Relationship& relationship : RelationshipsOf("/")) {
            // The first relationship to a sequence wins and sets the flavour that later parts are
            // created with. Further ones are ignored.
            if (IsType(relationship, "fixedrepresentation") && sequenceName.empty()) {
                sequenceName = relationship.target;
                m_package.flavour = relationship.type == RelationshipType(XpsFlavour::Open, "fixedrepresentation")
                                        ? XpsFlavour::Open
                                        : XpsFlavour::Microsoft;
            } else if (relationship.type == kThumbnailRelationship && !thumbnail) {
                thumbnail.Attach(LoadThumbnail(relationship.target));
            } else if (relationship.type == kCorePropertiesRelationship && m_package.title.empty()) {
                // While the title is still empty, a further core-properties relationship gets its
                // turn.
                m_package.title = Title(relationship.target);
            }
        }
        // Checked after the loop, since the relationships may come in any order.
        if (sequenceName.empty()) Fail("has no start part (no fixed-document sequence relationship in /_rels/.rels)");
        CComPtr<IXpsDocument> document;
        // Attach takes over the pointer without adding a reference, here and at the other Create
        // calls.
        document.Attach(parts::CreateXpsDocument(m_package.flavour));
        if (thumbnail) document->SetThumbnail(thumbnail);
        m_package.parts.emplace_back(document.p);
        const Item& sequenceItem = Require(sequenceName, "fixed-document sequence", "/_rels/.rels");
        CComPtr<IFixedDocumentSequence> sequence;
        sequence.Attach(parts::CreateDocumentSequence(Widen(sequenceItem.name), m_package.flavour));
        SetTicket(sequence.p, sequenceItem.name);
        m_package.parts.emplace_back(sequence.p);
        std::set<std::string> seen;
        // The set goes by PartKey, so two spellings with one key count as the same document.
        for (const std::string& documentName : Sources(sequenceItem, "FixedDocumentSequence", "DocumentReference")) {
            if (!seen.insert(PartKey(documentName)).second)
                Fail("fixed document \"" + documentName + "\" is referenced more than once");
            ReadDocument(Require(documentName, "fixed document", sequenceItem.name));
        }
    }

    void ReadDocument(const Item& item)
    {
        CComPtr<IFixedDocument> document;
        document.Attach(parts::CreateFixedDocument(Widen(item.name), m_package.flavour));
        SetTicket(document.p, item.name);
        // Added before the pages are read, so that the list has each document ahead of its pages.
        m_package.parts.emplace_back(document.p);
        ++m_package.documentCount;
        m_package.documents.push_back(DocumentEntry{item.name, 0});
        for (const std::string& pageName : Sources(item, "FixedDocument", "PageContent")) {
            // m_pages lasts for the whole package, so a page may not appear twice in one document
            // nor in two different ones.
            if (!m_pages.insert(PartKey(pageName)).second)
                Fail("fixed page \"" + pageName + "\" is referenced more than once");
            ReadPage(Require(pageName, "page", item.name));
            // The last entry is still this document, as ReadPage adds none to the list.
            ++m_package.documents.back().pages;
        }
    }

    // The dc:title of the core properties; a part that cannot be read gives
    // no title rather than failing the job.
    std::string Title(const std::string& name)
    {
        const Item* item = Find(name);
        if (!item) return std::string();
        try {
            std::unique_ptr<XmlDocument> document = LoadXml(*item);
            for (xmlNodePtr node : ChildElements(document->Root())) {
                if (LocalName(node) != "title" || NamespaceOf(node) != kDublinCoreNamespace) continue;
                // libxml2 hands over a copy that has to be given back with xmlFree, so the text is
                // moved into a string first.
                xmlChar* text = xmlNodeGetContent(node);
                std::string title = text ? reinterpret_cast<const char*>(text) : "";
                xmlFree(text);
                return title;
            }
        } catch (const PackageError&) {
        }
        return std::string();
    }

    // Creates the page with its markup, first ticket and resources, and adds it to the list when
    // these are set. The page total is counted here, the pages of each document in ReadDocument.
    void ReadPage(const Item& item)
    {
        CComPtr<IUnknown> created;
        created.Attach(parts::CreateContentPart(parts::PartKind::Page, Widen(item.name), parts::contenttype::kFixedPage,
                                                m_package.flavour, Load(item, m_options.limits.maxPartBytes)));
        CComPtr<IFixedPage> page;
        created->QueryInterface(IID_IFixedPage, reinterpret_cast<void**>(&page));
        bool hasTicket = false;
        for (const Relationship& relationship : RelationshipsOf(item.name)) {
            if (IsType(relationship, "printticket")) {
                // The first ticket counts. Later ones are not even loaded.
                if (!hasTicket) page->SetPrintTicket(Ticket(relationship.target, item.name));
                hasTicket = true;
            } else if (IsType(relationship, "required-resource")) {
                page->SetPagePart(Resource(relationship.target, item.name));
            }
        }
        m_package.parts.emplace_back(page.p);
        ++m_package.pageCount;
    }

    // A template because the sequence and the document are separate types that both take
    // SetPrintTicket. It stops at the first ticket, but RelationshipsOf has by then checked all
    // relationships of the part.
    template <class T>
    void SetTicket(T* part, const std::string& name)
    {
        for (const Relationship& relationship : RelationshipsOf(name)) {
            if (IsType(relationship, "printticket")) {
                part->SetPrintTicket(Ticket(relationship.target, name));
                return;
            }
        }
    }

    IPartPrintTicket* Ticket(const std::string& name, const std::string& referrer)
    {
        // Tickets and resources share this cache, so a part that many pages refer to is unpacked
        // and counted once and they all get the same object.
        CComPtr<IUnknown>& cached = m_shared[PartKey(name)];
        if (!cached) {
            const Item& item = Require(name, "PrintTicket", referrer);
            cached.Attach(parts::CreateContentPart(parts::PartKind::PrintTicket, Widen(item.name),
                                                   parts::contenttype::kPrintTicket, m_package.flavour,
                                                   Load(item, m_options.limits.maxXmlBytes)));
        }
        CComPtr<IPartPrintTicket> ticket;
        // Fails when the name was first loaded as a resource, whose object does not offer the
        // ticket interface.
        if (FAILED(cached->QueryInterface(IID_IPartPrintTicket, reinterpret_cast<void**>(&ticket))))
            Fail("part \"" + name + "\" is used both as a PrintTicket and as a resource");
        // The local pointer gives up its reference on return; this list holds one, so the raw
        // pointer handed back stays valid while the Reader lives. The caller does not own it.
        m_tickets.push_back(ticket);
        return ticket;
    }

    // Returns a pointer borrowed from m_shared. The content type picks the kind of part to create,
    // so a resource without one fails.
    IUnknown* Resource(const std::string& name, const std::string& referrer)
    {
        CComPtr<IUnknown>& cached = m_shared[PartKey(name)];
        if (!cached) {
            const Item& item = Require(name, "resource", referrer);
            std::string contentType = ContentTypeOf(item.name);
            cached.Attach(parts::CreateContentPart(parts::ResourceKindOf(contentType), Widen(item.name), contentType,
                                                   m_package.flavour, Load(item, m_options.limits.maxPartBytes)));
        }
        return cached;
    }

    // Unlike Ticket and Resource, this returns a reference the caller owns, which ReadStructure
    // takes with Attach. It is null when the object lacks the interface, and the document then
    // gets no thumbnail.
    IPartThumbnail* LoadThumbnail(const std::string& name)
    {
        const Item& item = Require(name, "thumbnail", "/_rels/.rels");
        CComPtr<IUnknown> created;
        created.Attach(parts::CreateContentPart(parts::PartKind::Thumbnail, Widen(item.name), ContentTypeOf(item.name),
                                                m_package.flavour, Load(item, m_options.limits.maxPartBytes)));
        IPartThumbnail* thumbnail = nullptr;
        created->QueryInterface(IID_IPartThumbnail, reinterpret_cast<void**>(&thumbnail));
        return thumbnail;
    }

    Bytes m_bytes;
    std::string m_source;
    ReadOptions m_options;
    zip_t* m_archive = nullptr;
    std::map<std::string, Item> m_items;
    std::map<std::string, std::string> m_defaults;
    std::map<std::string, std::string> m_overrides;
    std::map<std::string, CComPtr<IUnknown>> m_shared;
    std::vector<CComPtr<IPartPrintTicket>> m_tickets;
    std::set<std::string> m_pages;
    // Bytes unpacked so far by all loads together, held against maxTotalBytes.
    size_t m_total = 0;
    Package m_package;
};

}  // namespace

Package ReadPackage(const parts::Bytes& bytes, const std::string& sourceName, const ReadOptions& options)
{
    // Tested before a Reader exists, because Open dereferences the pointer at once.
    if (!bytes) throw PackageError(sourceName + ": no data");
    Reader reader(bytes, sourceName, options);
    return reader.Read();
}

}  // namespace package
}  // namespace host
