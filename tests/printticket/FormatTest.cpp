// Malformed and hostile tickets: refused with the right code and a message,
// for the base and for the delta.
#include "PrintTicketFixture.h"

namespace printticket_test {
namespace {

using FormatTest = PrintTicketTest;

// One row of the table that both refusal tests run, once as the base and once as the delta. The
// text should hold a single fault, because messagePart is matched against the one message that
// comes back.
struct BadTicket {
    const char* what;
    std::string text;
    const char* messagePart;  // expected somewhere in the error message
};

std::vector<BadTicket> BadTickets()
{
    // For the rows that write their root element by hand; the others get their declarations from
    // Ticket.
    const std::string ns = std::string(" xmlns:psf=\"") + kFramework + "\" xmlns:psk=\"" + kKeywords + "\"";
    // Some rows depend on lengths. The truncated ticket must be longer than 300 characters, or
    // nothing is cut off. The oversized one puts 4 << 20 = 4194304 characters into a comment, so
    // the markup around them takes it past the limit. In "duplicate by namespace" the prefixes k
    // and psk name the same namespace, so the two names differ as text but not in meaning. The
    // entity row would grow from 10 characters to 100 and then 1000, yet the expected message is
    // about the DOCTYPE itself.
    return {
        {"empty", "", "well-formed"},
        {"not XML", "PrintTicket", "well-formed"},
        {"truncated", Ticket(Feature("psk:PageOrientation", "psk:Portrait")).substr(0, 300), "well-formed"},
        {"wrong root", "<psf:PrintCapabilities version=\"1\"" + ns + "/>", "root"},
        {"root outside the framework", "<PrintTicket version=\"1\"/>", "root"},
        {"no version", "<psf:PrintTicket" + ns + "/>", "version"},
        {"bad version", "<psf:PrintTicket version=\"one\"" + ns + "/>", "version"},
        {"fractional version", "<psf:PrintTicket version=\"1.5\"" + ns + "/>", "version"},
        {"zero version", "<psf:PrintTicket version=\"0.0\"" + ns + "/>", "version"},
        {"feature without name", Ticket("<psf:Feature><psf:Option name=\"psk:A\"/></psf:Feature>"), "name"},
        {"name not qualified", Ticket(Feature("PageOrientation", "psk:Portrait")), "qualified"},
        {"empty prefix", Ticket(Feature(":PageOrientation", "psk:Portrait")), "qualified"},
        {"unknown framework element", Ticket("<psf:Features name=\"psk:A\"/>"), "not allowed"},
        {"element without namespace", Ticket("<Feature name=\"psk:A\"/>"), "not allowed"},
        {"option at the root", Ticket("<psf:Option name=\"psk:A\"/>"), "not allowed"},
        {"text in a feature", Ticket("<psf:Feature name=\"psk:A\">text<psf:Option/></psf:Feature>"), "text"},
        {"markup in a value",
         Ticket("<psf:ParameterInit name=\"psk:JobCopiesAllDocuments\"><psf:Value><b/></psf:Value></psf:ParameterInit>"),
         "markup"},
        {"parameter without value", Ticket("<psf:ParameterInit name=\"psk:JobCopiesAllDocuments\"/>"), "Value"},
        {"scored property without value",
         Ticket(Feature("psk:PageMediaSize", "psk:ISOA4", "<psf:ScoredProperty name=\"psk:MediaSizeWidth\"/>")),
         "ScoredProperty"},
        {"integer that is none", Ticket(IntegerParameter("psk:JobCopiesAllDocuments", 1).replace(
                                     IntegerParameter("psk:JobCopiesAllDocuments", 1).find(">1<"), 3, ">1x<")),
         "integer"},
        {"duplicate feature",
         Ticket(Feature("psk:PageOrientation", "psk:Portrait") + Feature("psk:PageOrientation", "psk:Landscape")),
         "twice"},
        {"duplicate by namespace",
         Ticket(Feature("psk:PageOrientation", "psk:Portrait") + Feature("k:PageOrientation", "psk:Landscape"),
                std::string(" xmlns:k=\"") + kKeywords + "\""),
         "twice"},
        {"undeclared element prefix", "<psf:PrintTicket version=\"1\"/>", "well-formed"},
        {"undeclared attribute prefix",
         Ticket("<psf:ParameterInit name=\"psk:PageCopies\"><psf:Value q:type=\"x\">1</psf:Value></psf:ParameterInit>"),
         "well-formed"},
        {"doctype", "<!DOCTYPE psf:PrintTicket []>" + Ticket(""), "DOCTYPE"},
        {"entity expansion",
         "<!DOCTYPE t [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
         "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]>" +
             Ticket("<psf:Property name=\"psk:X\"><psf:Value>&c;</psf:Value></psf:Property>"),
         "DOCTYPE"},
        {"external entity",
         "<!DOCTYPE t [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>" +
             Ticket("<psf:Property name=\"psk:X\"><psf:Value>&e;</psf:Value></psf:Property>"),
         "DOCTYPE"},
        {"oversized", Ticket("<!--" + std::string(4u << 20, 'x') + "-->"), "bytes, more than the 4194304 bytes accepted"},
    };
}

TEST_F(FormatTest, InvalidBaseIsRefusedWithAMessage)
{
    // The other side is a good ticket, so the error can be put down to the bad one.
    const std::string good = Ticket(Feature("psk:PageOrientation", "psk:Portrait"));
    for (const BadTicket& bad : BadTickets()) {
        Merged merged = Merge(bad.text, good);
        EXPECT_EQ(merged.hr, E_PRINTTICKET_FORMAT) << bad.what;
        // The message has to name the side at fault as well as the fault, since the caller passed
        // two tickets.
        EXPECT_NE(merged.message.find("base"), std::string::npos) << bad.what << ": " << merged.message;
        EXPECT_NE(merged.message.find(bad.messagePart), std::string::npos) << bad.what << ": " << merged.message;
        // A refused merge leaves no partial ticket in the result.
        EXPECT_TRUE(merged.text.empty()) << bad.what;
    }
}

TEST_F(FormatTest, InvalidDeltaIsRefusedWithAMessage)
{
    const std::string good = Ticket(Feature("psk:PageOrientation", "psk:Portrait"));
    for (const BadTicket& bad : BadTickets()) {
        // The same rows with the sides exchanged: the delta has its own error code, and the
        // message must say "delta".
        Merged merged = Merge(good, bad.text);
        EXPECT_EQ(merged.hr, E_DELTA_PRINTTICKET_FORMAT) << bad.what;
        EXPECT_NE(merged.message.find("delta"), std::string::npos) << bad.what << ": " << merged.message;
        EXPECT_NE(merged.message.find(bad.messagePart), std::string::npos) << bad.what << ": " << merged.message;
        EXPECT_TRUE(merged.text.empty()) << bad.what;
    }
}

// Applications write "1.0" and put elements and attributes of their own
// namespaces into tickets; the Print Schema lets other namespaces extend a
// document: they are read past and kept where they stand.
TEST_F(FormatTest, ExtensionsAndDecimalVersionsAreKept)
{
    const std::string app = " xmlns:app=\"urn:app\"";
    std::string base = Ticket("<app:Settings><app:Tray id=\"2\">upper</app:Tray></app:Settings>" +
                                  Feature("psk:PageOrientation", "psk:Portrait"),
                              app);
    // 11 is the length of version="1". The search passes over an XML declaration with
    // version="1.0", because a dot follows its 1 where the pattern has a quote.
    base.replace(base.find("version=\"1\""), 11, "version=\"1.0\" app:origin=\"editor\"");
    // The delta chooses Landscape against Portrait in the base and adds an attribute and a child
    // of its own to a feature that both tickets have.
    std::string delta = Ticket("<psf:Feature name=\"psk:PageOrientation\" app:note=\"x\"><psf:Option "
                               "name=\"psk:Landscape\"/><app:Hint/></psf:Feature>",
                               app);
    // Merges each ticket without a delta first, so a failure shows whether one input was refused
    // or the combination went wrong.
    for (const std::string& text : {base, delta}) {
        Merged alone = Merge(text, nullptr, kPTJobScope);
        EXPECT_EQ(alone.hr, S_PT_NO_CONFLICT) << alone.message;
    }
    // A delta that replaces an option of the base is the normal case and does not count as a
    // conflict.
    Merged merged = Merge(base, delta, kPTJobScope);
    ASSERT_EQ(merged.hr, S_PT_NO_CONFLICT) << merged.message;
    XmlQuery result(merged.text);
    ASSERT_TRUE(result.Valid()) << merged.text;
    // The base said "1.0"; the result carries the version in its integer form.
    EXPECT_EQ(result.Text("/f:PrintTicket/@version"), "1");
    // The checks below need a prefix for urn:app, so they register both namespaces in a context of
    // their own. The context works on the tree owned by result, which has to live until the
    // context is freed.
    xmlXPathContextPtr context = xmlXPathNewContext(result.Doc());
    xmlXPathRegisterNs(context, BAD_CAST "f", BAD_CAST kFramework);
    xmlXPathRegisterNs(context, BAD_CAST "a", BAD_CAST "urn:app");
    auto count = [&](const char* path) {
        xmlXPathObjectPtr found = xmlXPathEvalExpression(BAD_CAST path, context);
        // Gives -1 when evaluation fails or there is no node set, which differs from the 1
        // expected below just as a count of 0 does.
        int n = found && found->nodesetval ? found->nodesetval->nodeNr : -1;
        xmlXPathFreeObject(found);
        return n;
    };
    // The path fixes the place as well as the content: the foreign element has to remain a direct
    // child of the root, with its attribute and text.
    EXPECT_EQ(count("/f:PrintTicket/a:Settings/a:Tray[@id='2'][.='upper']"), 1) << merged.text;
    EXPECT_EQ(count("/f:PrintTicket[@a:origin='editor']"), 1) << merged.text;
    // Both parts come from the delta, so merging into an existing feature must carry over foreign
    // attributes and children too.
    EXPECT_EQ(count("/f:PrintTicket/f:Feature[@a:note='x']/a:Hint"), 1) << merged.text;
    EXPECT_EQ(result.Text("//f:Feature/f:Option/@name"), "psk:Landscape");
    // The checks since the context was made are EXPECTs, which carry on after a failure. An ASSERT
    // among them would return early and skip this call.
    xmlXPathFreeContext(context);
}

TEST_F(FormatTest, MessageNamesTheLineOfTheFault)
{
    // The two leading line breaks move the feature down by two lines. The expected number
    // therefore depends on this string and on the lines that Ticket writes before the body; a
    // change to either shifts it.
    std::string ticket = Ticket("\n\n<psf:Feature>\n<psf:Option name=\"psk:A\"/></psf:Feature>");
    Merged merged = Merge(ticket, nullptr, kPTJobScope);
    EXPECT_EQ(merged.hr, E_PRINTTICKET_FORMAT);
    EXPECT_NE(merged.message.find("line 4"), std::string::npos) << merged.message;
}

TEST_F(FormatTest, CommentsProcessingInstructionsAndUtf16AreAccepted)
{
    std::string ticket = Ticket("<!-- note --><?app x?>" + Feature("psk:PageOrientation", "psk:Landscape"));
    EXPECT_EQ(Merge(ticket, nullptr, kPTJobScope).hr, S_PT_NO_CONFLICT);
    std::string plain = Ticket(Feature("psk:PageOrientation", "psk:Landscape"));
    // The declaration has to agree with the bytes built below, so the encoding name is exchanged
    // before the conversion.
    plain.replace(plain.find("UTF-8"), 5, "UTF-16");
    // FF FE is the byte order mark of little-endian UTF-16, hence the low byte of each character
    // comes first.
    std::string utf16 = "\xFF\xFE";
    // Adding a zero byte after each character is a correct conversion for ASCII text alone; a
    // ticket with other characters would need a real one. The string holds zero bytes from here
    // on, so its length must travel with it.
    for (char c : plain) {
        utf16 += c;
        utf16 += '\0';
    }
    Merged merged = Merge(utf16, nullptr, kPTJobScope);
    EXPECT_EQ(merged.hr, S_PT_NO_CONFLICT) << merged.message;
    EXPECT_EQ(XmlQuery(merged.text).Text("//f:Option/@name"), "psk:Landscape");
}

TEST_F(FormatTest, ArgumentErrors)
{
    // Each call below gets one wrong argument and otherwise usable ones, so the returned code can
    // be traced to that argument.
    CComPtr<IStream> ticket = MakeStream(Ticket(""));
    CComPtr<IStream> result = MakeStream("");
    EXPECT_EQ(PTMergeAndValidatePrintTicket(m_provider, nullptr, ticket, kPTJobScope, result, nullptr), E_POINTER);
    // The delta may be null, as the merges of a single ticket above show; the result stream may
    // not.
    EXPECT_EQ(PTMergeAndValidatePrintTicket(m_provider, ticket, nullptr, kPTJobScope, nullptr, nullptr), E_POINTER);
    EXPECT_EQ(PTMergeAndValidatePrintTicket(m_provider, ticket, nullptr, static_cast<EPrintTicketScope>(3), result,
                                            nullptr),
              E_INVALIDARG);
    // The value 1 is not null but is no handle either. It has to be recognised without being
    // followed as a pointer, since reading from that address would crash.
    EXPECT_EQ(PTMergeAndValidatePrintTicket(reinterpret_cast<HPTPROVIDER>(0x1), ticket, nullptr, kPTJobScope, result,
                                            nullptr),
              E_HANDLE);
    EXPECT_EQ(PTGetPrintCapabilities(m_provider, ticket, nullptr, nullptr), E_POINTER);
}

}  // namespace
}  // namespace printticket_test
