// Pipeline pages (the host's part model) turned into object-model pages:
// resources by kind, image and font kinds, part streams, page boxes.
#include "TestSupport.h"

#include "base/exception/HresultError.h"
#include "base/xps/FixedPageParams.h"
#include "base/xps/OMConvertor.h"
#include "host/parts/Parts.h"

#include <gtest/gtest.h>

namespace rastertest {
namespace {

namespace om = base::xps::OMConvertor;

// Reads from the stream's current position, without rewinding, in chunks of at most 4096 bytes. A
// read of zero bytes ends the loop, and so does a failed one, so an error shows up only as a
// string shorter than the caller expects.
std::string ReadStream(IStream* stream)
{
    std::string data;
    char chunk[4096];
    ULONG got = 0;
    while (SUCCEEDED(stream->Read(chunk, sizeof(chunk), &got)) && got > 0) data.append(chunk, got);
    return data;
}

// Fixture for the tests that need the two object factories. Members are destroyed in reverse order
// of declaration, so both factories are released before m_com goes; keep m_com first.
class PageConversionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(CoCreateInstance(CLSID_XpsOMObjectFactory, nullptr, CLSCTX_INPROC_SERVER,
                                   __uuidof(IXpsOMObjectFactory), reinterpret_cast<void**>(&m_factory.p)),
                  S_OK);
        ASSERT_EQ(CoCreateInstance(CLSID_OpcFactory, nullptr, CLSCTX_INPROC_SERVER, __uuidof(IOpcFactory),
                                   reinterpret_cast<void**>(&m_opc.p)),
                  S_OK);
    }
    // The getter is passed as a member pointer, from which the compiler deduces the collection
    // type, so one helper serves fonts, images, colour profiles and dictionaries alike.
    template <class Collection>
    UINT Count(IXpsOMPartResources* resources, HRESULT (STDMETHODCALLTYPE IXpsOMPartResources::*get)(Collection**))
    {
        CComPtr<Collection> collection;
        EXPECT_EQ((resources->*get)(&collection.p), S_OK);
        UINT count = 0;
        EXPECT_EQ(collection->GetCount(&count), S_OK);
        return count;
    }

    ComScope m_com;
    CComPtr<IXpsOMObjectFactory> m_factory;
    CComPtr<IOpcFactory> m_opc;
};

TEST_F(PageConversionTest, ResourcesGoToTheirCollections)
{
    PackageSpec spec = SmallTestPage();
    const std::string& page = spec.pages[0];
    // The dictionary's brush names check.png, so the image is needed while the dictionary is
    // converted as well as being a resource of the page in its own right.
    spec.parts["/Resources/shapes.dict"] =
        "<ResourceDictionary xmlns=\"http://schemas.microsoft.com/xps/2005/06\" "
        "xmlns:x=\"http://schemas.microsoft.com/xps/2005/06/resourcedictionary-key\">"
        "<ImageBrush x:Key=\"check\" ImageSource=\"/Resources/check.png\" Viewbox=\"0,0,4,4\" "
        "ViewboxUnits=\"Absolute\" Viewport=\"0,0,8,8\" ViewportUnits=\"Absolute\"/></ResourceDictionary>";
    // The dictionary comes first, before the image it uses.
    spec.pageResources[page] = {"/Resources/shapes.dict", "/Resources/check.png"};
    std::vector<CComPtr<IFixedPage>> pages = LoadPages(BuildPackage(spec));
    ASSERT_EQ(pages.size(), 1u);

    CComPtr<IXpsOMPartResources> resources;
    // Writing to .p takes over the returned reference without adding one; the smart pointer's
    // destructor gives it back.
    resources.p = om::BuildResources(pages[0], m_factory, m_opc);
    EXPECT_EQ(Count(resources.p, &IXpsOMPartResources::GetFontResources), 0u);
    EXPECT_EQ(Count(resources.p, &IXpsOMPartResources::GetColorProfileResources), 0u);
    EXPECT_EQ(Count(resources.p, &IXpsOMPartResources::GetRemoteDictionaryResources), 1u);
    // One image although two places name it, the page's resource list and the dictionary's brush.
    // This is an ASSERT because GetAt(0) below needs an entry to exist.
    ASSERT_EQ(Count(resources.p, &IXpsOMPartResources::GetImageResources), 1u);

    CComPtr<IXpsOMImageResourceCollection> images;
    ASSERT_EQ(resources->GetImageResources(&images.p), S_OK);
    CComPtr<IXpsOMImageResource> image;
    ASSERT_EQ(images->GetAt(0, &image.p), S_OK);
    XPS_IMAGE_TYPE type;
    ASSERT_EQ(image->GetImageType(&type), S_OK);
    EXPECT_EQ(type, XPS_IMAGE_TYPE_PNG);
    CComPtr<IOpcPartUri> name;
    ASSERT_EQ(image->GetPartName(&name.p), S_OK);
    CComBSTR raw;
    ASSERT_EQ(name->GetRawUri(&raw.m_str), S_OK);
    EXPECT_EQ(std::wstring(raw.m_str), L"/Resources/check.png");
    CComPtr<IStream> data;
    ASSERT_EQ(image->GetStream(&data.p), S_OK);
    // The stream has to deliver the PNG exactly as it was packed, not a re-encoded picture.
    EXPECT_EQ(ReadStream(data), CheckerPng());
}

// A page with no resource parts still gets a resources object whose four getters succeed and
// return collections of size 0, not null pointers.
TEST_F(PageConversionTest, APageWithoutResourcesHasFourEmptyCollections)
{
    PackageSpec spec;
    spec.pages.push_back("/Documents/1/Pages/1.fpage");
    spec.parts[spec.pages[0]] = "<FixedPage xmlns=\"http://schemas.microsoft.com/xps/2005/06\" Width=\"100\" "
                                "Height=\"50\" xml:lang=\"en-US\"><Path Fill=\"#FF000000\" "
                                "Data=\"M 0,0 L 10,0 10,10 Z\"/></FixedPage>";
    std::vector<CComPtr<IFixedPage>> pages = LoadPages(BuildPackage(spec));
    ASSERT_EQ(pages.size(), 1u);
    CComPtr<IXpsOMPartResources> resources;
    resources.p = om::BuildResources(pages[0], m_factory, m_opc);
    EXPECT_EQ(Count(resources.p, &IXpsOMPartResources::GetFontResources), 0u);
    EXPECT_EQ(Count(resources.p, &IXpsOMPartResources::GetImageResources), 0u);
    EXPECT_EQ(Count(resources.p, &IXpsOMPartResources::GetColorProfileResources), 0u);
    EXPECT_EQ(Count(resources.p, &IXpsOMPartResources::GetRemoteDictionaryResources), 0u);

    // Without boxes of its own both boxes are the page.
    base::xps::FixedPageParams params(pages[0]);
    EXPECT_FLOAT_EQ(params.GetPageSize().width, 100.0f);
    EXPECT_FLOAT_EQ(params.GetPageSize().height, 50.0f);
    EXPECT_FLOAT_EQ(params.GetBleedBox().right, 100.0f);
    EXPECT_FLOAT_EQ(params.GetContentBox().bottom, 50.0f);
}

// The markup gives a box as left, top, width, height, while PageBox holds edges. For the bleed
// box, right is -10 + 836 = 826 and bottom is -12.5 + 1081 = 1068.5. Negative origins are kept,
// and the content box shows that blanks after the commas are accepted.
TEST_F(PageConversionTest, PageBoxesAreReadAsEdges)
{
    PackageSpec spec;
    spec.pages.push_back("/Documents/1/Pages/1.fpage");
    spec.parts[spec.pages[0]] =
        "<FixedPage xmlns=\"http://schemas.microsoft.com/xps/2005/06\" Width=\"816\" Height=\"1056\" "
        "BleedBox=\"-10,-12.5,836,1081\" ContentBox=\"20, 30, 700, 900\" xml:lang=\"en-US\"/>";
    std::vector<CComPtr<IFixedPage>> pages = LoadPages(BuildPackage(spec));
    ASSERT_EQ(pages.size(), 1u);
    base::xps::FixedPageParams params(pages[0]);
    const base::xps::PageBox& bleed = params.GetBleedBox();
    EXPECT_FLOAT_EQ(bleed.left, -10.0f);
    EXPECT_FLOAT_EQ(bleed.top, -12.5f);
    EXPECT_FLOAT_EQ(bleed.right, 826.0f);
    EXPECT_FLOAT_EQ(bleed.bottom, 1068.5f);
    const base::xps::PageBox& content = params.GetContentBox();
    EXPECT_FLOAT_EQ(content.left, 20.0f);
    EXPECT_FLOAT_EQ(content.top, 30.0f);
    // 20 + 700 for the right edge, and 30 + 900 for the bottom one below.
    EXPECT_FLOAT_EQ(content.right, 720.0f);
    EXPECT_FLOAT_EQ(content.bottom, 930.0f);
}

// Content types are matched without regard to case, but over their whole length.
TEST(OMConvertorKindsTest, ImageTypes)
{
    struct Case {
        const wchar_t* contentType;
        XPS_IMAGE_TYPE type;
    } cases[] = {
        {L"image/jpeg", XPS_IMAGE_TYPE_JPEG}, {L"image/png", XPS_IMAGE_TYPE_PNG},
        {L"IMAGE/PNG", XPS_IMAGE_TYPE_PNG},   {L"image/tiff", XPS_IMAGE_TYPE_TIFF},
        {L"Image/Vnd.MS-Photo", XPS_IMAGE_TYPE_WDP},
    };
    for (const Case& c : cases) EXPECT_EQ(om::ImageTypeOf(c.contentType), c.type);
    // One character too many, one too few and the empty string are refused like a foreign type,
    // which rules out a prefix comparison.
    for (const wchar_t* other : {L"image/gif", L"image/pngx", L"image/pn", L""}) {
        try {
            om::ImageTypeOf(other);
            // Reached only if the call above returned instead of throwing.
            ADD_FAILURE() << "accepted";
        } catch (const base::exception::HresultError& error) {
            EXPECT_EQ(error.GetHresult(), E_INVALIDARG);
        }
    }
}

TEST(OMConvertorKindsTest, FontEmbedding)
{
    struct Case {
        EXpsFontOptions options;
        // Kept as an int so that a row can say 0, no restriction at all; it is cast to the
        // enumeration at the call.
        int restriction;
        XPS_FONT_EMBEDDING embedding;
    } cases[] = {
        {Font_Normal, 0, XPS_FONT_EMBEDDING_NORMAL},
        {Font_Normal, Xps_Restricted_Font_NoEmbedding, XPS_FONT_EMBEDDING_NORMAL},
        {Font_Obfusticate, 0, XPS_FONT_EMBEDDING_OBFUSCATED},
        {Font_Obfusticate, Xps_Restricted_Font_Editable, XPS_FONT_EMBEDDING_OBFUSCATED},
        {Font_Obfusticate, Xps_Restricted_Font_NoEmbedding, XPS_FONT_EMBEDDING_RESTRICTED},
        {Font_Obfusticate, Xps_Restricted_Font_PreviewPrint, XPS_FONT_EMBEDDING_RESTRICTED},
    };
    for (const Case& c : cases)
        EXPECT_EQ(om::FontEmbeddingOf(c.options, EXpsFontRestriction(c.restriction)), c.embedding)
            << c.options << " " << c.restriction;
}

// Three sizes: an empty part, a single byte, and 200003 bytes, which ReadStream needs at least 49
// reads of 4096 to fetch. The different last three letters make a lost or repeated tail visible.
TEST_F(PageConversionTest, PartStreamsCopyTheWholePart)
{
    struct Case {
        std::string bytes;
    } cases[] = {{""}, {"x"}, {std::string(200000, 'q') + "end"}};
    for (const Case& c : cases) {
        CComPtr<IUnknown> part;
        part.p = host::parts::CreateContentPart(host::parts::PartKind::Image, L"/Resources/a.png", "image/png",
                                                host::parts::XpsFlavour::Microsoft,
                                                std::make_shared<const std::string>(c.bytes));
        CComPtr<IPartBase> base;
        // The part is created as a plain IUnknown; GetPartStream wants its IPartBase interface, so
        // it has to be queried for first.
        ASSERT_EQ(part->QueryInterface(__uuidof(IPartBase), reinterpret_cast<void**>(&base.p)), S_OK);
        CComPtr<IStream> stream;
        stream.p = om::GetPartStream(base);
        EXPECT_EQ(ReadStream(stream), c.bytes);
    }
}

}  // namespace
}  // namespace rastertest
