// The protocol interpreter: turns one command text into bytes on the wire and the answer into a checked result,
// one step per ProcessCmd call. One class; its methods live in one file per protocol in this folder.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "devicedefs/Errors.h"
#include "devicedefs/Types.h"
#include "interpreter/FoundDevice.h"
#include "interpreter/KnxCodec.h"
#include "transport/Tick.h"
#include "interpreter/ModbusCodec.h"

namespace velmo {

class TMyComObject;

// A command still collecting CMD_DEADLINE_FACTOR answer time-outs (at least CMD_DEADLINE_MIN_MS each) after it
// was sent ends with a time-out, however often arriving lines restarted the answer time-out.
inline constexpr int32_t CMD_DEADLINE_FACTOR = 10;
inline constexpr int32_t CMD_DEADLINE_MIN_MS = 100;

// Results of InterpreterClass::ProcessCmd. The error number of a failed
// command is GetError(), never the result.
enum class TProcessResult : int32_t {
    RET_VAL_ERROR = -1,
    RET_VAL_SUCCESS = 0,
    RET_VAL_RUNNING = 1,
    RET_VAL_SEND_CMD = 2,
    RET_VAL_RUNNING_AUTO_DETECT = 3,
    RET_VAL_RUNNING_XMODEM_SEND = 4,
    RET_VAL_SUCCESS_BINARY = 10,  // binary-mode result; never produced in text mode
};
using enum TProcessResult;

// The step counter of ProcessCmd: a command goes out, then its answer is collected.
enum class TCmdStep : int32_t { SEND_CMD = 1, GET_CMD_RESULT = 2 };

inline constexpr const char* READER_CMD_AUTO_DEVICE_DETECTION = "%AUTO_DETECT%";
inline constexpr const char* READER_CMD_XMODEM_SEND = "%XMODEM_SEND%";
inline constexpr const char* DUMMY_CMD_4_TERMINAL_MODE = "%DUMMY_CMD_4_TERMINAL_MODE%";

// ---------------------------------------------------------------------------------------------------------------
// Firmware transfer (Xmodem.cpp)
struct tXMODEM_SEND_INFO {
    int32_t iActPacket = 0;
    int32_t iTotalNumberOfPakets = 0;
    int32_t iTotalNumberOfBytes = 0;
    int32_t iSendBytes = 0;
    int32_t iNumRetries = 0;
};

struct tXMODEM_SEND_BLOCK {
    uint8_t bCtrlChar = 0;
    uint8_t bBlockNo = 0;
    uint8_t bBlockNoInv = 0;
    uint8_t bData[128] = {};
    uint8_t bNumDataBytes = 0;
    uint16_t wChecksum = 0;
    tXMODEM_SEND_INFO Info;
};

// ---------------------------------------------------------------------------------------------------------------
// Device search (AutoDetect.cpp)
// Which devices a search looks for; the setter takes the number (SetSearchDevPara4AutoDetect).
enum class TSearchDevices : int32_t { SEARCH_4_ALL_DEVICES = 0, SEARCH_4_NSX_DEVICE = 1, SEARCH_4_RKP27_DEVICE = 2 };
inline constexpr int32_t SEARCH_4_DEVICES_MAX_VAL = 3;  // one past the last number
inline constexpr int32_t NUM_AUTO_DETECT_RETRIES = 1;

// One probe of the device search.
struct TAutoDetectCmds {
    ShortStr sDeviceType;
    ShortStr sCmd;
    int32_t iInterpreterType = 0;
    ShortStr sPara;
    uint8_t uRetries = 0;
    bool bDone = false;
};

// ---------------------------------------------------------------------------------------------------------------
class InterpreterClass {
public:
    static constexpr int32_t DEFAULT_TIMEOUT = 250;
    static constexpr int32_t READ_BUF_SIZE = 524288;
    static constexpr int32_t MAX_STR_IN_BUUFER_LENGTH = 1000;
    static constexpr int32_t INTERPRETER_TYPE_USE_CONFIGURED = -1;

    // A firmware transfer without progress for this long fails with the timeout error.
    static constexpr uint32_t XMODEM_NO_PROGRESS_LIMIT_MS = 15000;

    // XMODEM control bytes.
    static constexpr uint8_t SOH = 1;
    static constexpr uint8_t EOT = 4;
    static constexpr uint8_t ACK = 6;
    static constexpr uint8_t NAK = 21;
    static constexpr uint8_t CAN = 24;
    static constexpr uint8_t C = 67;

    InterpreterClass();
    ~InterpreterClass();
    InterpreterClass(const InterpreterClass&) = delete;
    InterpreterClass& operator=(const InterpreterClass&) = delete;

    // Auto-detection progress for other threads (the search's progress line): the baud rate being tried (0 before
    // the first) and the baud-rate rounds started since the interpreter was made (one per rate and command).
    std::atomic<int32_t> iAutoDetectBaudrate{0};
    std::atomic<int32_t> iAutoDetectRounds{0};

    // ----- life cycle and processing (Interpreter.cpp)
    void Init(TMyComObject* ComObject, const TInterpreterSettings& Interpreter);
    TProcessResult ProcessCmd(const std::string& sCmd, int32_t iUseInterpreterType, bool bTerminalMode, bool bCmd4AutoInstVal,
                       std::string& sSendData, std::string& sRequestData, std::string& sAutoDetectData,
                       TInterpreterSettings& Interpreter, uint32_t& cStartTickCount);
    void Reset();
    // Asks a running XMODEM transfer to stop: its next step sends CAN CAN, so the boot loader leaves its receive
    // loop, and the transfer command ends with ERROR_INTERPRETER_XMODEM_CANCELLED. Safe from any thread.
    void CancelXmodem() { Xmodem.bXmodemCancel.store(true, std::memory_order_release); }
    // Bounds for a command whose line keeps sending (noise restarts the answer time-out): every command from now on
    // ends iMs after it was sent at the latest (0: only the CMD_DEADLINE_FACTOR deadline); and the running command
    // ends uMs from now at the latest (an interrupt). Both end the command as a time-out. Safe from any thread.
    void SetCmdTimeLimit(int32_t iMs) { iCmdTimeLimit.store(iMs, std::memory_order_release); }
    void EndRunningCmdWithin(uint32_t uMs)
    {
        uEndRunningBy.store(TickCount() + uMs, std::memory_order_release);
        bEndRunning.store(true, std::memory_order_release);
    }

    // ----- results
    std::string GetResult() const { return StrResult; }
    std::string GetParaResult() const { return StrParaResult; }
    int32_t GetError() const { return iErrorResult; }
    int32_t GetModbusError() const { return Modbus.iModbusErrorResult; }
    std::string GetInBuffer() const;
    std::string GetInBufferAndDelete();
    int32_t GetStrInBuffer(std::string& sStr);

    // ----- settings
    void SetReadTimeout(int32_t iTimeout);
    int32_t GetReadTimeout() const { return iTimeoutLimit; }
    void SetWriteTimeout(int32_t iTimeout);
    int32_t GetWriteTimeout() const;
    int32_t SetAlwaysWaitUntilTimeout(int32_t iWait);
    void SetID(int32_t iId);
    int32_t GetID() const;
    void SetInterpreter(const std::string& sInterpreter);
    std::string GetInterpreter() const;
    int32_t SetTotalTimeout4Cmd(int32_t iTimeout, const std::string& sSpecCmd);
    int32_t GetTotalTimeout4Cmd() const;
    void ActiveIODataLog(bool bOn) { bIODataLogActive = bOn; }
    bool GetIODataLogState() const { return bIODataLogActive; }
    uint32_t GetWriteDataTickCount() const;
    const TInterpreterSettings& GetConfInterpreter() const { return ConfInterpreter; }
    int32_t GetInterpreterType() const { return iInterpreterType; }

    // ----- byte helpers (Interpreter.cpp)
    static int32_t FindFirstChar(uint8_t bChar, const uint8_t* pBuf, int32_t iNumBytes);
    static int32_t FindTerminationString(int32_t iStartPos, const std::string& sTermination, int32_t iNumBytes,
                                         const uint8_t* pBuf);
    static void MyCopy(const uint8_t* pBuf, int32_t iBufSize, std::string& sResult, int32_t iCount,
                       int32_t iStartIndex);
    static std::string IntToStrF(int64_t iValue, int32_t iDigits);
    // Decimal text with an optional sign and nothing else, fitting 32 bits.
    static bool StrToIntDec(std::string_view s, int32_t& iValue);
    // The time of day as the request line and the search log show it ("hh:nn:ss").
    static std::string TimeOfDayStr();

    // ----- VELMO ASCII protocol (Velmo.cpp)
    // 0, or -201 when the configured bus ID has to be written but is no decimal number.
    int32_t VelmoMakeCmdString(TInterpreterSettings& UsedInterpreter, std::string& sRawCmd, std::string& Result,
                               std::string& sElkaCmd2, std::string& sElkaCmd, std::string& sIdStr);
    int32_t VelmoInterpreter_FindFirstChar(const uint8_t* pBuf, int32_t iNumBytes) const;
    int32_t VelmoInterpreter_FindTerminationString(int32_t iStartPos, const uint8_t* pBuf, int32_t iNumBytes);
    int32_t VelmoInterpreter_FindTerminationMultiLineString(int32_t iStartPos, const uint8_t* pBuf,
                                                           int32_t iNumBytes) const;
    static int32_t FindSTX(int32_t iStartPos, const uint8_t* pBuf, int32_t iNumBytes);
    int32_t CalcChecksum(const TInterpreterSettings& UsedInterpreter);
    int32_t CheckInnerFrame(const TInterpreterSettings& UsedInterpreter, bool bFramed, bool bMultiLine);
    int32_t CheckParameter() const;

    // ----- Modbus RTU / Modbus over TCP (Modbus.cpp); the value decoders are free functions of ModbusCodec.h
    std::string Make_ModbusRTU_Paket(uint8_t uSlave, uint8_t uFct, uint16_t uRegAddr, uint8_t uRegCnt,
                                     const std::string& sData);
    std::string Make_ModbusRTU_Over_TCPIP_Paket(uint16_t uTransId, uint16_t uProtId, uint8_t uUnitId, uint8_t uFct,
                                                uint16_t uRegAddr, uint8_t uRegCnt, const std::string& sData);
    // Copies the 255 device-identification objects; nullptr = nothing.
    void GetModbusDevId(TModbusRTU_ReadDevId_ObjItem* pItems) const;
    int32_t GetResponseLen() const { return Modbus.iResponseLen; }

    // ----- KNX gateway (KnxGateway.cpp)
    int32_t Get_ELA_KNX_Gateway_RS232_CmdEntries(std::string& sProcCmd, int32_t& iFB, int32_t& iGA, int32_t& iSP,
                                                 int32_t& iND, std::string& sElkaData);
    std::string Make_ELKA_KNX_Gateway_RS232_Paket(int32_t& iFB, int32_t& iGA, int32_t& iSP, std::string& sElkaData,
                                                  std::string& sCmd);
    uint8_t GetAnsFB(uint8_t bFBReq) const;
    int32_t Decode_ELKA_KNX_Gateway_Result(int32_t& iStartIndex);

    // ----- firmware transfer (Xmodem.cpp)
    int32_t SetXmodemSendData(const std::string& sData);
    void GetXmodemSendInfo(tXMODEM_SEND_INFO& Info) const;
    const tXMODEM_SEND_BLOCK& GetXmodemDataPacket() const { return Xmodem.XmodemDataPacket; }

    // ----- device search (AutoDetect.cpp)
    int32_t SetBaudrates4AutoDetect(const std::vector<std::string>& slBaudrates);
    int32_t SetSearchDevPara4AutoDetect(int32_t iPara);
    const TAutoDetectDevPara& GetAutoDetectResult() const { return AutoDetect.AutoDetectResult; }
    const std::vector<TAutoDetectCmds>& GetAutoDetectCmds() const { return AutoDetect.aAutoDetectCmds; }

    // I/O data log: bytes received / sent since the reader last took them.
    std::string sIO_Data_Input;
    std::string sIO_Data_Output;

protected:
    // ----- core (Interpreter.cpp)
    // bWait false: take only what has arrived (the discard read before a command), never wait for more.
    int32_t ReadData(bool bWait = true);
    bool WriteData(const uint8_t* pBuf, int32_t iSize);
    bool WriteData(const std::string& sData) {
        return WriteData(reinterpret_cast<const uint8_t*>(sData.data()), static_cast<int32_t>(sData.size()));
    }
    int32_t SendCmd_StrCmd(std::string& sSendData);
    int32_t GetRes(std::string& sSendData, TInterpreterSettings& Interpreter);
    int32_t GetRes_ASCII();
    int32_t GetRes_HC2();
    // The working copy of the settings for the current command, named after iInterpreterType.
    TInterpreterSettings MakeUsedInterpreter() const;
    bool IsCalibrationLibrary() const;
    void EmptyReadBuffer();

    // ----- VELMO (Velmo.cpp): recognition and checks for types 1, 2 and 7 on bReadBufCopy.
    int32_t GetRes_Velmo(TInterpreterSettings& UsedInterpreter, int32_t iType);
    int32_t GetRes_VelmoScan(TInterpreterSettings& UsedInterpreter, int32_t iType);
    // Multi-line rule on a found termination; iEnd in/out. Returns 0 (complete) or 201.
    int32_t ApplyMultiLineRule(int32_t iStart, int32_t& iEnd, int32_t iTerminationsBefore, bool& bMultiLine);
    int32_t CheckVelmoAnswer(const TInterpreterSettings& UsedInterpreter, bool bFramed, bool bMultiLine);

    // ----- Modbus (Modbus.cpp)
    // Sends sProcessCmd as an RTU (bOverTcp false) or TCP request; 0 or -201.
    int32_t SendCmd_Modbus(bool bOverTcp, std::string& sSendData);
    // Evaluate bReadBuf/iReadBufIndex; 0, 201 or a negative error.
    int32_t GetRes_ModbusRTU(std::string& sSendData, TInterpreterSettings& Interpreter);
    int32_t GetRes_ModbusTCP(std::string& sSendData, TInterpreterSettings& Interpreter);
    int32_t GetRes_Modbus(std::string& sSendData, TInterpreterSettings& Interpreter, bool bTcp);

    // ----- KNX gateway (KnxGateway.cpp)
    // Type-7 step of GetRes before the VELMO recognition: runs the decoder once on iReadBufStartIndexElka; on a data
    // packet the collected data replace bReadBufCopy, otherwise iReadBufCopyIndex = 0. Returns the decoder result.
    int32_t GetRes_ElkaKnxDecode();
    // Wraps the built VELMO bytes into one or two gateway packets; description of the first into sElkaCmd.
    std::string ElkaWrapCmd(const std::string& sBuilt, int32_t iFB, int32_t iGA, int32_t iSP, std::string& sElkaCmd);
    // Steps 1-2 of the type-7 build: split sProcessCmd; an ordinary command gets function 11, the write group
    // address and priority 12, an entry replaces sProcessCmd by its data bytes.
    void ElkaPrepareCmd(int32_t& iFB, int32_t& iGA, int32_t& iSP, const TInterpreterSettings& UsedInterpreter);

    // ----- firmware transfer (Xmodem.cpp)
    TProcessResult ProcessXmodem(std::string& sSendData, uint32_t& cStartTickCount);
    // Terminal-mode bytes from iFrom on: a boot loader's ready signal while an image waits for its transfer.
    void NoteXmodemReady(int32_t iFrom);
    int32_t XmodemStep(uint32_t& cStartTickCount);
    void XModemLoadPacket(bool bFirst);
    int32_t SendCmd_XmodemCmd(std::string& sSendData);

    // ----- device search (AutoDetect.cpp)
    void InitAutoDetectCmdList(const std::string& sBusId);
    int32_t GetCmd();
    int32_t ProcessAutoDetectResult(int32_t iIntType, int32_t& iError, int32_t iCmdIndex);
    // One search step after a probe has finished (answer, error or timeout): RET_VAL_RUNNING_AUTO_DETECT while
    // the search goes on, RET_VAL_SUCCESS / RET_VAL_ERROR when it ends.
    TProcessResult AutoDetectStep();
    void SetAutoDetectPortLines();
    void StartAutoDetectCmd();

    // ----- fields. What every protocol uses comes first; each protocol keeps its own state in its own group
    // (the "ASCII" and "ROTRONIC HygroClip 2" interpreters keep none beyond the common fields).
    TMyComObject* ComObj = nullptr;
    TCmdStep iCmdStep = TCmdStep::SEND_CMD;
    int32_t iReadBufIndex = 0;
    int32_t iReadBufCopyIndex = 0;
    int32_t iTimeoutCnt = 0;
    int32_t iTimeoutLimit = DEFAULT_TIMEOUT;
    int32_t iErrorResult = 0;
    std::string sInBuffer;
    std::string StrResult;
    std::string sProcessCmd;
    std::string StrParaResult;
    TInterpreterSettings ConfInterpreter;
    bool bCmdIs4AutoInstVal = false;
    int32_t iInterpreterType = 2;
    std::vector<uint8_t> bReadBuf;      // READ_BUF_SIZE + 1 bytes, allocated once with the instance
    std::vector<uint8_t> bReadBufCopy;  // READ_BUF_SIZE + 1 bytes
    ShortStr sRecId;                    // bus ID or slave address found in the last answer
    int32_t iTotalTimeout = -1;
    // When the running command was sent: a line that keeps sending restarts the answer time-out with every
    // line, so the command also ends CMD_DEADLINE_FACTOR answer time-outs after it was sent.
    uint32_t uCmdSentTick = 0;
    std::atomic<int32_t> iCmdTimeLimit{0};
    std::atomic<uint32_t> uEndRunningBy{0};
    std::atomic<bool> bEndRunning{false};
    // Receive-buffer fill at the last evaluation that found the answer incomplete (-1: none): without new
    // bytes (and outside the multi-line settle time) the answer cannot have become complete.
    int32_t iIncompleteAtIndex = -1;
    // The always-wait sleep has run the answer time-out out: the next read takes what has come without waiting.
    bool bTimeoutSleptOut = false;
    bool bIODataLogActive = false;
    // Leading bytes of bReadBufCopy known to equal bReadBuf (reset whenever the receive buffer is emptied).
    int32_t iReadBufCopySynced = 0;

    // VELMO protocol ("VELMO", "MZ40", and carried by the KNX gateway; Velmo.cpp).
    struct TVelmoState {
        uint32_t cMultiLineTimeout = 0;  // tick of the first answer termination of a multi-line answer, 0 = none
        int32_t iNumTerminationsInResponse = 0;
        std::string sParameter;
        std::string sTerminationStr;  // the settings' terminations, escapes resolved
        std::string sTerminationStrAnswer;
        std::string sTerminationStrAnswerMultiLine;
        bool bCmdIsInstValCmd = false;
        int32_t iChecksumType = 1;
        int32_t iExtProtCmdLen = 0;
        bool bCmdWithId = false;
        ShortStr sSendId;
    };
    TVelmoState Velmo;

    // Modbus RTU and Modbus over TCP (Modbus.cpp): the running request and the last answer's results.
    struct TModbusState {
        int32_t iModbusErrorResult = 0;
        uint16_t uModbusReq_RegAddr = 0;
        uint16_t uModbusReq_RegCnt = 0;
        uint8_t uModbusReq_UnitID = 0;
        uint8_t uModbusReq_SlaveAddress = 0;
        uint8_t uModbusReq_FctCode = 0;
        uint8_t uModbusReq_ReadDevIdCode = 0;
        uint8_t uModbusReq_ReadDevIdMeiType = 0;
        uint16_t uModbusReq_TransactionID = 0;
        uint16_t uModbusReq_ProtocolID = 0;
        std::string sModbusReq_Data;
        int32_t iResponseLen = -1;
        std::array<TModbusRTU_ReadDevId_ObjItem, MODBUS_DEV_ID_ITEMS> aMODBUS_DeviceIdentification;

        TModbusRequest Request() const;  // the running request as the codec's answer evaluation takes it
    };
    TModbusState Modbus;

    // KNX gateway (KnxGateway.cpp).
    struct TKnxState {
        int32_t iReadBufStartIndexElka = 0;  // where the decoder goes on in bReadBuf
        std::string StrParaResultELKA;       // data collected during the running command
        uint8_t bFB_Req = 0;                 // function byte of the last request packet
    };
    TKnxState Knx;

    // Firmware transfer (Xmodem.cpp).
    struct TXmodemState {
        bool bXMODEM_SEND_Cmd = false;
        std::atomic<bool> bXmodemCancel{false};
        bool bXMODEM_SYNC = false;
        // An image is waiting for its transfer: a boot loader's ready signal ('C' or NAK) that arrives before the
        // transfer starts (during the restart pause) is kept, so the first packet goes out at once.
        bool bAwaitReady = false;
        bool bReadySeen = false;
        tXMODEM_SEND_BLOCK XmodemDataPacket;
        int32_t iXmodemDataIndex = 1;
        std::string sXmodemSendData;
    };
    TXmodemState Xmodem;

    // Device search (AutoDetect.cpp).
    struct TAutoDetectState {
        TSearchDevices iSearchDevicesPara = TSearchDevices::SEARCH_4_ALL_DEVICES;
        std::string sAutoDetectInfoStr;  // progress text handed back on every ProcessCmd call
        std::string sProcessCmdFct;
        int32_t iAutoDetectCmdIndex = -1;
        std::string StrAutoDetectResult;
        std::vector<std::string> slBaudrates4AutoDetect;
        std::vector<std::string> slProcBaudrates;
        int32_t iAutoDetectIndex = 0;
        TAutoDetectDevPara AutoDetectResult;
        std::vector<TAutoDetectCmds> aAutoDetectCmds;
        std::string sTA1_Res;
        std::string sTA2_Res;
        // Whether the running search found a device (decides what StrParaResult holds at its end), and the
        // search parameter (bus ID text) of the running search.
        bool bAutoDetectDeviceFound = false;
        std::string sAutoDetectBusId;
        // The rate the probe list runs at, and the rates at which the id-less "LL" probe went out during this
        // channel's id-range search.
        std::string sAutoDetectRate;
        std::vector<std::string> slLLProbedRates;
    };
    TAutoDetectState AutoDetect;
};

}  // namespace velmo
