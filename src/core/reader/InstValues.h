// Instantaneous measured values: the default poll command, the value list, decoding of answers, the texts the
// value grid shows, and the value log file. Owned by the reader subsystem; the window only draws what this makes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "devicedefs/ShortStr.h"
#include "devicedefs/Types.h"
#include "reader/ReaderCmd.h"

namespace velmo {

inline constexpr double INST_VAL_INVALID = -999999999.0;
inline constexpr int64_t INST_VAL_INVALID_INT = -999999999;

struct TInstMeasVal {
    bool bValid = false;
    bool bXYPlot = false;
    uint8_t bType = 0;  // index in aINTERPRETER_TELE_ITEM_FORMAT_TYPES, 0 = unknown format
    bool bSigned = true;
    char cDezimalTrennzeichen = '\0';
    ShortStr sBezeichner;
    ShortStr sPreText;
    double dVal = 0.0;
    int64_t iVal = 0;
    ShortStr sText;
    int32_t iModbusRegAddr = -1;
    std::vector<double> dXVal_Plot;
    std::vector<double> dYVal_Plot;
};

// Drawing attributes of one grid cell, as data for the view.
enum TInstValCellColor : int32_t { enCELL_COLOR_BUTTON_FACE = 0, enCELL_COLOR_WHITE = 1 };
inline constexpr int32_t INST_VAL_ALIGN_LEFT = 0x24;       // single line, vertically centred, left
inline constexpr int32_t INST_VAL_ALIGN_RIGHT = 0x26;      // single line, vertically centred, right
inline constexpr int32_t INST_VAL_ALIGN_MULTILINE = 0x06;  // right, vertically centred, several lines

struct TMyCellProperty {
    int32_t iCol = 0;
    int32_t iRow = 0;
    int32_t iBackColor = enCELL_COLOR_BUTTON_FACE;
    int32_t iTextAlignment = INST_VAL_ALIGN_LEFT;
    bool bEnabled = false;
    bool bVisible = true;
    bool bBold = false;  // font: black, the grid's size; column 0 bold
};

// What the values area needs to build itself once per device.
struct TInstValGridSetup {
    bool bShowGrid = false;  // false: no values, hide the grid
    int32_t iRowCount = 0;
    std::vector<std::string> aNames;              // column 0 per row (set only when the window has a group box)
    std::vector<TMyCellProperty> CellProperties;  // three per row: columns 0, 1, 2
    // Texts whose rendered widths give the columns: widest name (bold) + 10, widest unit/status text + 10,
    // the sample text + 10.
    std::vector<std::string> aCol0WidthTexts;
    std::vector<std::string> aCol2WidthTexts;
    std::string sCol1WidthText = " 24.03.2013 15:33:33 ";
};

struct TInstValDisplayRow {
    bool bValid = false;  // value font green, else red
    std::string sCol0;    // name
    std::string sCol1;    // value text
    std::string sCol2;    // unit, or the status texts (each + CR LF) on the sensor-status row
    // A number a trend can plot: float, int and int(bin) values outside the sensor-status row.
    bool bPlottable = false;
    double dNumber = 0.0;
};

// Size in bytes of the register at an address (0 for DOUBLE, unknown types and missing definitions), and its type.
int32_t GetSizeOfModbusRegAddr(const TInterpreterSettings& Settings, int32_t iRegAddr);
int32_t GetTypeOfModbusRegAddr(const TInterpreterSettings& Settings, int32_t iRegAddr);

// Builds the default command and the value list (for Modbus the value list is generated from the register map
// into Settings.aConfigInstValues) and the grid set-up. bHasGroupBox: the names go into column 0.
void InitDefaultCmd4InstValues(TInterpreterSettings& Settings, TReaderCmd& DefCmd,
                               std::vector<TInstMeasVal>& InstMeasVal, TInstValGridSetup& Grid, bool bHasGroupBox);

// Decodes the parameter result of a successful default command into the values 0..iMaxIndex. 0 or -240.
int32_t GetInstValFromString(const std::string& s, std::vector<TInstMeasVal>& InstMeasVal, int32_t iMaxIndex,
                             const TInterpreterSettings& Settings);

void MarkInstValuesAsInvalid(std::vector<TInstMeasVal>& InstMeasVal);

// Shortest decimal text with up to 15 significant digits, with the given decimal separator.
std::string InstValFloatText(double d, char cDecSep);
// "0x" + at least 8 upper-case hex digits of the value's 64-bit pattern.
std::string InstValHexText(int64_t i);

// The rows the grid shows (UpdateInstVal); cDecSep is the system's decimal separator.
std::vector<TInstValDisplayRow> MakeInstValDisplayRows(const std::vector<TInstMeasVal>& InstMeasVal,
                                                       const TInterpreterSettings& Settings, char cDecSep);

// The system's decimal separator (C library locale).
char SystemDecimalSeparator();
// "dd.mm.yyyy hh:nn:ss" of now: short date and long time of the value log.
std::string InstValLogDateTimeText();

std::string InstValLogHeader(const std::vector<TInstMeasVal>& InstMeasVal);
std::string InstValLogLine(const std::vector<TInstMeasVal>& InstMeasVal, const std::string& sDateTime, char cDecSep);
// The log file name the window uses: any extension replaced by ".txt", a missing one added.
std::string ForceTxtExtension(const std::string& sFileName);

// The value log file: appended to, header on every open. Written by the reader thread only.
class TInstValLogFile {
public:
    TInstValLogFile() = default;
    ~TInstValLogFile() { Close(); }
    TInstValLogFile(const TInstValLogFile&) = delete;
    TInstValLogFile& operator=(const TInstValLogFile&) = delete;

    // Closes an open file, opens sFileName for appending (created if missing) and writes the header when there
    // are values. 0, or -1 when the file cannot be opened.
    int32_t Open(const std::string& sFileName, const std::vector<TInstMeasVal>& InstMeasVal);
    void Close();
    bool IsOpen() const { return pFile != nullptr; }
    // Appends one data line if a file is open.
    void WriteInstVal2LogFile(const std::vector<TInstMeasVal>& InstMeasVal);
    // The errno of the first failed open or write since the last Open (0: none), so a full disk is not silent.
    int WriteError() const;

private:
    // Records the first failure; the mutex is held.
    void NoteWrite(bool bOk);
    std::FILE* pFile = nullptr;
    int iWriteErrno = 0;
};

}  // namespace velmo
