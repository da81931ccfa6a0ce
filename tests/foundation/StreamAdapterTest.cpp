#include "Fakes.h"

#include "base/io/BinStreamBufBase.h"
#include "base/io/PrintReadStreamToIStream.h"
#include "base/io/PrintReadStreamToSeqStream.h"
#include "base/io/SequenceStreamBufBase.h"
#include "base/io/StlWriteStreamBase.h"
#include "base/xps/io/OutPrintStreamBase.h"

#include <atlbase.h>
#include <gtest/gtest.h>

#include <sstream>

namespace {

CComPtr<fakes::WriteStream> NewWriteStream()
{
    CComPtr<fakes::WriteStream> stream;
    stream.Attach(new fakes::WriteStream);
    return stream;
}

TEST(OutPrintStream, TellpCountsBlocksAndCharacters)
{
    auto pipe = NewWriteStream();
    base::xps::io::OutPrintStreamBase<char> out(pipe);
    out.write("0123456789", 10);
    out.put('a').put('b').put('c');
    EXPECT_EQ(int(out.tellp()), 13);
    EXPECT_EQ(pipe->data, "0123456789abc");
    EXPECT_EQ(pipe->calls, 4);
}

TEST(OutPrintStream, SeekForwardWritesZeros)
{
    auto pipe = NewWriteStream();
    base::xps::io::OutPrintStreamBase<char> out(pipe);
    out << "ab";
    out.seekp(5, std::ios_base::cur);
    EXPECT_EQ(pipe->data, std::string("ab\0\0\0\0\0", 7));
    out.seekp(0, std::ios_base::beg);
    EXPECT_TRUE(out.fail());
}

TEST(OutPrintStream, FailedWriteSetsTheBadState)
{
    auto pipe = NewWriteStream();
    pipe->failWrites = true;
    base::xps::io::OutPrintStreamBase<char> out(pipe);
    out.write("abc", 3);
    EXPECT_TRUE(out.bad());
    base::xps::io::OutPrintStreamBase<char> single(pipe);
    single.put('x');
    EXPECT_TRUE(single.bad());
}

TEST(SequenceStream, ReadsFiveStreamsAsOne)
{
    std::string big(70000, 'b');
    std::istringstream s0("abc"), s1(""), s2(big), s3("z"), s4("");
    std::istream* streams[5] = {&s0, &s1, &s2, &s3, &s4};
    base::io::InSequenceStreamBase<char> in(streams);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(all.size(), 70004u);
    EXPECT_EQ(all, "abc" + big + "z");
}

TEST(SequenceStream, RefusesMissingStreams)
{
    std::istringstream s("x");
    std::istream* streams[5] = {&s, &s, nullptr, &s, &s};
    EXPECT_THROW(base::io::SequenceStreamBufBase<char> buffer(streams), std::invalid_argument);
    EXPECT_THROW(base::io::SequenceStreamBufBase<char> buffer(nullptr), std::invalid_argument);
}

TEST(BinStream, GrowsOnceAndReadsBack)
{
    base::io::IOBinStreamBase<char> stream;
    std::string data;
    for (int i = 0; i < 300; ++i) data.push_back(char(i));
    stream.write(data.data(), std::streamsize(data.size()));
    EXPECT_EQ(stream.GetBuffer().Capacity(), 512u);
    std::string back(300, '\0');
    stream.read(&back[0], 300);
    EXPECT_EQ(back, data);
    EXPECT_EQ(stream.get(), std::char_traits<char>::eof());
}

TEST(BinStream, WriteBehindTheEndMakesTheGapReadable)
{
    base::io::IOBinStreamBase<char> stream;
    stream << "ab";
    stream.seekp(6, std::ios_base::beg);
    stream << "z";
    std::string back(7, 'x');
    stream.read(&back[0], 7);
    EXPECT_EQ(back, std::string("ab\0\0\0\0z", 7));
    stream.clear();
    EXPECT_EQ(int(stream.seekg(0, std::ios_base::end).tellg()), 256);
    EXPECT_TRUE(stream.seekg(1, std::ios_base::end).fail());
}

TEST(PrintReadStreamToIStream, ReadsSeeksAndStats)
{
    CComPtr<fakes::ReadStream> source;
    source.Attach(new fakes::ReadStream("hello world"));
    CComPtr<IStream> stream;
    stream.Attach(new base::io::PrintReadStreamToIStream(source));
    char buffer[5];
    ULONG read = 0;
    ASSERT_EQ(stream->Read(buffer, 5, &read), S_OK);
    EXPECT_EQ(std::string(buffer, read), "hello");
    EXPECT_EQ(stream->Read(nullptr, 5, &read), E_POINTER);
    EXPECT_EQ(stream->Read(buffer, 5, nullptr), E_POINTER);

    STATSTG stat;
    ASSERT_EQ(stream->Stat(&stat, STATFLAG_NONAME), S_OK);
    EXPECT_EQ(stat.pwcsName, nullptr);
    EXPECT_EQ(stat.cbSize.QuadPart, 11u);
    EXPECT_EQ(stat.type, DWORD(STGTY_STREAM));
    ASSERT_EQ(stream->Stat(&stat, STATFLAG_DEFAULT), S_OK);
    EXPECT_STREQ(stat.pwcsName, L"PrintReadStream");
    CoTaskMemFree(stat.pwcsName);

    // Measuring the size kept the position.
    ASSERT_EQ(stream->Read(buffer, 5, &read), S_OK);
    EXPECT_EQ(std::string(buffer, read), " worl");
    LARGE_INTEGER move;
    move.QuadPart = 1;
    ULARGE_INTEGER position;
    ASSERT_EQ(stream->Seek(move, STREAM_SEEK_SET, &position), S_OK);
    EXPECT_EQ(position.QuadPart, 1u);
    EXPECT_EQ(stream->Write("x", 1, nullptr), E_NOTIMPL);
}

TEST(PrintReadStreamToSeqStream, AnswersOnlySequentialStream)
{
    CComPtr<fakes::ReadStream> source;
    source.Attach(new fakes::ReadStream("abc"));
    CComPtr<ISequentialStream> stream;
    stream.Attach(new base::io::PrintReadStreamToSeqStream(source));
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(stream->QueryInterface(__uuidof(IStream), &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    char buffer[8];
    ULONG read = 0;
    EXPECT_EQ(stream->Read(buffer, 8, &read), S_OK);
    EXPECT_EQ(std::string(buffer, read), "abc");
    EXPECT_EQ(stream->Write("x", 1, nullptr), E_NOTIMPL);
}

TEST(StlWriteStream, WritesIntoTheStandardStream)
{
    std::ostringstream out;
    CComPtr<IStream> stream;
    stream.Attach(new base::io::StlWriteStreamBase<char>(&out));
    std::string block(4096, 'q');
    ULONG written = 0;
    EXPECT_EQ(stream->Write(block.data(), 4096, &written), S_OK);
    EXPECT_EQ(written, 4096u);
    EXPECT_EQ(out.str(), block);
    EXPECT_EQ(stream->Read(&block[0], 1, &written), E_FAIL);
}

TEST(MemoryStream, WritesAndReadsBack)
{
    CComPtr<IStream> stream;
    ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &stream), S_OK);
    ULONG count = 0;
    ASSERT_EQ(stream->Write("abcdef", 6, &count), S_OK);
    LARGE_INTEGER zero;
    zero.QuadPart = 0;
    ASSERT_EQ(stream->Seek(zero, STREAM_SEEK_SET, nullptr), S_OK);
    char buffer[10];
    ASSERT_EQ(stream->Read(buffer, 10, &count), S_OK);
    EXPECT_EQ(std::string(buffer, count), "abcdef");
}

}  // namespace
