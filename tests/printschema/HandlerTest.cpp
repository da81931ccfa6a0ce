/*
 * Checks the handler that stands between feature objects and the ticket's XML: it finds the
 * namespace prefixes on the root, builds queries with them, reads values, and creates or removes
 * elements. Constructors and GetPrefix report errors by throwing, so the tests wrap them in
 * HresultOf; the other methods return an HRESULT directly. The private prefix is static state
 * shared by the handlers, unlike the prefixes found on each document's root, so the order of
 * setting it and constructing a handler matters. Results are judged by return codes, node counts
 * and the saved text.
 */
#include "TestSupport.h"
#include "Tickets.h"

#include "base/xps/printschema/MediaSizeData.h"
#include "base/xps/printschema/OrientationData.h"
#include "base/xps/printschema/PrintTicketQueryBuilder.h"

#include <cwchar>

using base::xps::printschema::PrintCapabilitiesHandler;
using base::xps::printschema::PrintSchemaHandler;
using base::xps::printschema::PrintTicketHandler;
using base::xps::printschema::PrintTicketQueryBuilder;
using base::xps::printschema::SchemaNamespace;
using namespace testsupport;

namespace {
// The literal exceeds the signed 32-bit range, so the cast makes it a negative HRESULT, which
// FAILED recognises as an error.
const HRESULT NotFound = HRESULT(0x80070490);
}

class HandlerTest : public PrintSchemaTest {};

TEST_F(HandlerTest, PrefixStoreCompletesAndKeepsConfiguredPrefix)
{
    // This must come before the first handler is constructed, because construction fills in the
    // empty prefix as a side effect.
    EXPECT_EQ(PrintSchemaHandler::GetPrivatePrefix().Length(), 0u);
    auto ticket = Load(tickets::JobTicket);
    PrintTicketHandler handler(ticket);
    EXPECT_EQ(Text(PrintSchemaHandler::GetPrivatePrefix()), L"ns0000:");
    EXPECT_EQ(Text(PrintSchemaHandler::GetFixedPrivatePrefix()), L"ns0000:");

    // The prefix is set without a colon, and the next handler reports it completed as "abc:". The
    // fixed private prefix is separate and stays "ns0000:".
    PrintSchemaHandler::SetPrivatePrefix(CComBSTR(L"abc"));
    PrintTicketHandler again(ticket);
    EXPECT_EQ(again.GetPrefix(SchemaNamespace::Private), L"abc:");
    EXPECT_EQ(again.GetPrefix(SchemaNamespace::FixedPrivate), L"ns0000:");
    // 4 is not a valid namespace index and is rejected, not answered with an empty prefix.
    EXPECT_EQ(HresultOf([&] { again.GetPrefix(4); }), E_INVALIDARG);
}

TEST_F(HandlerTest, PrefixesAreDiscoveredOnTheRoot)
{
    auto usual = Load(tickets::PageTicket);
    auto other = Load(tickets::OtherPrefixPageTicket);
    // Both tickets use the same namespaces under different prefixes. The handler goes by the
    // namespace URI, so psk in one and k in the other are equivalent.
    PrintTicketHandler a(usual), b(other);
    EXPECT_EQ(a.GetPrefix(SchemaNamespace::Psk), L"psk:");
    EXPECT_EQ(b.GetPrefix(SchemaNamespace::Psk), L"k:");
    EXPECT_EQ(b.GetPrefix(SchemaNamespace::Psf), L"f:");

    std::wstring option;
    // Callers pass local names and a namespace index; the handler supplies "k:" for the query and
    // returns the option without it.
    ASSERT_EQ(b.GetOptionName(L"JobInputBin", &option, SchemaNamespace::Psk, SchemaNamespace::Psk), S_OK);
    EXPECT_EQ(option, L"Manual");
    // The private namespace declared under bx is searched with the configured ns0000: text.
    EXPECT_EQ(b.GetOptionName(L"JobCompress", &option, SchemaNamespace::Private, SchemaNamespace::Private), NotFound);
}

TEST_F(HandlerTest, ConstructionRefusesRootsWithoutFrameworkPrefix)
{
    const wchar_t* noPsf = L"<PrintTicket xmlns:psk=\"" PSK_URI L"\"/>";
    // Here the framework namespace is bound twice, as the default and as psf, while the root
    // element itself has no prefix. That is refused just like a missing declaration.
    const wchar_t* defaultPsf = L"<PrintTicket xmlns=\"" PSF_URI L"\" xmlns:psf=\"" PSF_URI L"\"/>";
    const wchar_t* noPsk = L"<psf:PrintTicket xmlns:psf=\"" PSF_URI L"\"><psf:Feature name=\"a\"/></psf:PrintTicket>";
    auto a = Load(noPsf), b = Load(defaultPsf), c = Load(noPsk);
    EXPECT_EQ(HresultOf([&] { PrintTicketHandler handler(a); }), E_FAIL);
    EXPECT_EQ(HresultOf([&] { PrintTicketHandler handler(b); }), E_FAIL);
    // A null document has its own code, E_PENDING, so it can be told from a document with an
    // unusable root.
    EXPECT_EQ(HresultOf([&] { PrintTicketHandler handler(nullptr); }), E_PENDING);
    // A root without the keywords prefix is read as a ticket that names none of its keywords.
    PrintTicketHandler handler(c);
    std::wstring option;
    // The lookup runs inside HresultOf so that a thrown error would be noticed: the absent prefix
    // must lead to a returned NotFound and nothing thrown.
    EXPECT_EQ(HresultOf([&] { EXPECT_EQ(handler.GetOptionName(L"a", &option, 0, 0), NotFound); }), S_OK);
    // A capabilities document is not a ticket: its root is not found.
    auto ticket = Load(tickets::PageTicket);
    EXPECT_EQ(HresultOf([&] { PrintCapabilitiesHandler capabilities(ticket); }), E_FAIL);
}

TEST_F(HandlerTest, StripKnownPrefixes)
{
    auto ticket = Load(tickets::JobTicket);
    PrintTicketHandler handler(ticket);
    // The last pair shows that a known prefix is cut out wherever it stands, not just at the
    // start: "Apsk:B" becomes "AB". A name without a prefix passes unchanged.
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"psk:FitApplicationMediaSizeToPageMediaSize", L"FitApplicationMediaSizeToPageMediaSize"},
        {L"ns0000:Type1", L"Type1"},
        {L"Bits8", L"Bits8"},
        {L"Apsk:B", L"AB"},
    };
    for (const auto& c : cases) {
        std::wstring name = c.first;
        EXPECT_EQ(handler.StripKnownPrefixes(&name), S_OK);
        EXPECT_EQ(name, c.second);
    }
    std::wstring empty;
    // An empty name is an invalid argument, not a name with nothing to strip.
    EXPECT_EQ(handler.StripKnownPrefixes(&empty), E_INVALIDARG);
}

TEST_F(HandlerTest, QueryFormats)
{
    PrintTicketQueryBuilder builder(L"psf:");
    builder.AddFeature(L"JobCompress", L"ns0000:");
    builder.AddOption(L"ns0000:");
    // The query is a union because an option can be named on the Option element or in a
    // ScoredProperty called OptionName. Each branch repeats the feature condition, since both
    // sides of a union are complete paths.
    EXPECT_EQ(builder.Query(),
              L"//psf:Feature[@name = \"ns0000:JobCompress\"]/psf:Option | //psf:Feature[@name = "
              L"\"ns0000:JobCompress\"]/psf:ScoredProperty[@name = \"ns0000:OptionName\"]/psf:Value");
}

TEST_F(HandlerTest, OptionNames)
{
    // Each feature names its option differently: A has both a name attribute and an OptionName
    // property, B has text inside Option, C has the property alone. For A the Option element wins,
    // so the result is First, not Second. The ns0000 prefix needs no declaration because it occurs
    // only inside attribute values and text.
    const wchar_t* ticketText =
        L"<psf:PrintTicket xmlns:psf=\"" PSF_URI L"\" xmlns:psk=\"" PSK_URI L"\">"
        L"<psf:Feature name=\"psk:A\"><psf:Option name=\"psk:First\"/>"
        L"<psf:ScoredProperty name=\"ns0000:OptionName\"><psf:Value>ns0000:Second</psf:Value></psf:ScoredProperty>"
        L"</psf:Feature>"
        L"<psf:Feature name=\"psk:B\"><psf:Option>ns0000:Type2</psf:Option></psf:Feature>"
        L"<psf:Feature name=\"psk:C\"><psf:ScoredProperty name=\"ns0000:OptionName\"><psf:Value>ns0000:Third</psf:Value>"
        L"</psf:ScoredProperty></psf:Feature></psf:PrintTicket>";
    auto ticket = Load(ticketText);
    PrintTicketHandler handler(ticket);
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {{L"A", L"First"}, {L"B", L"Type2"}, {L"C", L"Third"}};
    for (const auto& c : cases) {
        std::wstring name;
        // The option namespace passed is the private one, yet "psk:First" also comes back without
        // its prefix.
        EXPECT_EQ(handler.GetOptionName(c.first, &name, SchemaNamespace::Psk, SchemaNamespace::Private), S_OK);
        EXPECT_EQ(name, c.second);
    }
    std::wstring name;
    EXPECT_EQ(handler.GetOptionName(L"D", &name, 0, 0), NotFound);
}

TEST_F(HandlerTest, PropertyAndParameterValues)
{
    auto job = Load(tickets::JobTicket);
    PrintTicketHandler jobHandler(job);
    int value = -1;
    EXPECT_EQ(jobHandler.GetPropertyInteger(L"JobCompress", L"Threshold", &value, 2, 2), S_OK);
    EXPECT_EQ(value, 12);
    // Two failures are kept apart: E_INVALIDARG for this property and NotFound for a name the
    // feature does not contain.
    EXPECT_EQ(jobHandler.GetPropertyInteger(L"JobCompress", L"AlignementBytes", &value, 2, 2), E_INVALIDARG);
    EXPECT_EQ(jobHandler.GetPropertyInteger(L"JobCompress", L"Missing", &value, 2, 2), NotFound);
    // A ParameterInit is found by its own name, so no feature is passed.
    EXPECT_EQ(jobHandler.GetParameterInitInteger(L"JobCopiesAllDocuments", &value), S_OK);
    EXPECT_EQ(value, 3);

    auto page = Load(tickets::PageTicket);
    PrintTicketHandler pageHandler(page);
    EXPECT_EQ(pageHandler.GetScoredPropertyInteger(L"PageScaling", L"ScaleWidth", &value, 0), S_OK);
    EXPECT_EQ(value, 150);
    EXPECT_EQ(pageHandler.GetScoredPropertyInteger(L"PageMediaSize", L"MediaSizeHeight", &value, 0), S_OK);
    EXPECT_EQ(value, 297000);
}

// A removed feature takes the ParameterInits it referred to along; those that
// no feature refers to are settings of their own (copy counts) and stay.
TEST_F(HandlerTest, RemoveFeatureDropsOnlyTheParameterInitsItReferredTo)
{
    auto page = Load(tickets::PageTicket);
    PrintTicketHandler handler(page);
    // S_FALSE is the expected result of a removal. It is a success code, so callers must not
    // compare with S_OK.
    EXPECT_EQ(handler.RemoveFeature(L"PageMediaSize", 0), S_FALSE);
    // PageMediaSize refers to no ParameterInit, so all three remain. PageScaling then takes its
    // two along, leaving psk:Unused.
    EXPECT_EQ(Count(page, L"//psf:ParameterInit"), 3);
    EXPECT_EQ(handler.RemoveFeature(L"PageScaling", 0), S_FALSE);
    EXPECT_EQ(Count(page, L"//psf:ParameterInit"), 1);
    EXPECT_EQ(Count(page, L"//psf:ParameterInit[@name='psk:Unused']"), 1);
    EXPECT_EQ(Count(page, L"//psf:Feature"), 1);
}

// Every occurrence of a repeated feature goes at once; a ParameterInit that
// a copy referred to goes with them, one that another feature still names
// stays.
TEST_F(HandlerTest, RemoveFeatureRemovesEveryOccurrence)
{
    std::wstring text = tickets::PageTicket;
    // Cuts the PageScaling block out of the ticket text, up to the start of PageInputBin, which
    // follows it. The leading spaces are part of the search, so the ticket's indentation and
    // feature order must stay as they are.
    const std::wstring scaling = text.substr(text.find(L"  <psf:Feature name=\"psk:PageScaling\">"),
                                             text.find(L"  <psf:Feature name=\"psk:PageInputBin\">") -
                                                 text.find(L"  <psf:Feature name=\"psk:PageScaling\">"));
    // This feature refers to the height parameter but not the width, so after the removal just the
    // height may survive.
    const std::wstring keeper = L"  <psf:Feature name=\"psk:PageOther\"><psf:Option><psf:ScoredProperty name=\"psk:X\">"
                                L"<psf:ParameterRef name=\"psk:PageScalingScaleHeight\"/></psf:ScoredProperty>"
                                L"</psf:Option></psf:Feature>\n";
    std::wstring copies;
    for (int i = 0; i < 500; ++i) copies += scaling;
    // The copies replace the original block, giving 500 features and not 501. The count asserted
    // next confirms this setup before the removal is tried.
    text.replace(text.find(scaling), scaling.size(), copies + keeper);
    auto ticket = Load(text.c_str());
    ASSERT_EQ(Count(ticket, L"//psf:Feature[@name='psk:PageScaling']"), 500);
    PrintTicketHandler handler(ticket);
    EXPECT_EQ(handler.RemoveFeature(L"PageScaling", 0), S_FALSE);
    EXPECT_EQ(Count(ticket, L"//psf:Feature[@name='psk:PageScaling']"), 0);
    EXPECT_EQ(Count(ticket, L"//psf:ParameterInit[@name='psk:PageScalingScaleWidth']"), 0);
    EXPECT_EQ(Count(ticket, L"//psf:ParameterInit[@name='psk:PageScalingScaleHeight']"), 1);
    EXPECT_EQ(Count(ticket, L"//psf:ParameterInit[@name='psk:Unused']"), 1);
    // PageMediaSize, PageInputBin and the added PageOther are left.
    EXPECT_EQ(Count(ticket, L"//psf:Feature"), 3);
}

TEST_F(HandlerTest, CreatedElementsUseTheDocumentPrefixes)
{
    auto ticket = Load(tickets::OtherPrefixPageTicket);
    PrintTicketHandler handler(ticket);
    CComPtr<IXMLDOMElement> feature, option, property;
    // The new feature and option are not yet part of the ticket. The property is hung under the
    // option first, and AppendToRoot then attaches the finished tree.
    ASSERT_EQ(handler.CreateFeatureOption(L"PageOrientation", L"Landscape", 0, 0, &feature, &option), S_OK);
    ASSERT_EQ(handler.CreateTypedProperty(L"Threshold", L"integer", L"8", &property, 2), S_OK);
    CComPtr<IXMLDOMNode> appended;
    ASSERT_EQ(option->appendChild(property, &appended), S_OK);
    ASSERT_EQ(handler.AppendToRoot(L"PrintTicket", feature), S_OK);
    std::string saved = Save(ticket);
    // Element, type and keyword prefixes (f, i, s, k) are those of this document, but the private
    // name uses the configured ns0000 even though the root binds that namespace to bx.
    EXPECT_NE(saved.find("<f:Feature name=\"k:PageOrientation\"><f:Option name=\"k:Landscape\"><f:Property "
                         "name=\"ns0000:Threshold\"><f:Value i:type=\"s:integer\">8</f:Value></f:Property></f:Option>"
                         "</f:Feature></f:PrintTicket>"),
              std::string::npos)
        << saved;
    std::wstring name;
    // The same handler finds what it has just written.
    EXPECT_EQ(handler.GetOptionName(L"PageOrientation", &name, 0, 0), S_OK);
    EXPECT_EQ(name, L"Landscape");
}

// A ticket whose root does not bind the keywords namespace (a part's empty
// ticket) is written into as sheetguard does: the prefix of the written names
// is declared on the root, under "psk" unless the root binds that to another
// namespace, and a fresh handler reads the features back by namespace.
TEST_F(HandlerTest, WritingDeclaresTheKeywordsPrefixTheRootLacks)
{
    using namespace base::xps::printschema;
    struct Case {
        const char* label;
        const wchar_t* ticket;
        const wchar_t* prefix;
    };
    // The second case has both psk and psk1 taken by other namespaces, so numbering moves on to
    // psk2. In the third, the declaration on a child does not count: the root still needs its own.
    const Case cases[] = {
        {"no declaration", L"<psf:PrintTicket xmlns:psf=\"" PSF_URI L"\" version=\"1\"/>", L"psk"},
        {"psk bound elsewhere",
         L"<psf:PrintTicket xmlns:psf=\"" PSF_URI L"\" xmlns:psk=\"urn:elsewhere\" xmlns:psk1=\"urn:too\" "
         L"version=\"1\"/>",
         L"psk2"},
        {"declared below the root",
         L"<p:PrintTicket xmlns:p=\"" PSF_URI L"\" version=\"1\"><p:Feature xmlns:psk=\"" PSK_URI
         L"\" name=\"psk:PageOutputColor\"><p:Option name=\"psk:Monochrome\"/></p:Feature></p:PrintTicket>",
         L"psk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto ticket = Load(c.ticket);
        // The saved text is kept to prove that constructing a handler and running a failed lookup
        // leave the document untouched.
        const std::string before = Save(ticket);
        {
            PrintTicketHandler reader(ticket);
            std::wstring option;
            EXPECT_EQ(reader.GetOptionName(L"PageOrientation", &option, 0, 0), NotFound);
        }
        EXPECT_EQ(Save(ticket), before);  // reading declares nothing

        OrientationData orientation(OrientationSchema::PageOrientation, OrientationSchema::Landscape);
        MediaSizeData media(*FindMediaSizeById(MediaSizeSchema::ISOA4));
        // A custom size makes the write carry measurements as well as names, so the later read can
        // check 150000 as the height.
        media.SetSize(100000, 150000);
        ASSERT_EQ(HresultOf([&] {
                      // The first write has to add the declaration; the second then works on a
                      // root that already has it.
                      orientation.WriteTo(ticket, Scope::Page);
                      media.WriteTo(ticket, Scope::Page);
                  }),
                  S_OK);
        const std::string saved = Save(ticket);
        // Narrows the prefix character by character, which is enough because the expected prefixes
        // are plain ASCII.
        const std::string prefix(c.prefix, c.prefix + std::wcslen(c.prefix));
        const std::string declaration = "xmlns:" + prefix + "=\"" +
                                        "http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords\"";
        EXPECT_NE(saved.find(declaration), std::string::npos) << saved;
        EXPECT_LT(saved.find(declaration), saved.find("Feature")) << saved;  // on the root
        EXPECT_NE(saved.find("name=\"" + prefix + ":PageOrientation\""), std::string::npos) << saved;

        // Parsing the saved text again ensures that the new handler depends on nothing but what
        // was written out. The initial Portrait and A4 below differ from the values expected.
        auto reloaded = Load(std::wstring(saved.begin(), saved.end()).c_str());
        PrintTicketHandler reader(reloaded);
        EXPECT_EQ(reader.GetPrefix(SchemaNamespace::Psk), std::wstring(c.prefix) + L":");
        OrientationData readOrientation(OrientationSchema::PageOrientation, OrientationSchema::Portrait);
        readOrientation.ReadFrom(reloaded);
        EXPECT_EQ(readOrientation.GetOptionId(), OrientationSchema::Landscape);
        MediaSizeData readMedia(*FindMediaSizeById(MediaSizeSchema::ISOA4));
        readMedia.ReadFrom(reloaded);
        EXPECT_EQ(readMedia.GetOptionId(), MediaSizeSchema::CustomMediaSize);
        EXPECT_EQ(readMedia.GetHeight(), 150000);
    }
}
