// The part model's semantics the filters rely on.
#include "host/parts/Parts.h"

#include <atlbase.h>
#include <gtest/gtest.h>

namespace {

using namespace host::parts;

// Opens the content anew on each call, so it shows what a reader arriving now would get.
std::string ReadAll(IPartBase* part)
{
    std::string content;
    EXPECT_EQ(ReadPartContent(part, &content), S_OK);
    return content;
}

// A failed ASSERT leaves only this helper; the calling test carries on with the failure recorded.
void Write(IPrintWriteStream* stream, const std::string& text)
{
    ULONG written = 0;
    ASSERT_EQ(stream->WriteBytes(text.data(), ULONG(text.size()), &written), S_OK);
    ASSERT_EQ(written, text.size());
}

CComPtr<IFixedPage> MakePage(const std::string& content)
{
    CComPtr<IUnknown> created;
    // The factory's reference is held by "created" and released on return, while the page pointer
    // keeps its own from QueryInterface.
    created.Attach(CreateContentPart(PartKind::Page, L"/Documents/1/Pages/1.fpage", contenttype::kFixedPage,
                                     XpsFlavour::Microsoft, std::make_shared<const std::string>(content)));
    CComPtr<IFixedPage> page;
    EXPECT_EQ(created->QueryInterface(IID_IFixedPage, reinterpret_cast<void**>(&page)), S_OK);
    return page;
}

TEST(PartModel, EveryStreamStartsAtTheBeginning)
{
    CComPtr<IFixedPage> page = MakePage("0123456789");
    CComPtr<IPrintReadStream> first, second;
    ASSERT_EQ(page->GetStream(&first), S_OK);
    char buffer[4];
    ULONG read = 0;
    BOOL endOfFile = FALSE;
    ASSERT_EQ(first->ReadBytes(buffer, 4, &read, &endOfFile), S_OK);
    // The second stream is opened after the first has moved to position 4, so reading "0123" again
    // proves that positions are not shared.
    ASSERT_EQ(page->GetStream(&second), S_OK);
    ASSERT_EQ(second->ReadBytes(buffer, 4, &read, &endOfFile), S_OK);
    EXPECT_EQ(std::string(buffer, read), "0123");
    EXPECT_FALSE(endOfFile);
    ULONGLONG position = 0;
    ASSERT_EQ(second->Seek(-2, STREAM_SEEK_END, &position), S_OK);
    // Ten bytes of content and an offset of -2 from the end give position 8.
    EXPECT_EQ(position, 8u);
    // From position 8 a move of -20 would land at -12, before the start, and must fail.
    EXPECT_NE(second->Seek(-20, STREAM_SEEK_CUR, &position), S_OK);
}

TEST(PartModel, WriteStreamReplacesThePageWhenClosed)
{
    CComPtr<IFixedPage> page = MakePage("old");
    CComPtr<IPrintReadStream> before;
    // Opened before the page is rewritten, to show further down that it still reads the old
    // content.
    ASSERT_EQ(page->GetStream(&before), S_OK);
    CComPtr<IPrintWriteStream> writer;
    ASSERT_EQ(page->GetWriteStream(&writer), S_OK);
    Write(writer, "new content");
    EXPECT_EQ(ReadAll(page), "old");  // still the old content until closed
    // Close is the moment the new content replaces the old one; writes before it stay invisible to
    // readers.
    writer->Close();
    EXPECT_EQ(ReadAll(page), "new content");
    char buffer[16];
    ULONG read = 0;
    BOOL endOfFile = FALSE;
    ASSERT_EQ(before->ReadBytes(buffer, sizeof buffer, &read, &endOfFile), S_OK);
    EXPECT_EQ(std::string(buffer, read), "old");  // an open stream keeps its snapshot
    // A closed writer refuses further bytes, so published content cannot change through it.
    EXPECT_EQ(writer->WriteBytes("x", 1, &read), E_UNEXPECTED);
}

TEST(PartModel, NewPartIsReadableOnceItsStreamIsClosed)
{
    CComPtr<IPartPrintTicket> ticket;
    CComPtr<IPrintWriteStream> writer;
    // One call hands out both the part and the only writer seen here for its first content.
    ASSERT_EQ(CreateEmptyPart(L"/Metadata/New_PT.xml", IID_IPartPrintTicket, XpsFlavour::Microsoft,
                              reinterpret_cast<void**>(&ticket), &writer),
              S_OK);
    CComPtr<IPrintReadStream> stream;
    // Until the writer is closed the part exists and has its name, but asking for its content says
    // pending.
    EXPECT_EQ(ticket->GetStream(&stream), E_PENDING);
    Write(writer, "<ticket/>");
    writer->Close();
    EXPECT_EQ(ReadAll(ticket), "<ticket/>");
    CComBSTR uri;
    ASSERT_EQ(ticket->GetUri(&uri), S_OK);
    EXPECT_EQ(std::wstring(uri.m_str), L"/Metadata/New_PT.xml");
}

TEST(PartModel, EmptyPartOfEveryResourceInterface)
{
    // Each interface in the list can be asked for by its own identifier, and the part created must
    // answer to that same identifier. The pointers are declared inside the loop so that each round
    // starts with empty ones.
    for (const IID* iid : {&IID_IFixedPage, &IID_IPartFont, &IID_IPartFont2, &IID_IPartImage, &IID_IPartColorProfile,
                           &IID_IPartResourceDictionary, &IID_IPartThumbnail}) {
        CComPtr<IUnknown> part;
        CComPtr<IPrintWriteStream> writer;
        ASSERT_EQ(CreateEmptyPart(L"/r/x.bin", *iid, XpsFlavour::Open, reinterpret_cast<void**>(&part), &writer), S_OK);
        CComPtr<IUnknown> again;
        EXPECT_EQ(part->QueryInterface(*iid, reinterpret_cast<void**>(&again)), S_OK);
        ASSERT_TRUE(writer);
    }
    CComPtr<IUnknown> part;
    CComPtr<IPrintWriteStream> writer;
    // A fixed document is made by its own factory function below and is refused here, unlike the
    // page and resource interfaces of the loop.
    EXPECT_EQ(CreateEmptyPart(L"/x", IID_IFixedDocument, XpsFlavour::Open, reinterpret_cast<void**>(&part), &writer),
              E_NOINTERFACE);
}

TEST(PartModel, MissingTicketIsNotFound)
{
    const HRESULT notFound = HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
    // Pins the number itself: 0x8007 marks a Win32 error and 0x490 is 1168, the code for not
    // found.
    EXPECT_EQ(notFound, HRESULT(0x80070490));
    CComPtr<IFixedPage> page = MakePage("p");
    CComPtr<IPartPrintTicket> ticket;
    EXPECT_EQ(page->GetPrintTicket(&ticket), notFound);
    CComPtr<IFixedDocument> document;
    document.Attach(CreateFixedDocument(L"/d.fdoc", XpsFlavour::Microsoft));
    EXPECT_EQ(document->GetPrintTicket(&ticket), notFound);
    CComPtr<IFixedDocumentSequence> sequence;
    sequence.Attach(CreateDocumentSequence(L"/s.fdseq", XpsFlavour::Microsoft));
    EXPECT_EQ(sequence->GetPrintTicket(&ticket), notFound);
    // The same pointer went through all three failed calls, so none of them may have written to
    // it.
    EXPECT_EQ(ticket.p, nullptr);
}

TEST(PartModel, PageResourcesShareOnePartAndCanBeDeleted)
{
    CComPtr<IUnknown> image;
    image.Attach(CreateContentPart(PartKind::Image, L"/Resources/a.png", "image/png", XpsFlavour::Microsoft,
                                   std::make_shared<const std::string>("png")));
    CComPtr<IFixedPage> first = MakePage("1"), second = MakePage("2");
    ASSERT_EQ(first->SetPagePart(image), S_OK);
    ASSERT_EQ(second->SetPagePart(image), S_OK);
    // Setting the same part again succeeds without adding an entry, which the iterator count of 1
    // confirms.
    ASSERT_EQ(first->SetPagePart(image), S_OK);  // once per page
    CComPtr<IUnknown> found;
    // The three steps up are taken from the page's own folder, /Documents/1/Pages, and reach the
    // root; the match then ignores case.
    ASSERT_EQ(second->GetPagePart(L"../../../resources/A.PNG", &found), S_OK);  // relative, other case
    EXPECT_EQ(found.p, image.p);
    CComPtr<IXpsPartIterator> iterator;
    ASSERT_EQ(first->GetXpsPartIterator(&iterator), S_OK);
    int count = 0;
    for (iterator->Reset(); !iterator->IsDone(); iterator->Next()) ++count;
    EXPECT_EQ(count, 1);
    EXPECT_EQ(first->DeleteResource(L"/Resources/a.png"), S_OK);
    // The second deletion finds nothing, so a caller can tell a removal from a name that was not
    // there.
    EXPECT_EQ(first->DeleteResource(L"/Resources/a.png"), HRESULT_FROM_WIN32(ERROR_NOT_FOUND));
    // Released before it serves as an output again, because overwriting the pointer would leak its
    // reference.
    found.Release();
    // Deleting removes the link from the first page only; the shared part stays reachable from the
    // second.
    EXPECT_EQ(second->GetPagePart(L"/Resources/a.png", &found), S_OK);
}

TEST(PartModel, DeleteResourceRemovesThePageTicket)
{
    CComPtr<IUnknown> created;
    created.Attach(CreateContentPart(PartKind::PrintTicket, L"/Metadata/P_PT.xml", contenttype::kPrintTicket,
                                     XpsFlavour::Microsoft, std::make_shared<const std::string>("t")));
    CComPtr<IPartPrintTicket> ticket;
    ASSERT_EQ(created->QueryInterface(IID_IPartPrintTicket, reinterpret_cast<void**>(&ticket)), S_OK);
    CComPtr<IFixedPage> page = MakePage("p");
    ASSERT_EQ(page->SetPrintTicket(ticket), S_OK);
    // The ticket was set through SetPrintTicket and not as a page resource, yet its part name is
    // enough to remove it.
    EXPECT_EQ(page->DeleteResource(L"/Metadata/P_PT.xml"), S_OK);
    CComPtr<IPartPrintTicket> after;
    EXPECT_EQ(page->GetPrintTicket(&after), HRESULT_FROM_WIN32(ERROR_NOT_FOUND));
}

}  // namespace
