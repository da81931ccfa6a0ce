// The spooler's options (IPP and PPD names) as the -o settings of the
// driver's capabilities, and the PPD written from the same description.
#include "../host/TestSupport.h"
#include "host/cli/TicketOptions.h"
#include "host/cups/PpdModel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using host::cups::PpdModel;
using Options = std::vector<std::pair<std::string, std::string>>;

// The trailing slash is part of the value, because the tests append bare file names to it.
const std::string kDriver = BRIX_SOURCE_DIR "/driver/default/";

// GoogleTest builds a new fixture for each test, so the capabilities and the default ticket are
// read afresh and no test sees a model that another one used.
class SpoolerOptionsTest : public ::testing::Test {
protected:
    SpoolerOptionsTest()
        : m_capabilities(hosttest::ReadFile(kDriver + "capabilities.xml"),
                         hosttest::ReadFile(kDriver + "brix-defaultticket.xml")),
          m_model(m_capabilities)
    {
    }
    // Has to stay above m_model: members are initialised in the order of their declaration,
    // whatever the initialiser list says, and m_model is built from this object.
    host::cli::DriverCapabilities m_capabilities;
    PpdModel m_model;
};

// One row of the table below: what the spooler passes and the settings expected for it. Both are
// ordered lists compared by position, so the right settings in another order fail. An empty
// settings list means that the options are accepted and change nothing.
struct Translation {
    Options options;
    std::vector<std::string> settings;
};

TEST_F(SpoolerOptionsTest, StandardNamesBecomeTheDriversSettings)
{
    // Custom sizes come out in micrometres. Custom.4x6in gives 4 * 25400 = 101600 by 6 * 25400 =
    // 152400. Without a unit the numbers are points, 72 to the inch, so Custom.288x432 is the same
    // 4 by 6 inches. In custom_card_100x150mm the size is taken from the end of the name: 100 mm
    // is 100000.
    for (const Translation& t : std::vector<Translation>{
             {{{"media", "A4"}}, {"PageMediaSize=ISOA4"}},
             {{{"media", "iso_a5_148x210mm"}}, {"PageMediaSize=ISOA5"}},
             {{{"media", "na_letter_8.5x11in"}}, {"PageMediaSize=NorthAmericaLetter"}},
             {{{"PageSize", "letter"}}, {"PageMediaSize=NorthAmericaLetter"}},
             {{{"media", "ISOA3"}}, {"PageMediaSize=ISOA3"}},
             {{{"media", "A4,Tray2,Heavyweight"}}, {"PageMediaSize=ISOA4", "JobInputBin=Tray2", "JobMediaType=Heavyweight"}},
             {{{"PageSize", "Custom.4x6in"}},
              {"PageMediaSize=CustomMediaSize", "PageMediaSizeMediaSizeWidth=101600", "PageMediaSizeMediaSizeHeight=152400"}},
             {{{"media", "custom_card_100x150mm"}},
              {"PageMediaSize=CustomMediaSize", "PageMediaSizeMediaSizeWidth=100000", "PageMediaSizeMediaSizeHeight=150000"}},
             {{{"media", "Custom.288x432"}},
              {"PageMediaSize=CustomMediaSize", "PageMediaSizeMediaSizeWidth=101600", "PageMediaSizeMediaSizeHeight=152400"}},
             {{{"sides", "two-sided-long-edge"}}, {"JobDuplexAllDocumentsContiguously=TwoSidedLongEdge"}},
             {{{"sides", "one-sided"}}, {"JobDuplexAllDocumentsContiguously=OneSided"}},
             {{{"Duplex", "DuplexTumble"}}, {"JobDuplexAllDocumentsContiguously=TwoSidedShortEdge"}},
             {{{"number-up", "4"}}, {"JobNUpAllDocumentsContiguously=4"}},
             {{{"number-up-layout", "tblr"}}, {"JobNUpContiguouslyPresentationOrder=BottomRight"}},
             {{{"page-border", "single"}}, {"JobPrintNupBorder=ON"}},
             {{{"print-color-mode", "monochrome"}}, {"PageOutputColor=Grayscale"}},
             {{{"print-color-mode", "bi-level"}}, {"PageOutputColor=Monochrome"}},
             {{{"print-color-mode", "auto"}}, {}},
             {{{"ColorModel", "Gray"}}, {"PageOutputColor=Grayscale"}},
             {{{"orientation-requested", "4"}}, {"PageOrientation=Landscape"}},
             {{{"orientation-requested", "6"}}, {"PageOrientation=ReversePortrait"}},
             {{{"landscape", "true"}}, {"PageOrientation=Landscape"}},
             {{{"landscape", "false"}}, {}},
             {{{"Collate", "False"}}, {"JobCollateAllDocuments=Uncollated"}},
             {{{"multiple-document-handling", "separate-documents-collated-copies"}}, {"JobCollateAllDocuments=Collated"}},
             {{{"InputSlot", "Manual"}}, {"JobInputBin=Manual"}},
             {{{"MediaType", "Photographic"}}, {"JobMediaType=Photographic"}},
             // The driver's own features by their own names.
             {{{"JobPrintNupBorder", "ON"}}, {"JobPrintNupBorder=ON"}},
             {{{"NUpContiguouslyPresentationOrder", "LeftTop"}}, {"JobNUpContiguouslyPresentationOrder=LeftTop"}},
             // What the spooler passes besides is no option of the driver's.
             {{{"job-uuid", "urn:uuid:1"}, {"Stapling", "On"}, {"fit-to-page", "true"}, {"DocumentDuplex", "x"}}, {}},
             // In the order given.
             {{{"media", "A5"}, {"PageSize", "A3"}}, {"PageMediaSize=ISOA5", "PageMediaSize=ISOA3"}},
         }) {
        // The message reads the first option of the row, so a row needs at least one option even
        // when it expects no settings.
        EXPECT_EQ(m_model.Settings(t.options), t.settings) << t.options.front().first << "=" << t.options.front().second;
        // Each setting is one that -o takes.
        EXPECT_NO_THROW(m_capabilities.Apply(hosttest::ReadFile(kDriver + "brix-defaultticket.xml"), t.settings));
    }
}

// The counterpart of the unknown options above. An unknown name yields no setting, while a known
// name with a value outside its choices throws, so that a job is not printed with a request
// silently dropped.
TEST_F(SpoolerOptionsTest, KnownOptionsWithValuesTheyDoNotTakeAreRefused)
{
    // Some rows fail on only a part of the value. In "A4,Tray9" the paper is known and the tray is
    // not, and the whole option is refused. Custom.1x1in is well formed but only 72 points wide,
    // below the 216 points that the PPD test below expects as the smallest custom width.
    for (const Options& options : std::vector<Options>{
             {{"sides", "three-sided"}},
             {{"Duplex", "Sideways"}},
             {{"media", "Z9"}},
             {{"media", "A4,Tray9"}},
             {{"PageSize", "Custom.1x1in"}},
             {{"PageSize", "Custom.axbin"}},
             {{"media", "iso_a0_841x1189mm"}},
             {{"number-up", "3"}},
             {{"number-up-layout", "diagonal"}},
             {{"orientation-requested", "7"}},
             {{"ColorModel", "Purple"}},
             {{"Collate", "Perhaps"}},
             {{"JobPrintNupBorder", "Thick"}},
         }) {
        EXPECT_THROW(m_model.Settings(options), host::cups::OptionError) << options.front().first;
    }
    // The count arrives as text and has a setter of its own, apart from Settings. Zero, negative,
    // non-numeric and empty text are refused, and so is a number as large as 1000.
    EXPECT_EQ(m_model.CopiesSetting("3"), "JobCopiesAllDocuments=3");
    for (const char* copies : {"0", "-1", "many", "1000", ""}) EXPECT_THROW(m_model.CopiesSetting(copies), host::cups::OptionError) << copies;
}

TEST_F(SpoolerOptionsTest, ThePpdOffersWhatTheCapabilitiesDo)
{
    const std::string ppd = host::cups::WritePpd(m_model, "Brix Printer");
    // Each string is searched for on its own, so the order of the lines is not checked. The
    // numbers are points: A5 is 148 / 25.4 * 72 = 419.53 wide, and the imageable area of A4 keeps
    // 12 points free on each side, 595.28 - 12 = 583.28 and 841.89 - 12 = 829.89.
    for (const char* line : {"*OpenUI *PageSize/Paper Size: PickOne\n", "*DefaultPageSize: A4\n",
                             "*PageSize A5/A5: \"<</PageSize[419.53 595.28]/ImagingBBox null>>setpagedevice\"\n",
                             "*ImageableArea A4: \"12 12 583.28 829.89\"\n", "*PaperDimension Letter: \"612 792\"\n",
                             "*CustomPageSize True:", "*ParamCustomPageSize Width: 1 points 216 841.89\n",
                             "*OpenUI *Duplex/Two-Sided: PickOne\n", "*Duplex DuplexNoTumble/Flip on Long Edge: \"\"\n",
                             "*OpenUI *Collate/Collate: Boolean\n", "*OpenUI *InputSlot/Paper Source: PickOne\n",
                             "*InputSlot Tray1/Tray 1: \"\"\n", "*OpenUI *JobPrintNupBorder/Page Borders: PickOne\n",
                             "*OpenUI *NUpContiguouslyPresentationOrder/Page Order: PickOne\n",
                             "*cupsFilter2: \"application/vnd.ms-xpsdocument application/vnd.brix 0 xpstobrix\"\n",
                             "*cupsFilter2: \"application/oxps application/vnd.brix 0 xpstobrix\"\n"})
        EXPECT_NE(ppd.find(line), std::string::npos) << line;
    // A narrower scope's copy of a job feature, and features with one option,
    // are not offered twice or at all.
    for (const char* absent : {"*OpenUI *DocumentDuplex", "*OpenUI *PageInputBin", "*OpenUI *DocumentCollate",
                               "*OpenUI *PageResolution", "*OpenUI *JobNUpAllDocumentsContiguously"})
        EXPECT_EQ(ppd.find(absent), std::string::npos) << absent;
    // Every choice the PPD offers is read back as the option it came from.
    for (const host::cups::PpdOption& option : m_model.Options()) {
        // An option without a keyword has no name that Settings could be asked for, so there is
        // nothing to read back.
        if (option.keyword.empty()) continue;
        // Exactly one setting must come back for each choice. A new choice whose keyword Settings
        // does not translate to the same feature and option fails here, even if its line in the
        // PPD looks right.
        for (const host::cups::PpdChoice& choice : option.choices)
            EXPECT_EQ(m_model.Settings({{option.keyword, choice.keyword}}),
                      std::vector<std::string>{option.feature + "=" + choice.option})
                << option.keyword << " " << choice.keyword;
    }
}

TEST_F(SpoolerOptionsTest, DefaultsAreReadFromThePpd)
{
    // The text mixes LF and CRLF line ends and puts extra blanks around a value, and neither may
    // reach the result. The line that starts with "*%" is a PPD comment, so its ColorModel default
    // does not count, and "*PageSize A5" is a choice, not a default.
    Options defaults = host::cups::PpdDefaults(
        "*PPD-Adobe: \"4.3\"\n*DefaultPageSize: A5\r\n*PageSize A5: \"\"\n*DefaultDuplex:  DuplexNoTumble \n"
        "*% *DefaultColorModel: Gray\n*DefaultFont: Courier\n");
    // The names lose their "Default" prefix and keep the order of the file. Font is returned too:
    // the defaults are not narrowed to options that the driver has.
    EXPECT_EQ(defaults, (Options{{"PageSize", "A5"}, {"Duplex", "DuplexNoTumble"}, {"Font", "Courier"}}));
}

}  // namespace
