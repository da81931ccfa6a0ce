// One page as a small XPS package, written with libzip into memory.
#include "PagePackage.h"

#include <platform/XmlText.h>
#include <zip.h>

#include <set>
#include <string>

namespace platform {
namespace xps {

namespace {

// Names of the two generated parts that lead to the page. A reader goes from the root relationship
// to the sequence, from there to the document and then to the page, so the references and the
// stored names share these constants.
const char kSequenceName[] = "/_page_/Sequence.fdseq";
const char kDocumentName[] = "/_page_/Document.fdoc";

// Lists the type of each part by name, since the extensions of page and resources are the caller's
// choice; only "rels" has a default.
std::string ContentTypes(const PageContent& page)
{
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>";
    // Names are escaped because a valid part name may still contain an ampersand, which would
    // break the XML.
    auto add = [&xml](const std::string& name, const std::string& type) {
        xml += "<Override PartName=\"" + EscapeXml(name) + "\" ContentType=\"" + EscapeXml(type) + "\"/>";
    };
    add(kSequenceName, "application/vnd.ms-package.xps-fixeddocumentsequence+xml");
    add(kDocumentName, "application/vnd.ms-package.xps-fixeddocument+xml");
    add(page.name, "application/vnd.ms-package.xps-fixedpage+xml");
    for (const ResourcePart& part : page.resources) add(part.name, part.contentType);
    return xml + "</Types>";
}

std::string RootRelationships()
{
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                       "<Relationship Id=\"R0\" "
                       "Type=\"http://schemas.microsoft.com/xps/2005/06/fixedrepresentation\" Target=\"") +
           kSequenceName + "\"/></Relationships>";
}

std::string Sequence()
{
    return std::string("<FixedDocumentSequence xmlns=\"http://schemas.microsoft.com/xps/2005/06\">"
                       "<DocumentReference Source=\"") +
           kDocumentName + "\"/></FixedDocumentSequence>";
}

std::string Document(const PageContent& page)
{
    return "<FixedDocument xmlns=\"http://schemas.microsoft.com/xps/2005/06\"><PageContent Source=\"" +
           EscapeXml(page.name) + "\"/></FixedDocument>";
}

// Collects entries and writes them in Finish. If the constructor fails, m_pArchive stays null, Add
// returns false and Finish returns no bytes, so callers need no separate check.
class ZipWriter {
public:
    ZipWriter()
    {
        zip_error_t error;
        zip_error_init(&error);
        m_pSource = zip_source_buffer_create(nullptr, 0, 0, &error);
        if (m_pSource) {
            // The archive takes over one reference and drops it when closed; this second one keeps
            // the buffer alive for Finish to read.
            zip_source_keep(m_pSource);
            m_pArchive = zip_open_from_source(m_pSource, ZIP_TRUNCATE, &error);
        }
        zip_error_fini(&error);
    }
    ~ZipWriter()
    {
        // Still set only when Finish was not reached or zip_close failed; the entries are then
        // dropped unwritten.
        if (m_pArchive) zip_discard(m_pArchive);
        if (m_pSource) zip_source_free(m_pSource);
    }
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    // Adds a part (name with its leading slash); the data must outlive Finish.
    bool Add(const std::string& name, const void* data, size_t size)
    {
        // The set refuses a second entry with exactly the same name. Two characters are the least
        // that leaves a name once the slash is removed.
        if (!m_pArchive || name.size() < 2 || !m_names.insert(name).second) return false;
        // The final 0 tells libzip neither to copy nor to free the data, which it reads only in
        // zip_close. An empty vector may give a null pointer, hence the "" for size 0.
        zip_source_t* source = zip_source_buffer(m_pArchive, size ? data : "", size, 0);
        if (!source) return false;
        // ZIP entry names have no leading slash, so "/_rels/.rels" is stored as "_rels/.rels".
        zip_int64_t index = zip_file_add(m_pArchive, name.c_str() + 1, source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // The archive owns the source only after a successful add.
            zip_source_free(source);
            return false;
        }
        return zip_set_file_compression(m_pArchive, zip_uint64_t(index), ZIP_CM_STORE, 0) == 0;
    }
    bool Has(const std::string& name) const { return m_names.count(name) != 0; }
    bool Add(const std::string& name, const std::string& text) { return Add(name, text.data(), text.size()); }

    // Works once, after the last Add: success clears m_pArchive, and a second call returns
    // nothing. An empty result means failure.
    std::vector<unsigned char> Finish()
    {
        std::vector<unsigned char> bytes;
        if (!m_pArchive) return bytes;
        if (zip_close(m_pArchive) != 0) return bytes;
        // zip_close has freed the archive, so the destructor must not discard it. After a failed
        // close it is still valid and stays set.
        m_pArchive = nullptr;
        zip_stat_t stat;
        if (zip_source_stat(m_pSource, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)) return bytes;
        if (zip_source_open(m_pSource) != 0) return bytes;
        bytes.resize(size_t(stat.size));
        zip_int64_t got = zip_source_read(m_pSource, bytes.data(), bytes.size());
        zip_source_close(m_pSource);
        if (got != zip_int64_t(bytes.size())) bytes.clear();
        return bytes;
    }

private:
    zip_source_t* m_pSource = nullptr;
    zip_t* m_pArchive = nullptr;
    std::set<std::string> m_names;
};

}  // namespace

// The generated texts are locals declared before the writer, so they outlive it, and page must
// stay unchanged during the call. The first failed Add stops the rest, and the result is then
// empty.
std::vector<unsigned char> BuildPagePackage(const PageContent& page)
{
    const std::string types = ContentTypes(page);
    const std::string relationships = RootRelationships();
    const std::string sequence = Sequence();
    const std::string document = Document(page);
    ZipWriter writer;
    bool ok = writer.Add("/[Content_Types].xml", types) && writer.Add("/_rels/.rels", relationships) &&
              writer.Add(kSequenceName, sequence) && writer.Add(kDocumentName, document) &&
              writer.Add(page.name, page.markup.data(), page.markup.size());
    for (const ResourcePart& part : page.resources) {
        // A name already stored (the same resource twice) is stored once.
        if (ok && !writer.Has(part.name)) ok = writer.Add(part.name, part.data.data(), part.data.size());
    }
    if (!ok) return {};
    return writer.Finish();
}

}  // namespace xps
}  // namespace platform
