// Turns the interpreter's recorded I/O bytes into READ/WRITE blocks for the I/O data views, and the line cap.
// Owned by the reader subsystem; pure functions, so the Qt views and the CLI format alike.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmo {

inline constexpr int MAX_NUM_IO_DATA_LINES = 200000;
inline constexpr int MIN_NUM_IO_DATA_LINES = 190000;

// Colours as 0xRRGGBB.
inline constexpr uint32_t IO_DATA_COLOR_READ = 0xFF0000;   // received: red
inline constexpr uint32_t IO_DATA_COLOR_WRITE = 0x0000FF;  // sent: blue
inline constexpr uint32_t IO_DATA_COLOR_TEXT = 0x000000;
inline constexpr int IO_DATA_FONT_SIZE = 10;

struct TIOTextStyle {
    bool bBold = false;
    int iSize = IO_DATA_FONT_SIZE;
    uint32_t uColor = IO_DATA_COLOR_TEXT;
    bool operator==(const TIOTextStyle&) const = default;
};

class ReaderIODataView;

// How many first lines a view of iLineCount lines loses before the next block: none up to
// MAX_NUM_IO_DATA_LINES, else enough to leave MIN_NUM_IO_DATA_LINES - 1.
int IODataLinesToDelete(int iLineCount);
// Applies IODataLinesToDelete to a view.
void TrimIODataView(ReaderIODataView& View);

enum class TIODataDirection { enREAD, enWRITE };

struct TIODataBlock {
    TIODataDirection Direction = TIODataDirection::enREAD;
    std::string sHeader;      // "READ (hh:nn:ss:zzz , nBytes ):" + LF
    std::string sAsciiText;   // printable bytes, others as blanks
    std::string sBinaryText;  // "HH " per byte
    TIOTextStyle HeaderStyle;
    TIOTextStyle DataStyle;
};

// One rich-text view of I/O data (the ASCII or the binary view). Calls may come from the reader thread
// or the GUI thread; an implementation must run them directly when called on its own thread.
class ReaderIODataView {
public:
    virtual ~ReaderIODataView() = default;
    // Appends sText (8-bit, system code page) at the end with the given attributes.
    virtual void AddFormattedText(const std::string& sText, const TIOTextStyle& Style) = 0;
    // Number of lines the view holds, and deletion of its first iCount lines (for the line cap).
    virtual int GetLineCount() = 0;
    virtual void DeleteFirstLines(int iCount) = 0;
    // Appends the blocks of one pass (headers and data) to this view and to pBinaryView in one call. Several
    // reader threads share the views during a search: a view whose calls cross threads overrides this and runs
    // the whole pass in one step, so another port's block can never fall between a header and its data.
    virtual void AddIOBlocks(const std::vector<TIODataBlock>& Blocks, ReaderIODataView* pBinaryView);
};

// "hh:nn:ss:zzz" of the local time now.
std::string IODataTimeText();
std::string IODataAsciiText(const std::string& sData);
std::string IODataBinaryText(const std::string& sData);

// The blocks of one pass: received before sent; an empty direction gives no block. sComPort is named in the
// headers only when bWithComPort is set.
std::vector<TIODataBlock> FormatIOData(const std::string& sInput, const std::string& sOutput,
                                       const std::string& sTimeText, bool bWithComPort, const std::string& sComPort);

// Appends the blocks to the views piece by piece, in the order the views expect: the ASCII view is trimmed
// first; each block writes its header to both views, its text to each; the binary view is trimmed before a
// received block's text. pBinaryView may be null.
void AddIODataBlocks(const std::vector<TIODataBlock>& Blocks, ReaderIODataView& AsciiView,
                     ReaderIODataView* pBinaryView);

}  // namespace velmo
