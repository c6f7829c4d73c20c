// I/O data blocks for the views.
#include "reader/IoData.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "devicedefs/TextBytes.h"

namespace velmo {

// Formats raw input and output bytes as time-stamped text blocks and appends them to one or two
// views whose length is kept in bounds. FormatIOData builds the blocks, each carrying a printable
// and a hex form, and AddIODataBlocks writes them out. Trimming starts only above the maximum line
// count and then cuts down to one line less than the minimum, so it does not run on every append.
int IODataLinesToDelete(int iLineCount)
{
    if (iLineCount <= MAX_NUM_IO_DATA_LINES) return 0;
    // One deletion per number from the count down to the minimum, both included.
    return iLineCount - MIN_NUM_IO_DATA_LINES + 1;
}

void TrimIODataView(ReaderIODataView& View)
{
    const int iDelete = IODataLinesToDelete(View.GetLineCount());
    if (iDelete > 0) View.DeleteFirstLines(iDelete);
}

std::string IODataTimeText()
{
    using namespace std::chrono;
    const auto Now = system_clock::now();
    const std::time_t t = system_clock::to_time_t(Now);
    // The remainder leaves the milliseconds within the current second.
    const auto ms = duration_cast<milliseconds>(Now.time_since_epoch()).count() % 1000;
    std::tm tmLocal{};
    // localtime_r fills the caller's structure, so threads do not share a static buffer.
    localtime_r(&t, &tmLocal);
    char acBuf[32];
    std::snprintf(acBuf, sizeof acBuf, "%02d:%02d:%02d:%03d", tmLocal.tm_hour, tmLocal.tm_min, tmLocal.tm_sec,
                  static_cast<int>(ms));
    return acBuf;
}

std::string IODataAsciiText(const std::string& sData)
{
    std::string s;
    s.reserve(sData.size());
    // Each byte gives exactly one character, so "A\r\nB" becomes "A", two blanks and "B" on one
    // line.
    for (unsigned char c : sData) s += (c < 32 || c > 126) ? ' ' : static_cast<char>(c);
    return s;
}

std::string IODataBinaryText(const std::string& sData) { return BytesToHex(sData, " "); }

static TIODataBlock MakeBlock(TIODataDirection Dir, const std::string& sData, const std::string& sTimeText,
                              bool bWithComPort, const std::string& sComPort)
{
    TIODataBlock b;
    b.Direction = Dir;
    // Five bytes read on COM3 at noon give "READ COM3(12:00:00:000 , 5Bytes ):".
    const char* pcWord = Dir == TIODataDirection::enREAD ? "READ " : "WRITE ";
    // The blank after the time and before "):" are part of the established header layout.
    b.sHeader = std::string(pcWord) + (bWithComPort ? sComPort : std::string()) + "(" + sTimeText + " " + ", " +
                std::to_string(sData.size()) + "Bytes " + "):" + "\n";
    b.sAsciiText = IODataAsciiText(sData);
    b.sBinaryText = IODataBinaryText(sData);
    const uint32_t uColor = Dir == TIODataDirection::enREAD ? IO_DATA_COLOR_READ : IO_DATA_COLOR_WRITE;
    b.HeaderStyle = TIOTextStyle{true, IO_DATA_FONT_SIZE, uColor};
    b.DataStyle = TIOTextStyle{false, IO_DATA_FONT_SIZE, uColor};
    return b;
}

// Input comes before output, and an empty buffer gives no block.
std::vector<TIODataBlock> FormatIOData(const std::string& sInput, const std::string& sOutput,
                                       const std::string& sTimeText, bool bWithComPort, const std::string& sComPort)
{
    std::vector<TIODataBlock> Blocks;
    if (!sInput.empty())
        Blocks.push_back(MakeBlock(TIODataDirection::enREAD, sInput, sTimeText, bWithComPort, sComPort));
    if (!sOutput.empty())
        Blocks.push_back(MakeBlock(TIODataDirection::enWRITE, sOutput, sTimeText, bWithComPort, sComPort));
    return Blocks;
}

void AddIODataBlocks(const std::vector<TIODataBlock>& Blocks, ReaderIODataView& AsciiView,
                     ReaderIODataView* pBinaryView)
{
    // Trimming before the append keeps the new blocks whole; the view may exceed the maximum until
    // the next call.
    TrimIODataView(AsciiView);
    for (const TIODataBlock& b : Blocks) {
        AsciiView.AddFormattedText(b.sHeader, b.HeaderStyle);
        if (pBinaryView) pBinaryView->AddFormattedText(b.sHeader, b.HeaderStyle);
        AsciiView.AddFormattedText(b.sAsciiText + "\n\n", b.DataStyle);
        if (pBinaryView) {
            // The binary view is trimmed per read block, after its header was added.
            if (b.Direction == TIODataDirection::enREAD) TrimIODataView(*pBinaryView);
            pBinaryView->AddFormattedText(b.sBinaryText + "\n\n", b.DataStyle);
        }
    }
}

void ReaderIODataView::AddIOBlocks(const std::vector<TIODataBlock>& Blocks, ReaderIODataView* pBinaryView)
{
    AddIODataBlocks(Blocks, *this, pBinaryView);
}

}  // namespace velmo
