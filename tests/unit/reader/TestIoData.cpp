// I/O data blocks: header layout, byte texts, order of the view calls and the line cap.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "reader/IoData.h"

using namespace velmo;

namespace {

// A view that records every call as text and keeps a line count.
class RecordingView : public ReaderIODataView {
public:
    // Both views of a test get the same Log, so it shows the order of calls across the views. It
    // is held by reference and must outlive them. iLines can start high, which lets the cap be
    // tested without writing 200000 lines.
    explicit RecordingView(const std::string& sName, std::vector<std::string>& Log, int iLines = 0)
        : sName(sName), Log(Log), iLines(iLines)
    {
    }
    void AddFormattedText(const std::string& sText, const TIOTextStyle& Style) override
    {
        Log.push_back(sName + (Style.bBold ? " bold " : " text ") + std::to_string(Style.uColor) + " " + sText);
        // Only line breaks count, so a header adds one line and a data text ending in "\n\n" adds
        // two.
        for (char c : sText)
            if (c == '\n') ++iLines;
    }
    int GetLineCount() override { return iLines; }
    void DeleteFirstLines(int iCount) override
    {
        Log.push_back(sName + " delete " + std::to_string(iCount));
        iLines -= iCount;
    }
    std::string sName;
    std::vector<std::string>& Log;
    int iLines;
};

}  // namespace

TEST(IoData, HeaderNamesTimeCountAndOptionallyTheInterface)
{
    // The interface text is passed but the flag is false, so it must not show up. The empty sent
    // data yields no block, not one with 0 bytes.
    auto Blocks = FormatIOData("abc", "", "09:15:02:047", false, "COM3,19200,0,0,8,0,");
    ASSERT_EQ(Blocks.size(), 1u);
    EXPECT_EQ(Blocks[0].sHeader, "READ (09:15:02:047 , 3Bytes ):\n");
    Blocks = FormatIOData("", "xy", "09:15:02:047", true, "COM3,19200,0,0,8,0,");
    ASSERT_EQ(Blocks.size(), 1u);
    // The interface text stands directly before the bracket, where the header without it has a
    // blank after WRITE.
    EXPECT_EQ(Blocks[0].sHeader, "WRITE COM3,19200,0,0,8,0,(09:15:02:047 , 2Bytes ):\n");
    EXPECT_EQ(Blocks[0].Direction, TIODataDirection::enWRITE);
    EXPECT_EQ(Blocks[0].DataStyle.uColor, IO_DATA_COLOR_WRITE);
    EXPECT_TRUE(Blocks[0].HeaderStyle.bBold);
    EXPECT_FALSE(Blocks[0].DataStyle.bBold);
    EXPECT_TRUE(FormatIOData("", "", "t", false, "").empty());
}

TEST(IoData, ControlBytesBecomeBlanksAndEveryByteIsHex)
{
    // One byte of each kind: printable, below 0x20, 0x7F and above it. The escape \xFF ends at '~'
    // because that is no hex digit.
    const std::string s("A\r\n\x7F\xFF~", 6);
    // Each byte gives exactly one character, so the text stays as long as the data.
    EXPECT_EQ(IODataAsciiText(s), "A    ~");
    EXPECT_EQ(IODataBinaryText(s), "41 0D 0A 7F FF 7E ");
}

TEST(IoData, TimeTextHasMilliseconds)
{
    const std::string s = IODataTimeText();
    // The shape is that of "09:15:02:047", with a colon before the milliseconds as well. The
    // digits come from the clock and are not compared.
    ASSERT_EQ(s.size(), 12u);
    EXPECT_EQ(s[2], ':');
    EXPECT_EQ(s[5], ':');
    EXPECT_EQ(s[8], ':');
}

TEST(IoData, ReceivedBeforeSentAndBothViewsInOrder)
{
    std::vector<std::string> Log;
    RecordingView Ascii("A", Log), Bin("B", Log);
    // The received "\r\n" becomes two blanks in the ASCII view. The expected line shows three,
    // since the recorder puts one before the text.
    const auto Blocks = FormatIOData("\r\n", "SV\r", "00:00:00:000", false, "");
    AddIODataBlocks(Blocks, Ascii, &Bin);
    const std::string sRed = std::to_string(IO_DATA_COLOR_READ), sBlue = std::to_string(IO_DATA_COLOR_WRITE);
    const std::vector<std::string> Expected = {
        "A bold " + sRed + " READ (00:00:00:000 , 2Bytes ):\n",
        "B bold " + sRed + " READ (00:00:00:000 , 2Bytes ):\n",
        "A text " + sRed + "   \n\n",
        "B text " + sRed + " 0D 0A \n\n",
        "A bold " + sBlue + " WRITE (00:00:00:000 , 3Bytes ):\n",
        "B bold " + sBlue + " WRITE (00:00:00:000 , 3Bytes ):\n",
        "A text " + sBlue + " SV \n\n",
        "B text " + sBlue + " 53 56 0D \n\n",
    };
    EXPECT_EQ(Log, Expected);
}

TEST(IoData, WithoutBinaryViewOnlyAsciiIsWritten)
{
    std::vector<std::string> Log;
    RecordingView Ascii("A", Log);
    AddIODataBlocks(FormatIOData("x", "y", "t", false, ""), Ascii, nullptr);
    // Two blocks with a header and a data text each.
    EXPECT_EQ(Log.size(), 4u);
    for (const std::string& s : Log) EXPECT_EQ(s[0], 'A');
}

TEST(IoData, LineCapCutsTo189999)
{
    // 200000 lines are still allowed. One more triggers a cut of 200001 - 189999 = 10002 lines, so
    // the next cut is a good way off.
    EXPECT_EQ(IODataLinesToDelete(200000), 0);
    EXPECT_EQ(IODataLinesToDelete(0), 0);
    EXPECT_EQ(200001 - IODataLinesToDelete(200001), 189999);
    EXPECT_EQ(250000 - IODataLinesToDelete(250000), 189999);

    // The ASCII view is cut before the first block, the binary view only before a received block's text.
    std::vector<std::string> Log;
    RecordingView Ascii("A", Log, 200001), Bin("B", Log, 200001);
    // Only sent data: the binary view is over the limit too, yet it must not be cut here.
    AddIODataBlocks(FormatIOData("", "y", "t", false, ""), Ascii, &Bin);
    ASSERT_FALSE(Log.empty());
    EXPECT_EQ(Log[0], "A delete 10002");
    // rfind with position 0 can only match at the start, so it serves as a prefix test.
    for (const std::string& s : Log) EXPECT_NE(s.rfind("B delete", 0), 0u) << s;
    Log.clear();
    AddIODataBlocks(FormatIOData("x", "", "t", false, ""), Ascii, &Bin);
    // The ASCII view now holds 189999 + 3 lines and needs no cut. The five entries are two
    // headers, the ASCII text, the cut of the binary view and its text.
    ASSERT_EQ(Log.size(), 5u);  // the ASCII view was cut by the first call already
    EXPECT_EQ(Log[1].rfind("B bold", 0), 0u);
    EXPECT_EQ(Log[3].rfind("B delete", 0), 0u);
    EXPECT_EQ(Log[4].rfind("B text", 0), 0u);
    // The cut comes after the header and counts it in, so the view is at 189999 and then grows by
    // the two line breaks of the data text.
    EXPECT_EQ(Bin.iLines, 189999 + 2);
}
