// Merging a delta ticket onto a base: replacement by namespace and name,
// scope filtering and the shape of the written result.
#include "PrintTicketFixture.h"

#include <set>

namespace printticket_test {
namespace {

using MergeTest = PrintTicketTest;

// A base with one setting of every scope prefix (all offered by the driver).
std::string ScopedBase()
{
    // The seven root settings are three Job, two Document and two Page names, spread over Feature,
    // ParameterInit and Property elements, so a scope filter has to work on the name prefix for
    // more than one kind of element.
    return Ticket(IntegerParameter("psk:JobCopiesAllDocuments", 2) +
                  Feature("psk:JobCollateAllDocuments", "psk:Collated") +
                  Feature("psk:DocumentDuplex", "psk:TwoSidedLongEdge") +
                  IntegerParameter("psk:DocumentCopiesAllPages", 3) +
                  Feature("psk:PageOrientation", "psk:Landscape") + IntegerParameter("psk:PageCopies", 4) +
                  "<psf:Property name=\"psk:JobName\"><psf:Value xsi:type=\"xsd:string\">x</psf:Value></psf:Property>");
}

// Collects the name attributes of the root's direct children as written, prefix included. The set
// drops order and duplicates, and a text that does not parse gives an empty set.
std::set<std::string> RootNames(const std::string& text)
{
    XmlQuery query(text);
    auto names = query.Texts("/f:PrintTicket/*/@name");
    return std::set<std::string>(names.begin(), names.end());
}

// One scope and the exact set of root names that must survive it.
struct ScopeCase {
    EPrintTicketScope scope;
    std::set<std::string> names;
};

// Scopes nest: job scope keeps all seven names of the base, document scope drops the three Job
// names and leaves four, page scope leaves the two Page names.
TEST_F(MergeTest, ResultKeepsOnlyTheNamesItsScopeAllows)
{
    const ScopeCase cases[] = {
        {kPTJobScope,
         {"psk:JobCopiesAllDocuments", "psk:JobCollateAllDocuments", "psk:DocumentDuplex", "psk:DocumentCopiesAllPages",
          "psk:PageOrientation", "psk:PageCopies", "psk:JobName"}},
        {kPTDocumentScope, {"psk:DocumentDuplex", "psk:DocumentCopiesAllPages", "psk:PageOrientation", "psk:PageCopies"}},
        {kPTPageScope, {"psk:PageOrientation", "psk:PageCopies"}},
    };
    for (const ScopeCase& c : cases) {
        // A literal nullptr selects the overload taking a string pointer, because a pointer
        // conversion ranks above building a std::string. No delta is merged, so whatever is
        // missing from the result was removed by the scope alone.
        Merged merged = Merge(ScopedBase(), nullptr, c.scope);
        // These checks are non-fatal so that one failing scope does not hide the others; the
        // streamed scope value tells which case failed.
        EXPECT_EQ(merged.hr, S_PT_NO_CONFLICT) << "scope " << c.scope;
        EXPECT_EQ(RootNames(merged.text), c.names) << "scope " << c.scope << "\n" << merged.text;
    }
}

TEST_F(MergeTest, DeltaSettingsOutsideTheScopeAreIgnored)
{
    std::string base = Ticket(Feature("psk:PageOrientation", "psk:Portrait"));
    // At page scope the Job feature in this delta has to vanish, while the Page feature beside it
    // still replaces Portrait with Landscape. The merge reports no conflict for the ignored
    // setting.
    std::string delta = Ticket(Feature("psk:JobCollateAllDocuments", "psk:Uncollated") +
                               Feature("psk:PageOrientation", "psk:Landscape"));
    Merged merged = Merge(base, delta, kPTPageScope);
    ASSERT_EQ(merged.hr, S_PT_NO_CONFLICT) << merged.message;
    EXPECT_EQ(RootNames(merged.text), std::set<std::string>{"psk:PageOrientation"});
    EXPECT_EQ(XmlQuery(merged.text).Text("//f:Feature[@name='psk:PageOrientation']/f:Option/@name"), "psk:Landscape");
}

// A setting is identified by namespace URI plus local name. Here k:PageOrientation in the delta
// equals psk:PageOrientation in the base, while the delta's psk:PageOutputColor is urn:other and
// so must not touch the base's setting of the same spelling.
TEST_F(MergeTest, DeltaReplacesByNamespaceNotByPrefixAndKeepsTheRest)
{
    std::string base = Ticket(Feature("psk:PageOrientation", "psk:Portrait") +
                              Feature("psk:PageOutputColor", "psk:Monochrome") +
                              IntegerParameter("psk:JobCopiesAllDocuments", 2));
    // The delta binds other prefixes to the same namespaces, and binds "psk"
    // to a namespace of its own.
    std::string delta = std::string("<q:PrintTicket version=\"1\" xmlns:q=\"") + kFramework + "\" xmlns:k=\"" +
                        kKeywords + "\" xmlns:psk=\"urn:other\" xmlns:t=\"http://www.w3.org/2001/XMLSchema-instance\"" +
                        " xmlns:s=\"http://www.w3.org/2001/XMLSchema\">" +
                        "<q:Feature name=\"k:PageOrientation\"><q:Option name=\"k:Landscape\"/></q:Feature>" +
                        "<q:ParameterInit name=\"k:JobCopiesAllDocuments\"><q:Value t:type=\"s:integer\">7</q:Value>" +
                        "</q:ParameterInit>" +
                        "<q:Feature name=\"psk:PageOutputColor\"><q:Option name=\"psk:Color\"/></q:Feature>" +
                        "</q:PrintTicket>";
    Merged merged = Merge(base, delta);
    ASSERT_TRUE(SUCCEEDED(merged.hr)) << merged.message;
    XmlQuery query(merged.text);
    // Stops here on a result that does not parse, because the code below builds an XPath context
    // directly on the document.
    ASSERT_TRUE(query.Valid());
    // urn:other:PageOutputColor is not the driver's: it is kept, unvalidated.
    EXPECT_EQ(query.Count("/f:PrintTicket/f:Feature[@name]"), 3u) << merged.text;
    // The result names are resolved against the result's own declarations.
    xmlXPathContext* context = xmlXPathNewContext(query.Doc());
    // A separate context is needed because XmlQuery returns only strings, while UriOfName needs
    // the nodes to look up the declarations in scope.
    xmlXPathRegisterNs(context, BAD_CAST "f", BAD_CAST kFramework);
    xmlXPathObject* features = xmlXPathEvalExpression(BAD_CAST "/f:PrintTicket/f:Feature", context);
    ASSERT_NE(features->nodesetval, nullptr);
    // The checks by index need exactly three nodes: the replaced orientation, the base's untouched
    // output colour, then the delta's urn:other feature added after them.
    ASSERT_EQ(features->nodesetval->nodeNr, 3);
    EXPECT_EQ(XmlQuery::UriOfName(features->nodesetval->nodeTab[0]), kKeywords);
    EXPECT_EQ(XmlQuery::UriOfName(features->nodesetval->nodeTab[1]), kKeywords);
    EXPECT_EQ(XmlQuery::UriOfName(features->nodesetval->nodeTab[2]), "urn:other");
    // The result object and the context are freed by hand; the document they refer to still
    // belongs to query, which is used again below.
    xmlXPathFreeObject(features);
    xmlXPathFreeContext(context);
    std::vector<std::string> options = query.Texts("/f:PrintTicket/f:Feature/f:Option/@name");
    // Guards the indexing below. Only the first two names are compared as text; the namespace of
    // the third feature was already checked through its URI.
    ASSERT_EQ(options.size(), 3u);
    EXPECT_EQ(options[0], "psk:Landscape") << "replaced in place, in the base's order";
    EXPECT_EQ(options[1], "psk:Monochrome");
    // Text gives a value only when exactly one node matches, so "7" proves both that the delta's
    // value won and that the base's 2 was not left beside it.
    EXPECT_EQ(query.Text("/f:PrintTicket/f:ParameterInit/f:Value"), "7");
}

TEST_F(MergeTest, NullDeltaValidatesTheBaseAlone)
{
    Merged merged = Merge(Ticket(Feature("psk:PageOrientation", "psk:Landscape")), nullptr, kPTJobScope);
    EXPECT_EQ(merged.hr, S_PT_NO_CONFLICT);
    EXPECT_TRUE(merged.message.empty());
    EXPECT_EQ(XmlQuery(merged.text).Text("//f:Option/@name"), "psk:Landscape");
}

TEST_F(MergeTest, ResultDeclaresItsNamespacesOnTheRoot)
{
    // The private namespace is declared only on the feature in the delta.
    std::string delta = std::string("<psf:PrintTicket version=\"1\" xmlns:psf=\"") + kFramework + "\">" +
                        "<psf:Feature xmlns:v=\"" + kPrivate + "\" name=\"v:JobCompress\">" +
                        "<psf:Option name=\"v:Type2\"/></psf:Feature></psf:PrintTicket>";
    // The base has an empty root, so the single feature looked at below can only have come from
    // the delta.
    Merged merged = Merge(Ticket(""), delta);
    ASSERT_EQ(merged.hr, S_PT_NO_CONFLICT) << merged.message;
    XmlQuery query(merged.text);
    xmlNode* root = xmlDocGetRootElement(query.Doc());
    std::set<std::string> declared;
    // nsDef lists the declarations written on this very element, not inherited ones, which is what
    // tells a root declaration from one further down.
    for (xmlNs* ns = root->nsDef; ns; ns = ns->next) declared.insert(reinterpret_cast<const char*>(ns->href));
    EXPECT_TRUE(declared.count(kPrivate)) << merged.text;
    EXPECT_TRUE(declared.count(kKeywords));
    xmlNode* feature = xmlFirstElementChild(root);
    ASSERT_NE(feature, nullptr);
    EXPECT_EQ(feature->nsDef, nullptr) << "no declarations below the root";
    EXPECT_EQ(XmlQuery::UriOfName(feature), kPrivate);
    // Cuts the name at its colon, so that a value such as "x:Type2" is compared as ":Type2" and
    // the writer stays free to pick any prefix for the private namespace.
    EXPECT_EQ(query.Text("//f:Feature/f:Option/@name").substr(query.Text("//f:Feature/f:Option/@name").find(':')),
              ":Type2");
}

TEST_F(MergeTest, ResultIsWrittenAtTheStreamPositionAndEndsThere)
{
    CComPtr<IStream> base = MakeStream(Ticket(Feature("psk:PageOrientation", "psk:Portrait")));
    CComPtr<IStream> result = MakeStream("");
    ULONG written = 0;
    // Writing four bytes leaves the stream at position 4, which is where the merge has to start
    // its output without rewinding or overwriting.
    result->Write("HEAD", 4, &written);
    CComBSTR message;
    ASSERT_EQ(PTMergeAndValidatePrintTicket(m_provider, base, nullptr, kPTJobScope, result, &message),
              S_PT_NO_CONFLICT);
    // Content puts the position back after reading, so the Position check below still sees where
    // the merge left the stream.
    std::string text = Content(result);
    EXPECT_EQ(text.substr(0, 4), "HEAD");
    EXPECT_EQ(Position(result), text.size());
    // The text behind the four leading bytes must be a complete document by itself.
    EXPECT_TRUE(XmlQuery(text.substr(4)).Valid());
}

TEST_F(MergeTest, TicketsAreReadFromTheirCurrentPosition)
{
    std::string ticket = Ticket(Feature("psk:PageOrientation", "psk:Landscape"));
    CComPtr<IStream> base = MakeStream("garbage" + ticket);
    LARGE_INTEGER skip{};
    // "garbage" is seven bytes long, so position 7 is the first byte of the XML declaration.
    // Reading from the start of the stream would not give well-formed XML.
    skip.QuadPart = 7;
    base->Seek(skip, STREAM_SEEK_SET, nullptr);
    CComPtr<IStream> result = MakeStream("");
    // The message pointer may be null; the merge then still succeeds and writes its result.
    ASSERT_EQ(PTMergeAndValidatePrintTicket(m_provider, base, nullptr, kPTJobScope, result, nullptr),
              S_PT_NO_CONFLICT);
    EXPECT_EQ(XmlQuery(Content(result)).Text("//f:Option/@name"), "psk:Landscape");
}

TEST_F(MergeTest, UndeclaredPrivatePrefixIsDroppedNotRefused)
{
    // The driver's own default ticket names its private settings with a prefix
    // it never declares; such a base must still merge.
    std::string base = Ticket(Feature("undeclared:JobCompress", "undeclared:Type1") +
                              Feature("psk:PageOrientation", "psk:Portrait"));
    // The prefix occurs only inside attribute values, so the base is still well-formed XML and the
    // unbound name shows up only when it is resolved to a namespace. The setting is then left out,
    // with no conflict reported.
    Merged merged = Merge(base, nullptr, kPTJobScope);
    ASSERT_EQ(merged.hr, S_PT_NO_CONFLICT) << merged.message;
    EXPECT_EQ(RootNames(merged.text), std::set<std::string>{"psk:PageOrientation"});
}

TEST_F(MergeTest, ValuesAndQNameValuesSurviveTheRoundTrip)
{
    // The string value carries escaped markup, so a writer that copied decoded text without
    // escaping it again would break the document or change the value.
    std::string option = "<psf:ScoredProperty name=\"psk:MediaSizeWidth\"><psf:Value xsi:type=\"xsd:integer\">"
                         "210000</psf:Value></psf:ScoredProperty>"
                         "<psf:Property name=\"psk:Note\"><psf:Value xsi:type=\"xsd:string\">a &lt;b&gt; &amp; c"
                         "</psf:Value></psf:Property>";
    std::string delta = Ticket(Feature("psk:PageMediaSize", "psk:ISOA4", option) +
                               "<psf:Property name=\"psk:PageKind\"><psf:Value xsi:type=\"xsd:QName\">ns0000:Thing"
                               "</psf:Value></psf:Property>");
    Merged merged = Merge(Ticket(""), delta);
    ASSERT_EQ(merged.hr, S_PT_NO_CONFLICT) << merged.message;
    XmlQuery query(merged.text);
    EXPECT_EQ(query.Text("//f:ScoredProperty[@name='psk:MediaSizeWidth']/f:Value"), "210000");
    EXPECT_EQ(query.Text("//f:Property[@name='psk:Note']/f:Value"), "a <b> & c");
    // The prefix of a QName value sits in element text, where an XML library does not keep it in
    // step with the declarations. The test therefore reads whatever prefix came out and resolves
    // it instead of expecting ns0000.
    std::string qname = query.Text("//f:Property[@name='psk:PageKind']/f:Value");
    std::string prefix = qname.substr(0, qname.find(':'));
    // The search starts at the root, so the binding has to be declared there. A value without a
    // colon is searched as a whole and ends in the null check below.
    xmlNs* ns = xmlSearchNs(query.Doc(), xmlDocGetRootElement(query.Doc()), BAD_CAST prefix.c_str());
    ASSERT_NE(ns, nullptr) << merged.text;
    EXPECT_STREQ(reinterpret_cast<const char*>(ns->href), kPrivate);
}

// The driver's own tickets carry lists (the optional PJL attributes) as
// properties with several values; they pass in order.
TEST_F(MergeTest, PropertyListsKeepEveryValueInOrder)
{
    std::string list = "<psf:Property name=\"psk:PageNote\"><psf:Value xsi:type=\"xsd:string\">@A=1</psf:Value>"
                       "<psf:Value xsi:type=\"xsd:string\">@B=2</psf:Value>"
                       "<psf:Value xsi:type=\"xsd:string\">@C=3</psf:Value></psf:Property>";
    // The delta sets something else, so the list has to come through from the base as it was.
    Merged merged = Merge(Ticket(list), Ticket(Feature("psk:PageOrientation", "psk:Landscape")));
    ASSERT_EQ(merged.hr, S_PT_NO_CONFLICT) << merged.message;
    XmlQuery query(merged.text);
    // Comparing whole vectors checks the number of values as well as their order.
    EXPECT_EQ(query.Texts("//f:Property[@name='psk:PageNote']/f:Value"),
              (std::vector<std::string>{"@A=1", "@B=2", "@C=3"}));
}

}  // namespace
}  // namespace printticket_test
