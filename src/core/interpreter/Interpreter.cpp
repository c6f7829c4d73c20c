// Core of the protocol interpreter: life cycle, the ProcessCmd step machine, reading and writing through the
// communication object, total timeouts, and the "ASCII" and HygroClip 2 protocols.
#include "interpreter/Interpreter.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "devicedefs/FormatEntries.h"
#include "devicedefs/TextBytes.h"
#include "transport/ComObject.h"
#include "transport/Tick.h"

namespace velmo {

namespace {

// Runs one device command at a time as a step machine that the caller drives by calling ProcessCmd
// repeatedly. The first call drops old input, builds and writes the request for the protocol in
// use, and later calls collect bytes into the read buffer and let the matching evaluator look for
// a complete answer. Init must supply the communication object and the settings first. A positive
// evaluator result means keep waiting, zero means an answer, and a negative one ends the command.
// Time limits end a command that never completes, and device search and firmware transfer run
// through the same entry point.
constexpr uint8_t STX = 0x02;
constexpr uint8_t ETX = 0x03;
constexpr uint8_t CR = 0x0D;
// The library wait when the object reports none.
constexpr int32_t CALIBRATION_LIBRARY_DEFAULT_WAIT_MS = 1000;

bool StartsWith(const std::string& s, const char* sPrefix)
{
    // rfind with start position 0 can match only at the very beginning, so the rest of a long text
    // is not searched.
    return s.rfind(sPrefix, 0) == 0;
}

// Sleeps until the tick counter stands uTicks above its present value (the start of that millisecond): a count
// that must exceed a limit gets there as early as the millisecond ticks allow, not a tick and a wait later.
void SleepUntilTicksAhead(uint32_t uTicks)
{
    using namespace std::chrono;
    // The present time is rounded down to the millisecond first: called at 10.7 ms with 5 ticks,
    // the thread wakes at 15 ms, not at 15.7 ms.
    const auto tTick = time_point_cast<milliseconds>(steady_clock::now());
    std::this_thread::sleep_until(tTick + milliseconds(uTicks));
}

}  // namespace

bool InterpreterClass::StrToIntDec(std::string_view s, int32_t& iValue)
{
    // "+5" gives 5, while "", "5 " and "0x5" fail. On failure iValue keeps its value, so callers
    // preset the result they want for bad text.
    const std::optional<int32_t> i = ParseSignedInt<int32_t>(s);
    if (i) iValue = *i;
    return i.has_value();
}

InterpreterClass::InterpreterClass()
    : bReadBuf(static_cast<size_t>(READ_BUF_SIZE) + 1, 0), bReadBufCopy(static_cast<size_t>(READ_BUF_SIZE) + 1, 0)
{
    // Holds only until Init, which replaces the whole of ConfInterpreter.
    ConfInterpreter.bCaseSensitivity_4_InstValues = true;
}

InterpreterClass::~InterpreterClass() = default;

void InterpreterClass::Init(TMyComObject* ComObject, const TInterpreterSettings& Interpreter)
{
    // A null object is tolerated: reads then return ERROR_COM_OBJECT_IS_NIL and writes return
    // false.
    ComObj = ComObject;
    ConfInterpreter = Interpreter;
    // The three end markers are parsed from their stored text into Velmo once, here. Changing the
    // settings texts later has no effect on them without another Init. sOut is cleared between the
    // calls so that no marker can carry over into the next.
    std::string sOut;
    ParseString(ConfInterpreter.sEndeKennung, sOut);
    Velmo.sTerminationStr = sOut;
    sOut.clear();
    ParseString(ConfInterpreter.sEndeKennungAntwort, sOut);
    Velmo.sTerminationStrAnswer = sOut;
    sOut.clear();
    ParseString(ConfInterpreter.sEndeKennungAntwortMultiLine, sOut);
    Velmo.sTerminationStrAnswerMultiLine = sOut;
    // The table index is the checksum number, so "XOR" gives 2. A name that is not in the table
    // leaves the earlier type in place, and the same holds for the interpreter type below.
    int32_t i = FindTextTableIndex(aINTERPRETER_CHECKSUM_STRING_TYPES, ConfInterpreter.sChecksumType.str());
    if (i > 0) Velmo.iChecksumType = i;
    if (ConfInterpreter.sInterpreter.Type() != enNO_INTERPRETER) iInterpreterType = ConfInterpreter.sInterpreter.Type();
    iTimeoutLimit = ConfInterpreter.iTimeoutRead;
    // a device without bus ID never sets the name length itself: start from the configured one
    Velmo.iExtProtCmdLen = ConfInterpreter.iNumCharsPerCmd;
}

void InterpreterClass::Reset()
{
    // Abandons a pending command, so the next ProcessCmd call sends again. Received bytes stay
    // until that send empties the buffer.
    iCmdStep = TCmdStep::SEND_CMD;
    iErrorResult = 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Results and settings

std::string InterpreterClass::GetInBuffer() const
{
    if (iReadBufIndex <= 0) return {};
    return std::string(reinterpret_cast<const char*>(bReadBuf.data()), static_cast<size_t>(iReadBufIndex));
}

std::string InterpreterClass::GetInBufferAndDelete()
{
    // One more read picks up bytes that have arrived since the last one, before the buffer is
    // returned and emptied.
    ReadData();
    std::string s = GetInBuffer();
    EmptyReadBuffer();
    return s;
}

int32_t InterpreterClass::GetStrInBuffer(std::string& sStr)
{
    // sInBuffer is a second, rolling copy of the input that EmptyReadBuffer leaves alone, so it
    // can span several commands. The clear is needed because a moved-from string has no guaranteed
    // content.
    sStr = std::move(sInBuffer);
    sInBuffer.clear();
    return static_cast<int32_t>(sStr.size());
}

void InterpreterClass::SetReadTimeout(int32_t iTimeout)
{
    // Both values must change together: iTimeoutLimit acts on the command now running, while the
    // settings supply the limit for later ones.
    ConfInterpreter.iTimeoutRead = iTimeout;
    iTimeoutLimit = iTimeout;
}

void InterpreterClass::SetWriteTimeout(int32_t iTimeout)
{
    ConfInterpreter.iTimeoutWrite = iTimeout;
}

int32_t InterpreterClass::GetWriteTimeout() const
{
    return ConfInterpreter.iTimeoutWrite;
}

int32_t InterpreterClass::SetAlwaysWaitUntilTimeout(int32_t iWait)
{
    ConfInterpreter.bAlwaysWaitUntilTimeout = iWait != 0;
    return 0;
}

void InterpreterClass::SetID(int32_t iId)
{
    ConfInterpreter.sIdentifikationsNummer = std::to_string(iId);
}

int32_t InterpreterClass::GetID() const
{
    int32_t i = 0;
    // Text that is no number gives 0, which the caller can't tell from a real ID 0.
    if (!StrToIntDec(ConfInterpreter.sIdentifikationsNummer.str(), i)) return 0;
    return i;
}

void InterpreterClass::SetInterpreter(const std::string& sInterpreter)
{
    // The assignment also works out the interpreter's type anew. iInterpreterType is left as it
    // is; ProcessCmd sets it at each send and follows this name only when called with
    // INTERPRETER_TYPE_USE_CONFIGURED.
    ConfInterpreter.sInterpreter = sInterpreter;
}

std::string InterpreterClass::GetInterpreter() const
{
    return ConfInterpreter.sInterpreter.str();
}

int32_t InterpreterClass::SetTotalTimeout4Cmd(int32_t iTimeout, const std::string& sSpecCmd)
{
    // Each command is stored as one text, so the entry is split, its timeout exchanged and the
    // text built again from the other fields unchanged. Only the first entry with this command is
    // altered; -1 means there was none.
    for (auto& sEntry : ConfInterpreter.aConfigCmds) {
        TCmdFormatEntry e;
        GetCmdFormatEntries(sEntry.str(), e);
        if (e.sBefehl == sSpecCmd) {
            SetCmdFormatEntries2String(e.sBefehl, e.sBeschreibungStr, e.sTypWertStr, e.sMinWertStr, e.sMaxWertStr,
                                       e.sModbusRegAddrStr, std::to_string(iTimeout), e.sExportableStr, sEntry);
            return 0;
        }
    }
    return -1;
}

int32_t InterpreterClass::GetTotalTimeout4Cmd() const
{
    // Looks up the command in sProcessCmd, so it gives a useful result only once ProcessCmd has
    // set that. An unknown command or an unreadable number gives -1, which ProcessCmd treats as no
    // total timeout.
    for (const auto& sEntry : ConfInterpreter.aConfigCmds) {
        TCmdFormatEntry e;
        GetCmdFormatEntries(sEntry.str(), e);
        if (e.sBefehl == sProcessCmd) {
            int32_t i = -1;
            if (!StrToIntDec(e.sTotalTimeoutStr.str(), i)) return -1;
            return i;
        }
    }
    return -1;
}

uint32_t InterpreterClass::GetWriteDataTickCount() const
{
    return ComObj ? ComObj->GetWriteDataTickCount() : 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Helpers

int32_t InterpreterClass::FindFirstChar(uint8_t bChar, const uint8_t* pBuf, int32_t iNumBytes)
{
    // The index returned counts from pBuf. A caller that passes a pointer into the middle of a
    // buffer has to add its offset, as GetRes_HC2 does.
    if (!pBuf) return -1;
    for (int32_t i = 0; i < iNumBytes; ++i)
        if (pBuf[i] == bChar) return i;
    return -1;
}

int32_t InterpreterClass::FindTerminationString(int32_t iStartPos, const std::string& sTermination,
                                                int32_t iNumBytes, const uint8_t* pBuf)
{
    const int32_t iLen = static_cast<int32_t>(sTermination.size());
    // An empty end marker never matches; otherwise it would be found at every position. A match is
    // reported as an index from pBuf, not from iStartPos.
    if (!pBuf || iLen == 0 || iStartPos < 0) return -1;
    if (iLen >= iNumBytes - iStartPos) return -1;
    for (int32_t i = iStartPos; i + iLen <= iNumBytes; ++i) {
        if (std::memcmp(pBuf + i, sTermination.data(), static_cast<size_t>(iLen)) == 0) return i;
    }
    return -1;
}

void InterpreterClass::MyCopy(const uint8_t* pBuf, int32_t iBufSize, std::string& sResult, int32_t iCount,
                              int32_t iStartIndex)
{
    // A range outside the buffer clears sResult, while a valid one is appended to what sResult
    // already holds. The sum is formed in 64 bits so that large arguments can't overflow and pass
    // the test.
    if (!pBuf || iCount <= 0 || iStartIndex < 0 || static_cast<int64_t>(iStartIndex) + iCount > iBufSize) {
        sResult.clear();
        return;
    }
    sResult.append(reinterpret_cast<const char*>(pBuf) + iStartIndex, static_cast<size_t>(iCount));
}

std::string InterpreterClass::IntToStrF(int64_t iValue, int32_t iDigits)
{
    // Pads but never cuts: 5 with two digits gives "05", 123 with two digits gives "123".
    std::string s = std::to_string(iValue);
    if (iDigits > 0 && static_cast<int32_t>(s.size()) < iDigits)
        s.insert(0, static_cast<size_t>(iDigits) - s.size(), '0');
    return s;
}

std::string InterpreterClass::TimeOfDayStr() { return LocalTimeText("%H:%M:%S"); }

bool InterpreterClass::IsCalibrationLibrary() const
{
    return ComObj && ComObj->Is_Int_EZCalibrationApiDll();
}

void InterpreterClass::EmptyReadBuffer()
{
    // The bytes themselves stay in bReadBuf; with the index at 0 they no longer count. The other
    // positions refer to the same buffer and must go back with it, or they would point behind its
    // end.
    iReadBufIndex = 0;
    Knx.iReadBufStartIndexElka = 0;
    iReadBufCopySynced = 0;
    iIncompleteAtIndex = -1;
}

TInterpreterSettings InterpreterClass::MakeUsedInterpreter() const
{
    // Returns a full copy, so changes to it never reach ConfInterpreter. A type forced by the
    // caller of ProcessCmd replaces the configured name for this command only.
    TInterpreterSettings Used = ConfInterpreter;
    if (iInterpreterType != INTERPRETER_TYPE_USE_CONFIGURED) Used.sInterpreter = GetInterpreterName(iInterpreterType);
    return Used;
}

// ---------------------------------------------------------------------------------------------------------------
// Reading and writing

int32_t InterpreterClass::ReadData(bool bWait)
{
    if (!ComObj) return ERROR_COM_OBJECT_IS_NIL;
    if (iReadBufIndex >= READ_BUF_SIZE) {
        // nothing more fits, but the answer timeout must keep running or the command would never end
        SleepMs(1);
        iTimeoutCnt = static_cast<int32_t>(TickCount() - ComObj->GetWriteDataTickCount());
        return ERROR_INTERPRETER_READ_BUFFER_OVERFLOW;
    }
    if (IsCalibrationLibrary()) {
        // the library reads into a buffer that starts with a CR
        EmptyReadBuffer();
        bReadBuf[0] = CR;
    }
    uint32_t uNumRead = 0;
    const int32_t iRes = ComObj->ReadData(bReadBuf.data() + iReadBufIndex, READ_BUF_SIZE - iReadBufIndex, uNumRead,
                                          iTimeoutCnt, bWait);
    // Limits the count to the room that was offered, so a wrong count from the object can't move
    // iReadBufIndex past READ_BUF_SIZE.
    if (uNumRead > static_cast<uint32_t>(READ_BUF_SIZE - iReadBufIndex))
        uNumRead = static_cast<uint32_t>(READ_BUF_SIZE - iReadBufIndex);
    const char* p = reinterpret_cast<const char*>(bReadBuf.data()) + iReadBufIndex;
    if (bIODataLogActive) sIO_Data_Input.append(p, uNumRead);
    for (uint32_t i = 0; i < uNumRead; ++i) {
        // Dropping the oldest 100 bytes at once avoids shifting the string for every new byte. Its
        // length never goes beyond MAX_STR_IN_BUUFER_LENGTH + 1.
        if (static_cast<int32_t>(sInBuffer.size()) > MAX_STR_IN_BUUFER_LENGTH) sInBuffer.erase(0, 100);
        sInBuffer.push_back(p[i]);
    }
    iReadBufIndex += static_cast<int32_t>(uNumRead);
    return iRes;
}

bool InterpreterClass::WriteData(const uint8_t* pBuf, int32_t iSize)
{
    if (!ComObj) return false;
    static const uint8_t bEmpty = 0;
    // A null pBuf is replaced by the address of a dummy byte, so the object always gets a valid
    // pointer. Such calls pass size 0, so the byte itself is not sent.
    const bool bRes = ComObj->WriteData(pBuf ? pBuf : &bEmpty, iSize);
    // The log records what was handed over for sending, whether or not the write succeeded.
    if (pBuf && iSize > 0 && bIODataLogActive)
        sIO_Data_Output.append(reinterpret_cast<const char*>(pBuf), static_cast<size_t>(iSize));
    return bRes;
}

// ---------------------------------------------------------------------------------------------------------------
// Sending

int32_t InterpreterClass::SendCmd_StrCmd(std::string& sSendData)
{
    Velmo.sParameter.clear();
    Velmo.bCmdWithId = false;
    sSendData.clear();
    // The request is built from this copy, so a forced interpreter type decides the branch below.
    TInterpreterSettings Used = MakeUsedInterpreter();
    const TInterpreterTypes eType = Used.sInterpreter.Type();

    if (eType == enMODBUS_RTU_INTERPRETER || eType == enMODBUS_RTU_TCP_IP_INTERPRETER) {
        if (sProcessCmd.empty()) return 0;
        return SendCmd_Modbus(eType == enMODBUS_RTU_TCP_IP_INTERPRETER, sSendData);
    }

    if (eType == enASCII_INTERPRETER) {
        iTimeoutLimit = Used.iTimeoutRead;
        // An empty command still goes through WriteData with zero bytes. It then counts as sent,
        // and ProcessCmd goes on to collect whatever the device delivers.
        if (sProcessCmd.empty()) return WriteData(nullptr, 0) ? 0 : ERROR_INTERPRETER_SEND_STRING;
        std::string sOut = sProcessCmd;
        if (Used.bSTX_ETX_Frame_4_Cmds_Req) {
            sOut = std::string(1, static_cast<char>(STX)) + sProcessCmd + static_cast<char>(ETX);
            sProcessCmd = sOut;
        }
        sSendData = sOut;
        return WriteData(sOut) ? 0 : ERROR_INTERPRETER_SEND_STRING;
    }

    if (eType == enROTRONIC_HYGRO_CLIP_2_INTERPRETER) {
        iTimeoutLimit = Used.iTimeoutRead;
        int32_t iId = 0;
        // a bus ID that is no number cannot be written into the request: nothing is sent
        if (!StrToIntDec(Used.sIdentifikationsNummer.str(), iId)) return ERROR_INTERPRETER_SEND_STRING;
        // The request comes entirely from the settings, whatever command was passed. With device
        // ID "F", bus ID 3 and command "RDD" it is "{F03RDD}" and a CR.
        std::string sOut = "{" + Used.sDeviceID_HC2 + IntToStrF(iId, 2) + Used.sCmdMomentanwerteHC2 + "}" +
                           static_cast<char>(CR);
        sProcessCmd = sOut;
        sSendData = sOut;
        return WriteData(sOut) ? 0 : ERROR_INTERPRETER_SEND_STRING;
    }

    // VELMO, MZ40, the KNX gateway and unknown names
    std::string sRawCmd, sBuilt, sElkaCmd2, sElkaCmd, sIdStr;
    const int32_t iBuild = VelmoMakeCmdString(Used, sRawCmd, sBuilt, sElkaCmd2, sElkaCmd, sIdStr);
    if (iBuild != 0) return iBuild;
    // A command for automatic values, like an empty one, writes nothing to the device and only
    // starts the collecting.
    if (!sProcessCmd.empty() && !bCmdIs4AutoInstVal) {
        sSendData = sBuilt + sElkaCmd;
        return WriteData(sBuilt) ? 0 : ERROR_INTERPRETER_SEND_STRING;
    }
    return WriteData(nullptr, 0) ? 0 : ERROR_INTERPRETER_SEND_STRING;
}

// ---------------------------------------------------------------------------------------------------------------
// Evaluating

int32_t InterpreterClass::GetRes_ASCII()
{
    // This protocol has no end marker here, so everything received by the time the read timeout
    // has passed is the answer. Bytes that arrive early are therefore held back until then, and
    // with none at all ProcessCmd reports a timeout.
    if (iReadBufIndex > 0 && iTimeoutCnt > iTimeoutLimit) {
        StrResult.assign(reinterpret_cast<const char*>(bReadBuf.data()), static_cast<size_t>(iReadBufIndex));
        StrParaResult = StrResult;
        return 0;
    }
    return WARNING_INTERPRETER_INCOMPLETE_TELE;
}

int32_t InterpreterClass::GetRes_HC2()
{
    if (iReadBufIndex <= 0) return WARNING_INTERPRETER_INCOMPLETE_TELE;
    const uint8_t* p = bReadBuf.data();
    // The answer runs from "{" to the next CR, and its data starts at the first blank. In "{F03
    // 25.1" and CR the blank is at 4 and the CR at 9, so the result is the five characters "
    // 25.1", blank included.
    const int32_t iStart = FindFirstChar('{', p, iReadBufIndex);
    if (iStart < 0) return WARNING_INTERPRETER_INCOMPLETE_TELE;
    const int32_t iEndRel = FindFirstChar(CR, p + iStart, iReadBufIndex - iStart);
    const int32_t iBlank = FindFirstChar(' ', p, iReadBufIndex);
    if (iEndRel < 0 || iBlank < 0) return WARNING_INTERPRETER_INCOMPLETE_TELE;
    const int32_t iEnd = iStart + iEndRel;
    // The blank is searched from the start of the buffer, so one in stray bytes before "{" ends up
    // here, as does one behind the CR.
    if (iBlank < iStart || iBlank >= iEnd) return ERROR_INTERPRETER_ROTRONIC_HC2_WRONG_START_DATA_POS;
    StrResult.assign(reinterpret_cast<const char*>(p) + iBlank, static_cast<size_t>(iEnd - iBlank));
    StrParaResult = StrResult;
    return 0;
}

int32_t InterpreterClass::GetRes(std::string& sSendData, TInterpreterSettings& Interpreter)
{
    sSendData.clear();
    TInterpreterSettings Used = MakeUsedInterpreter();
    // A forced type goes before the configured one. Interpreter is the caller's own record, which
    // only the Modbus evaluators receive; Used is a temporary copy.
    int32_t iType = iInterpreterType;
    if (iType == INTERPRETER_TYPE_USE_CONFIGURED) {
        iType = Used.sInterpreter.Type();
        if (iType == enNO_INTERPRETER) return ERROR_INTERPRETER_INVALID_INTERPRETER_TYPE;
    }
    switch (iType) {
        case enMZ40_INTERPRETER:
        case enVELMO_INTERPRETER:
        case enELKA_KNX_GATEWAY_RS232_INTERPRETER:
            return GetRes_Velmo(Used, iType);
        case enASCII_INTERPRETER:
            return GetRes_ASCII();
        case enMODBUS_RTU_INTERPRETER:
            return GetRes_ModbusRTU(sSendData, Interpreter);
        case enMODBUS_RTU_TCP_IP_INTERPRETER:
            return GetRes_ModbusTCP(sSendData, Interpreter);
        case enROTRONIC_HYGRO_CLIP_2_INTERPRETER:
            return GetRes_HC2();
        default:
            return ERROR_INTERPRETER_INVALID_INTERPRETER_TYPE;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// The step machine

TProcessResult InterpreterClass::ProcessCmd(const std::string& sCmd, int32_t iUseInterpreterType, bool bTerminalMode,
                                     bool bCmd4AutoInstVal, std::string& sSendData, std::string& sRequestData,
                                     std::string& sAutoDetectData, TInterpreterSettings& Interpreter,
                                     uint32_t& cStartTickCount)
{
    (void)bTerminalMode;
    // Each call performs one step and returns. The caller repeats the call with the same sCmd
    // while it gets RET_VAL_SEND_CMD or RET_VAL_RUNNING, because sCmd is examined again every
    // time.
    AutoDetect.sAutoDetectInfoStr.clear();
    TProcessResult iRet = RET_VAL_ERROR;

    // 1. firmware transfer
    if (sCmd == READER_CMD_XMODEM_SEND) {
        // The start time and the flags are set on the first call of a transfer only. A call with
        // any other command clears the flag, so the next transfer starts from the beginning.
        if (!Xmodem.bXMODEM_SEND_Cmd) {
            cStartTickCount = TickCount();
            Xmodem.bXMODEM_SYNC = false;
            Xmodem.bXMODEM_SEND_Cmd = true;
        }
    } else {
        Xmodem.bXMODEM_SEND_Cmd = false;
    }
    if (Xmodem.bXMODEM_SEND_Cmd) {
        iRet = ProcessXmodem(sSendData, cStartTickCount);
        sAutoDetectData = AutoDetect.sAutoDetectInfoStr;
        return iRet;
    }

    // 2. collecting without a command
    if (sCmd == DUMMY_CMD_4_TERMINAL_MODE) {
        StrResult.clear();
        // Success depends on new bytes in this call, but the text returned is the whole buffer.
        // The step of a pending command stays as it is, although bytes of its answer are removed
        // here.
        const int32_t iBefore = iReadBufIndex;
        ReadData();
        NoteXmodemReady(iBefore);
        if (iReadBufIndex > iBefore) {
            StrResult = GetInBuffer();
            EmptyReadBuffer();
            iRet = RET_VAL_SUCCESS;
        } else {
            iRet = RET_VAL_ERROR;
        }
        sAutoDetectData = AutoDetect.sAutoDetectInfoStr;
        return iRet;
    }

    const bool bSearchCmd = StartsWith(sCmd, READER_CMD_AUTO_DEVICE_DETECTION);

    if (iCmdStep == TCmdStep::SEND_CMD) {
        // 3. send
        cStartTickCount = TickCount();
        // Late bytes of the previous command are read without waiting and thrown away, or they
        // would be taken for the answer to this one.
        ReadData(false);
        EmptyReadBuffer();
        StrResult.clear();
        StrParaResult.clear();
        Knx.StrParaResultELKA.clear();
        AutoDetect.sProcessCmdFct.clear();
        // Must be set before the request is built and the total timeout looked up, since both work
        // from sProcessCmd and not from sCmd.
        sProcessCmd = sCmd;
        bCmdIs4AutoInstVal = bCmd4AutoInstVal;
        iTimeoutCnt = 0;
        bTimeoutSleptOut = false;
        Modbus.iModbusErrorResult = 0;
        iInterpreterType = iUseInterpreterType;
        Velmo.cMultiLineTimeout = 0;
        Velmo.iNumTerminationsInResponse = 0;

        if (bSearchCmd) {
            StartAutoDetectCmd();
            if (AutoDetect.iAutoDetectCmdIndex < 0) {
                // no probe left to send: the search is over
                iErrorResult = ERROR_INTERPRETER_CMD_TIMEOUT;
                iRet = AutoDetectStep();
                sAutoDetectData = AutoDetect.sAutoDetectInfoStr;
                return iRet;
            }
        }

        bEndRunning.store(false, std::memory_order_release);  // an interrupt's bound was for the command before
        iErrorResult = SendCmd_StrCmd(sSendData);
        // Taken after the write returns, so the time spent on sending doesn't count towards the
        // deadline below.
        uCmdSentTick = TickCount();
        iTimeoutCnt = 0;
        iTotalTimeout = GetTotalTimeout4Cmd();
        sRequestData = TimeOfDayStr() + ": " + sSendData;
        // The step moves on only after a successful send. After a failure it stays at SEND_CMD,
        // and the next call tries to send again.
        if (iErrorResult == 0) {
            iCmdStep = TCmdStep::GET_CMD_RESULT;
            iRet = RET_VAL_SEND_CMD;
        } else if (bSearchCmd) {
            // a probe that cannot be sent counts as a failed probe, so the search state never stays half-used
            iRet = AutoDetectStep();
        } else {
            iRet = RET_VAL_ERROR;
        }
        if (IsCalibrationLibrary()) {
            int32_t iWait = ComObj->Get_TO_After_WriteData_EZCalibrationApiDll();
            if (iWait < 0) iWait = CALIBRATION_LIBRARY_DEFAULT_WAIT_MS;
            SleepMs(static_cast<uint32_t>(iWait));
        }
        sAutoDetectData = AutoDetect.sAutoDetectInfoStr;
        return iRet;
    }

    // 4. collect and evaluate
    ReadData(!bTimeoutSleptOut);
    // The flag spares one read its wait, because the previous call has already slept through the
    // timeout.
    bTimeoutSleptOut = false;
    // While the command's own total timeout runs, the input is collected but not evaluated, even
    // if the answer is already complete.
    if (iTotalTimeout > 0 && iTimeoutCnt < iTotalTimeout) {
        iRet = RET_VAL_RUNNING;
    } else if (ConfInterpreter.bAlwaysWaitUntilTimeout && iTimeoutCnt < iTimeoutLimit) {
        // The rest of the time-out, up to the tick at which the count exceeds it, so the next look decides.
        SleepUntilTicksAhead(static_cast<uint32_t>(iTimeoutLimit - iTimeoutCnt) + 1);
        // With a limit of 500 and a count of 120 the sleep covers 381 ticks. The count then
        // reaches 501, which passes the strict "greater than" tests in GetRes_ASCII and below.
        bTimeoutSleptOut = true;
        iRet = RET_VAL_RUNNING;
    } else {
        iErrorResult = GetRes(sSendData, Interpreter);
        // Only an unfinished answer can time out: a result of zero or an error found after the
        // limit is kept as it is.
        if (iErrorResult > 0 && iTimeoutCnt > iTimeoutLimit) iErrorResult = ERROR_INTERPRETER_CMD_TIMEOUT;
        if (iErrorResult > 0) {
            iRet = RET_VAL_RUNNING;
        } else {
            // The command is over, so the next call sends again, even with the same sCmd.
            // AutoDetectStep finds the outcome in iErrorResult and decides what the search
            // returns.
            iCmdStep = TCmdStep::SEND_CMD;
            if (bSearchCmd)
                iRet = AutoDetectStep();
            else
                iRet = iErrorResult == 0 ? RET_VAL_SUCCESS : RET_VAL_ERROR;
        }
    }
    if (iRet == RET_VAL_RUNNING) {
        // A last bound for commands that stay unfinished, set as a multiple of the longest
        // applicable time. The 64-bit product can't overflow even with large configured timeouts.
        const int64_t iDeadline =
            int64_t{CMD_DEADLINE_FACTOR} * std::max<int64_t>({iTimeoutLimit, iTotalTimeout, CMD_DEADLINE_MIN_MS});
        const uint32_t uNow = TickCount();
        // The unsigned difference stays right when the tick counter wraps: sent at 0xFFFFFFF0 and
        // now at 0x10 gives 32 ms.
        const int64_t iSinceSent = static_cast<int64_t>(static_cast<uint32_t>(uNow - uCmdSentTick));
        const int32_t iLimit = iCmdTimeLimit.load(std::memory_order_acquire);
        // The flag is read before the time that belongs to it, so whoever sets them must store
        // uEndRunningBy first and the flag last. Reading the difference as signed tells "reached"
        // from "still ahead" across a wrap, for times less than about 24 days apart.
        const bool bEnd = bEndRunning.load(std::memory_order_acquire) &&
                          static_cast<int32_t>(uNow - uEndRunningBy.load(std::memory_order_acquire)) >= 0;
        // A limit of zero or less means none. Each of the three conditions ends the command like a
        // timeout and frees the machine for the next send; a search takes it as the result of its
        // current probe.
        if (iSinceSent > iDeadline || (iLimit > 0 && iSinceSent > iLimit) || bEnd) {
            iErrorResult = ERROR_INTERPRETER_CMD_TIMEOUT;
            iCmdStep = TCmdStep::SEND_CMD;
            iRet = bSearchCmd ? AutoDetectStep() : RET_VAL_ERROR;
        }
    }
    sAutoDetectData = AutoDetect.sAutoDetectInfoStr;
    return iRet;
}

}  // namespace velmo
