#include "base/logging/ILogConsumer.h"
#include "base/logging/Log.h"
#include "base/pjl/PjlStream.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using base::pjl::PjlStream;

// A PJL stream over a string buffer; Text() flushes nothing (the buffer is
// read directly).
class PjlStreamTest : public ::testing::Test {
protected:
    std::string Text() const { return m_out.str(); }

    std::ostringstream m_out;
    PjlStream m_pjl{m_out};
};

TEST_F(PjlStreamTest, UelThenJobModeIsTheJobStart)
{
    m_pjl.WriteUel();
    m_pjl.WriteJobMode();
    EXPECT_EQ(Text(), std::string("\x1B%-12345X@PJL JOB MODE=PRINTER\r\n"));
}

TEST_F(PjlStreamTest, CommandFormsWriteOneLineEach)
{
    struct Case {
        std::function<void(PjlStream&)> write;
        std::string line;
    };
    const std::vector<Case> cases{
        {[](PjlStream& p) { p.WriteComment(L"DATE", L"12/18/2026"); }, "@PJL COMMENT DATE=12/18/2026\r\n"},
        {[](PjlStream& p) { p.WriteSet(L"OUTBIN", L""); }, "@PJL SET OUTBIN=\r\n"},
        {[](PjlStream& p) { p.WriteSetNumber(L"RESOLUTION", -600); }, "@PJL SET RESOLUTION=-600\r\n"},
        {[](PjlStream& p) { p.WriteSetNumber(L"QTY", 1234567); }, "@PJL SET QTY=1234567\r\n"},
        {[](PjlStream& p) { p.WriteSetText(L"ECONOMODE=OFF"); }, "@PJL SET ECONOMODE=OFF\r\n"},
        {[](PjlStream& p) { p.WriteJobAttribute(L"@LUNA", L"alice"); }, "@PJL SET JOBATTR=\"@LUNA=alice\"\r\n"},
        {[](PjlStream& p) { p.WriteJobAttributeNumber(L"@TDFT", 7); }, "@PJL SET JOBATTR=\"@TDFT=7\"\r\n"},
        {[](PjlStream& p) { p.WriteJobAttributeText(L"@X=1"); }, "@PJL SET JOBATTR=\"@X=1\"\r\n"},
        {[](PjlStream& p) { p.WriteEnterLanguage(0); }, "@PJL ENTER LANGUAGE=BRIX\r\n"},
        {[](PjlStream& p) { p.WriteJobAttributeList({L"@A=1", L"@B=2"}); },
         "@PJL SET JOBATTR=\"@A=1\"\r\n@PJL SET JOBATTR=\"@B=2\"\r\n"},
        {[](PjlStream& p) { p.WriteSetList({L"A=1", L"B=2"}); }, "@PJL SET A=1\r\n@PJL SET B=2\r\n"},
        {[](PjlStream& p) { p.WriteJobAttributeList({}); }, ""},
        {[](PjlStream& p) { p.WriteObjectDftValues(3); },
         "@PJL SET JOBATTR=\"@TDFT=3\"\r\n@PJL SET JOBATTR=\"@GDFT=3\"\r\n@PJL SET JOBATTR=\"@IDFT=3\"\r\n"},
        {[](PjlStream& p) { p.WriteDateTime(2026, 12, 18, 9, 5, 0); },
         "@PJL COMMENT DATE=12/18/2026\r\n@PJL COMMENT TIME=09:05:00\r\n"},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        std::ostringstream out;
        {
            PjlStream pjl(out);
            cases[i].write(pjl);
        }
        EXPECT_EQ(out.str(), cases[i].line) << "case " << i;
    }
}

TEST_F(PjlStreamTest, FixedWordsAndTheirRefusals)
{
    struct Case {
        std::function<void(PjlStream&, int)> write;
        std::vector<std::string> lines;  // one per accepted value, in value order
        std::string refusal;
    };
    const std::string set = "@PJL SET ";
    const std::string attr = "@PJL SET JOBATTR=\"";
    const std::vector<Case> cases{
        {[](PjlStream& p, int v) { p.WriteColorMode(v); },
         {set + "RENDERMODE=AUTOCOLOR", set + "RENDERMODE=COLOR", set + "RENDERMODE=GRAYSCALE"},
         "invalid colorMode is specified."},
        {[](PjlStream& p, int v) { p.WriteDecomposeMode(v); }, {attr + "@DRDM=RASTER\""},
         "invalid decomposeMode is specified."},
        {[](PjlStream& p, int v) { p.WriteTrappingMode(v); }, {attr + "@TRAP=ON\"", attr + "@TRAP=OFF\""},
         "invalid trappingMode is specified."},
        {[](PjlStream& p, int v) { p.WriteEdgeEnhanceMode(v); }, {set + "RET=ON", set + "RET=OFF"},
         "invalid edgeEnhanceMode is specified."},
        {[](PjlStream& p, int v) { p.WriteSubstituteTray(v); },
         {attr + "@SPSE=AUTO\"", attr + "@SPSE=OFF\"", attr + "@SPSE=NEAR1\"", attr + "@SPSE=NEAR2\"",
          attr + "@SPSE=BIG1\"", attr + "@SPSE=BIG2\"", attr + "@SPSE=TRAY5\"", attr + "@SPSE=SMH\""},
         "invalid substitueteTray is specified."},
        {[](PjlStream& p, int v) { p.WriteOutputBin(v); }, {set + "OUTBIN=NORMAL"}, "invalid outputBin is specified."},
        {[](PjlStream& p, int v) { p.WritePageOrder(v); }, {attr + "@PODR=NORMAL\"", attr + "@PODR=INVERSE\""},
         "invalid pageOrder is specified."},
        {[](PjlStream& p, int v) { p.WriteLetterHeadDuplex(v); }, {attr + "@DDPM=AUTO\""},
         "invalid letterHeadDuplex is specified."},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        for (size_t value = 0; value < c.lines.size(); ++value) {
            std::ostringstream out;
            PjlStream pjl(out);
            c.write(pjl, int(value));
            EXPECT_EQ(out.str(), c.lines[value] + "\r\n") << "case " << i << " value " << value;
        }
        for (int refused : {-1, int(c.lines.size())}) {
            std::ostringstream out;
            PjlStream pjl(out);
            try {
                c.write(pjl, refused);
                ADD_FAILURE() << "case " << i << " accepted " << refused;
            } catch (const std::invalid_argument& e) {
                EXPECT_NE(std::string(e.what()).find(c.refusal), std::string::npos) << e.what();
            }
            EXPECT_EQ(out.str(), "") << "case " << i;
        }
    }
}

TEST_F(PjlStreamTest, RefusedArgumentsWriteNothing)
{
    struct Case {
        std::function<void(PjlStream&)> write;
        std::string message;
    };
    const std::vector<Case> cases{
        {[](PjlStream& p) { p.WriteComment(nullptr, L"v"); }, "pAttribute is NULL."},
        {[](PjlStream& p) { p.WriteComment(L"A", nullptr); }, "pValue is NULL."},
        {[](PjlStream& p) { p.WriteSet(nullptr, L"v"); }, "pAttribute is NULL."},
        {[](PjlStream& p) { p.WriteSet(L"A", nullptr); }, "pValue is NULL."},
        {[](PjlStream& p) { p.WriteSet(L"", L"v"); }, "pAttribute is empty."},
        {[](PjlStream& p) { p.WriteSetNumber(nullptr, 1); }, "pAttribute is NULL."},
        {[](PjlStream& p) { p.WriteSetNumber(L"", 1); }, "pAttribute is empty."},
        {[](PjlStream& p) { p.WriteSetText(nullptr); }, "pData is NULL."},
        {[](PjlStream& p) { p.WriteSetText(L""); }, "pData is empty."},
        {[](PjlStream& p) { p.WriteJobAttribute(L"", L"v"); }, "pAttribute is empty."},
        {[](PjlStream& p) { p.WriteJobAttributeNumber(nullptr, 1); }, "pAttribute is NULL."},
        {[](PjlStream& p) { p.WriteJobAttributeText(L""); }, "pData is empty."},
        {[](PjlStream& p) { p.WriteEnterLanguage(1); }, "Unknown EnterLanguage is specified."},
        {[](PjlStream& p) { p.SetStringCodeSet(2); }, "Invalid argument."},
        {[](PjlStream& p) { p.WriteCopies(3, 3); }, "invalid collateType is specified."},
        {[](PjlStream& p) { p.WriteTray(nullptr, 1); }, "pPaperType is null."},
        {[](PjlStream& p) { p.WriteTray(L"NORMAL", 7); }, "invalid trayIndex is specified."},
        {[](PjlStream& p) { p.WriteTray(L"NORMAL", -1); }, "invalid trayIndex is specified."},
        {[](PjlStream& p) { p.WriteDocumentName(nullptr); }, "pDocumentName is null."},
        {[](PjlStream& p) { p.WriteLoginUserName(nullptr); }, "pLoginUserName is null."},
        {[](PjlStream& p) { p.WriteJobOwnerName(nullptr); }, "pJobOwnerName is null."},
        {[](PjlStream& p) { p.WriteJobOwnerPassword(nullptr); }, "pJobOwnerPassword is null."},
        {[](PjlStream& p) { p.WriteComputerName(nullptr); }, "pComputerName is null."},
        {[](PjlStream& p) { p.WriteFormat(nullptr); }, "pFormat is null."},
        {[](PjlStream& p) { p.GetEncodedLength(nullptr); }, "pPjl is null."},
        {[](PjlStream& p) { p.WriteFormat(L"@PJL %s %s\r\n", L"one"); }, "invalid format was specified."},
        {[](PjlStream& p) { p.WriteFormat(L"@PJL %q\r\n", 1); }, "invalid format was specified."},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        std::ostringstream out;
        PjlStream pjl(out);
        try {
            cases[i].write(pjl);
            ADD_FAILURE() << "case " << i << " was accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(cases[i].message), std::string::npos) << "case " << i << ": "
                                                                                       << e.what();
        }
        EXPECT_EQ(out.str(), "") << "case " << i;
    }
}

// Collects the level-2 entries while it is registered.
class ErrorLog : public base::logging::ILogConsumer {
public:
    ErrorLog() { base::logging::Log::RegisterConsumer(this); }
    ~ErrorLog() { base::logging::Log::UnregisterConsumer(this); }
    void Write(int level, const std::string& text) override
    {
        if (level == 2) entries.push_back(text);
    }
    void Write(int level, const std::wstring&) override
    {
        if (level == 2) entries.push_back("(wide)");
    }
    std::vector<std::string> entries;
};

TEST_F(PjlStreamTest, PositionedRefusalsAreLoggedPlainOnesAreNot)
{
    struct Case {
        std::function<void(PjlStream&)> write;
        std::string message;
        bool positioned;
    };
    const std::vector<Case> cases{
        {[](PjlStream& p) { p.WriteColorMode(9); }, "invalid colorMode is specified.", true},
        {[](PjlStream& p) { p.WriteCopies(1, 7); }, "invalid collateType is specified.", true},
        {[](PjlStream& p) { p.WriteComment(nullptr, L"v"); }, "pAttribute is NULL.", true},
        {[](PjlStream& p) { p.WriteDocumentName(nullptr); }, "pDocumentName is null.", true},
        {[](PjlStream& p) { p.SetStringCodeSet(5); }, "Invalid argument.", true},
        {[](PjlStream& p) { p.WriteFormat(L"%s %s", L"x"); }, "invalid format was specified.", true},
        {[](PjlStream& p) { p.WriteSet(L"", L"v"); }, "pAttribute is empty.", false},
        {[](PjlStream& p) { p.WriteSetText(nullptr); }, "pData is NULL.", false},
        {[](PjlStream& p) { p.WriteJobAttributeNumber(L"", 1); }, "pAttribute is empty.", false},
        {[](PjlStream& p) { p.WriteEnterLanguage(3); }, "Unknown EnterLanguage is specified.", false},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        ErrorLog log;
        std::string text;
        try {
            cases[i].write(m_pjl);
        } catch (const std::invalid_argument& e) {
            text = e.what();
        }
        if (cases[i].positioned) {
            EXPECT_NE(text.find("PjlStream.cpp("), std::string::npos) << text;
            EXPECT_NE(text.find(") : " + cases[i].message), std::string::npos) << text;
            ASSERT_EQ(log.entries.size(), 1u) << "case " << i;
            EXPECT_NE(log.entries[0].find(cases[i].message), std::string::npos) << log.entries[0];
        } else {
            EXPECT_EQ(text, cases[i].message);
            EXPECT_TRUE(log.entries.empty()) << "case " << i;
        }
    }
}

TEST_F(PjlStreamTest, LineLimitIsFiveHundredElevenCharacters)
{
    // "@PJL SET " + text + "\r\n" is 11 characters around the text.
    m_pjl.WriteSetText(std::wstring(500, L'A').c_str());
    EXPECT_EQ(Text().size(), 511u);
    std::ostringstream out;
    PjlStream pjl(out);
    EXPECT_THROW(pjl.WriteSetText(std::wstring(501, L'A').c_str()), std::invalid_argument);
    EXPECT_EQ(out.str(), "");
}

TEST_F(PjlStreamTest, CopiesByCollateType)
{
    struct Case {
        int collateType;
        std::string lines;
    };
    const std::vector<Case> cases{
        {0, "@PJL SET QTY=1\r\n@PJL SET COPIES=3\r\n"},
        {1, "@PJL SET QTY=1\r\n@PJL SET COPIES=1\r\n"},
        {2, "@PJL SET QTY=3\r\n@PJL SET COPIES=1\r\n"},
    };
    for (const Case& c : cases) {
        std::ostringstream out;
        PjlStream(out).WriteCopies(3, c.collateType);
        EXPECT_EQ(out.str(), c.lines) << "collate type " << c.collateType;
    }
}

TEST_F(PjlStreamTest, TrayLinesByTrayCode)
{
    const std::string a = "@PJL SET JOBATTR=\"";
    struct Case {
        const wchar_t* word;
        int tray;
        std::string lines;
    };
    const std::vector<Case> cases{
        {L"THICK", 0, a + "@TRCH=OFF\"\r\n" + a + "@APSP=OFF\"\r\n" + a + "@MSIP=THICK\"\r\n"},
        {L"THICK", 1, a + "@TRCH=ON\"\r\n" + a + "@APSP=THICK\"\r\n" + a + "@MSIP=THICK\"\r\n"},
        {L"OFF", 3, a + "@TRCH=OFF\"\r\n" + a + "@INPT=INTRAY2\"\r\n" + a + "@APSP=OFF\"\r\n" + a + "@MSIP=NORMAL\"\r\n"},
        {L"NORMAL", 2, a + "@TRCH=OFF\"\r\n" + a + "@INPT=INTRAY1\"\r\n" + a + "@APSP=NORMAL\"\r\n" + a +
                           "@MSIP=NORMAL\"\r\n"},
        {L"LABEL", 6, a + "@TRCH=OFF\"\r\n" + a + "@INPT=INTRAY5\"\r\n" + a + "@APSP=LABEL\"\r\n" + a +
                          "@MSIP=LABEL\"\r\n"},
    };
    for (const Case& c : cases) {
        std::ostringstream out;
        PjlStream(out).WriteTray(c.word, c.tray);
        EXPECT_EQ(out.str(), c.lines) << "tray " << c.tray;
    }
}

TEST_F(PjlStreamTest, DocumentNameIsCutAndTested)
{
    struct Case {
        std::wstring name;
        std::string lines;
    };
    const std::wstring forty = L"0123456789abcdefghijABCDEFGHIJ0123456789";
    const std::wstring withTabAt33 = std::wstring(32, L'x') + L"\tmore";
    const std::vector<Case> cases{
        {forty, "@PJL COMMENT DNAME=0123456789abcdefghijABCDEFGHIJ01\r\n"},
        {L"report\t.doc", ""},
        {withTabAt33, "@PJL COMMENT DNAME=" + std::string(32, 'x') + "\r\n"},
        {L"", ""},
        {L"r\u0080d", ""},
        {L"r\u00a0d", ""},
        {L"r\u007fd", ""},
        {L"Gr\u00fc\u00dfe \u20ac", "@PJL COMMENT DNAME=Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC\r\n"},
        {L"x\U0001F600", ""},
        {L"a\r\n@PJL ENTER LANGUAGE=X", ""},
        {L"a\u2028b", ""},
        {L"a\u2029b", ""},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        std::ostringstream out;
        PjlStream(out).WriteDocumentName(cases[i].name.c_str());
        EXPECT_EQ(out.str(), cases[i].lines) << "case " << i;
    }
}

TEST_F(PjlStreamTest, UserNamesFallBackToUnknownUser)
{
    const std::string a = "@PJL SET JOBATTR=\"";
    struct Case {
        std::wstring name;
        std::string login;
        std::string owner;
    };
    const std::vector<Case> cases{
        {L"alice", "alice", "alice"},
        {L"", "UnknownUser", "UnknownUser"},
        {L"   ", "UnknownUser", "   "},
        // A name that would close the quoted value or start a new command.
        {L"eve\"\r\n@PJL ENTER LANGUAGE=X", "UnknownUser", "UnknownUser"},
        {L"eve\"", "UnknownUser", "UnknownUser"},
        {L"\u00e9mile", "\xC3\xA9mile", "\xC3\xA9mile"},
        {L"a\tb", "a\tb", "a\tb"},
        // C1 controls and the Unicode line breaks, refused as C0 controls are.
        {L"eve\u0085", "UnknownUser", "UnknownUser"},
        {L"eve\u009b1m", "UnknownUser", "UnknownUser"},
        {L"eve\u2028x", "UnknownUser", "UnknownUser"},
        {L"eve\u2029", "UnknownUser", "UnknownUser"},
        {L"eve\u00a0", "eve\xC2\xA0", "eve\xC2\xA0"},
        // The longest name whose line fits the 512-character format buffer,
        // and one more character, which the line cannot carry.
        {std::wstring(484, L'u'), std::string(484, 'u'), std::string(484, 'u')},
        {std::wstring(485, L'u'), "UnknownUser", "UnknownUser"},
        {std::wstring(5000, L'u'), "UnknownUser", "UnknownUser"},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        std::ostringstream login, owner;
        PjlStream(login).WriteLoginUserName(cases[i].name.c_str());
        PjlStream(owner).WriteJobOwnerName(cases[i].name.c_str());
        EXPECT_EQ(login.str(), a + "@LUNA=" + cases[i].login + "\"\r\n") << "case " << i;
        EXPECT_EQ(owner.str(), a + "@JOAU=" + cases[i].owner + "\"\r\n") << "case " << i;
    }
}

TEST_F(PjlStreamTest, OwnerPasswordIsWrittenAsGiven)
{
    m_pjl.WriteJobOwnerPassword(L"");
    m_pjl.WriteJobOwnerPassword(L" s3cret ");
    EXPECT_EQ(Text(), "@PJL SET JOBATTR=\"@JOEP=\"\r\n@PJL SET JOBATTR=\"@JOEP= s3cret \"\r\n");
    EXPECT_THROW(m_pjl.WriteJobOwnerPassword(L"a\"\r\nb"), std::invalid_argument);
}

TEST_F(PjlStreamTest, ComputerNameFallsBackToUnknownHost)
{
    std::string accentedSixteen;
    for (int n = 0; n < 16; ++n) accentedSixteen += "\xC3\xA9";  // 32 bytes, all within 0x20 to 0xFE
    struct Case {
        std::wstring name;
        std::string written;
    };
    const std::vector<Case> cases{
        {std::wstring(32, L'H'), std::string(32, 'H')},
        {std::wstring(33, L'H'), "UnknownHost"},
        {std::wstring(16, L'\u00e9'), accentedSixteen},
        {std::wstring(17, L'\u00e9'), "UnknownHost"},  // 34 bytes
        {std::wstring(11, L'\u20ac'), "UnknownHost"},  // 33 bytes, and above 0xFE
        {L"PC\u00ff", "UnknownHost"},
        {L"PC\u00fe", "PC\xC3\xBE"},
        {L"", "UnknownHost"},
        {L"    ", "UnknownHost"},
        {L"PC\t1", "UnknownHost"},
        {L"PC\"1", "UnknownHost"},
        {L"PC 1", "PC 1"},
        {L"PC\u0085", "UnknownHost"},
        {L"PC\u009f", "UnknownHost"},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        std::ostringstream out;
        PjlStream(out).WriteComputerName(cases[i].name.c_str());
        EXPECT_EQ(out.str(), "@PJL SET JOBATTR=\"@CNAM=" + cases[i].written + "\"\r\n") << "case " << i;
    }
}

TEST_F(PjlStreamTest, NoValueCanBreakALine)
{
    struct Case {
        std::function<void(PjlStream&)> write;
        std::string before;  // the lines written before the refused one
    };
    const std::vector<Case> cases{
        {[](PjlStream& p) { p.WriteSet(L"A", L"1\r\n@PJL ENTER LANGUAGE=X"); }, ""},
        {[](PjlStream& p) { p.WriteComment(L"A", L"1\n2"); }, ""},
        {[](PjlStream& p) { p.WriteSetText(L"A=\x1B%-12345X"); }, ""},
        {[](PjlStream& p) { p.WriteJobAttributeText(L"@A=1\r"); }, ""},
        {[](PjlStream& p) { p.WriteJobAttributeText(L"@A=1\" @B=\"2"); }, ""},
        {[](PjlStream& p) { p.WriteJobAttribute(L"@A", L"x\"y"); }, ""},
        {[](PjlStream& p) { p.WriteJobAttributeList({L"@A=1", L"@B=2\r\n@PJL EOJ"}); },
         "@PJL SET JOBATTR=\"@A=1\"\r\n"},
        {[](PjlStream& p) { p.WriteTray(L"PLAIN\r\n", 1); }, "@PJL SET JOBATTR=\"@TRCH=ON\"\r\n"},
        {[](PjlStream& p) { p.WriteSet(L"A", L"1\f"); }, ""},
        {[](PjlStream& p) { p.WriteSet(L"A", L"1\x7f"); }, ""},
        {[](PjlStream& p) { p.WriteSet(L"A", L"1\u0085"); }, ""},
        {[](PjlStream& p) { p.WriteJobAttribute(L"@A", L"x\u009b"); }, ""},
        {[](PjlStream& p) { p.WriteComment(L"A", L"1\u2028@PJL EOJ"); }, ""},
        {[](PjlStream& p) { p.WriteJobAttributeText(L"@A=1\u2029"); }, ""},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        std::ostringstream out;
        PjlStream pjl(out);
        EXPECT_THROW(cases[i].write(pjl), std::invalid_argument) << "case " << i;
        EXPECT_EQ(out.str(), cases[i].before) << "case " << i;
    }
}

TEST_F(PjlStreamTest, TabIsOrdinaryWhiteSpace)
{
    m_pjl.WriteSet(L"A", L"1\t2");
    m_pjl.WriteJobAttributeText(L"@A=\t1");
    EXPECT_EQ(Text(), "@PJL SET A=1\t2\r\n@PJL SET JOBATTR=\"@A=\t1\"\r\n");
}

TEST_F(PjlStreamTest, CodeSetSelectsTheEncoding)
{
    // The C locale's character set stands for the ANSI code page here.
    const wchar_t* name = L"r\u00e9sum\u00e9";
    EXPECT_EQ(m_pjl.GetEncodedLength(name), 8);
    m_pjl.WriteDocumentName(name);
    m_pjl.SetStringCodeSet(1);
    EXPECT_EQ(m_pjl.GetStringCodeSet(), 1);
    EXPECT_EQ(m_pjl.GetEncodedLength(name), 6);
    m_pjl.WriteDocumentName(name);
    m_pjl.SetStringCodeSet(0);
    EXPECT_EQ(Text(), "@PJL COMMENT DNAME=r\xC3\xA9sum\xC3\xA9\r\n"
                      "@PJL SET STRINGCODESET=ASCII\r\n"
                      "@PJL COMMENT DNAME=r?sum?\r\n"
                      "@PJL SET STRINGCODESET=UTF8\r\n");
}

TEST_F(PjlStreamTest, NumbersIgnoreTheGlobalLocale)
{
    struct Grouping : std::numpunct<wchar_t> {
        wchar_t do_thousands_sep() const override { return L'.'; }
        std::string do_grouping() const override { return "\3"; }
    };
    std::locale previous = std::locale::global(std::locale(std::locale::classic(), new Grouping));
    m_pjl.WriteSetNumber(L"QTY", 1234567);
    std::locale::global(previous);
    EXPECT_EQ(Text(), "@PJL SET QTY=1234567\r\n");
}

TEST(PjlStreamLifetime, DestructorFlushes)
{
    struct CountingBuf : std::stringbuf {
        int syncs = 0;
        int sync() override
        {
            ++syncs;
            return std::stringbuf::sync();
        }
    } buffer;
    std::ostream out(&buffer);
    { PjlStream pjl(out); }
    EXPECT_EQ(buffer.syncs, 1);
}

}  // namespace
