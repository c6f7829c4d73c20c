// Device auto-detection: the probe list worked through at every baud rate and the evaluation of each probe's
// answer.
#include <algorithm>
#include <cctype>

#include "devicedefs/TextBytes.h"
#include "interpreter/Interpreter.h"
#include "transport/ComObject.h"
#include "transport/Tick.h"

namespace velmo {

namespace {

// Searches for a connected device by sending one probe command at a time and reading its name,
// article number and version from the answers. StartAutoDetectCmd builds the probe list for the
// next baud rate when needed and lets GetCmd choose the probe; after the answer or timeout,
// AutoDetectStep has it evaluated and reports whether the search goes on. The steps share the
// AutoDetect record. Its iAutoDetectIndex is 0 before a new search, 1 when the list is used up and
// the next rate is due, and 2 while a list is being worked through.
const std::string CRLF = "\r\n";
const std::string PLUS_LINE(99, '+');
const std::string TEN_BLANKS(10, ' ');
constexpr int32_t DEFAULT_SEARCH_BAUDRATE = 9600;

// The position is clamped to the text length because std::string::insert throws beyond the end; a
// short or empty answer therefore gets the insertion at its end.
std::string InsertAt(std::string s, size_t uPos, const char* sIns)
{
    if (uPos > s.size()) uPos = s.size();
    s.insert(uPos, sIns);
    return s;
}

// "." before the last two digits: 123 -> 1.23.
std::string VersionText(const std::string& s)
{
    // With fewer than two characters the dot goes in front, so "5" becomes ".5".
    return InsertAt(s, s.size() >= 2 ? s.size() - 2 : 0, ".");
}

// Devices with these names are also asked for "DT"; for the others the search ends with the "TT"
// answer.
bool IsNimboName(const std::string& sName)
{
    return sName == VELMO_DEVICE_NSX || sName == VELMO_DEVICE_NSX_NHTFB || sName == VELMO_DEVICE_NSX_TFB ||
           sName == VELMO_DEVICE_NSX_NH || sName == VELMO_DEVICE_NSX_WIND;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// Settings

int32_t InterpreterClass::SetBaudrates4AutoDetect(const std::vector<std::string>& slBaudrates)
{
    // An empty list is refused and the previous rates stay. A new list is picked up when the next
    // search starts, since a running one works on its own copy.
    if (slBaudrates.empty()) return -1;
    AutoDetect.slBaudrates4AutoDetect = slBaudrates;
    return 0;
}

int32_t InterpreterClass::SetSearchDevPara4AutoDetect(int32_t iPara)
{
    // A value outside the enumeration range selects the search for all devices instead of failing.
    AutoDetect.iSearchDevicesPara = (iPara >= SEARCH_4_DEVICES_MAX_VAL || iPara < 0)
                                        ? TSearchDevices::SEARCH_4_ALL_DEVICES
                                        : static_cast<TSearchDevices>(iPara);
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// The probe list

void InterpreterClass::InitAutoDetectCmdList(const std::string& sBusId)
{
    // Done once per search. A later round arrives with index 1 and must keep the remaining rates
    // and the found flag.
    if (AutoDetect.iAutoDetectIndex == 0) {
        AutoDetect.slProcBaudrates = AutoDetect.slBaudrates4AutoDetect;
        AutoDetect.sAutoDetectInfoStr += PLUS_LINE + CRLF + TEN_BLANKS + "AUTO-DETECTION: START";
        AutoDetect.sTA1_Res.clear();
        AutoDetect.sTA2_Res.clear();
        AutoDetect.bAutoDetectDeviceFound = false;
    }
    AutoDetect.iAutoDetectIndex = 2;
    iAutoDetectRounds.fetch_add(1, std::memory_order_relaxed);
    ResetAutoDetectRes(AutoDetect.AutoDetectResult);

    // Without a bus id the VELMO probes use "99" and the Modbus probes "00"; with bus id "05" the
    // first probe is "05SV" and the Modbus ones start with "05;".
    const std::string sId = sBusId.empty() ? "99" : sBusId;
    const std::string sMid = sBusId.empty() ? "00" : sBusId;
    // Remembered before the rate is removed from the list below, because GetCmd needs it to note
    // where "LL" was sent.
    AutoDetect.sAutoDetectRate =
        AutoDetect.slProcBaudrates.empty() ? std::string() : AutoDetect.slProcBaudrates.front();
    // "LL" carries no bus id: over an id range it asks the same question at every id, so it goes once a rate.
    const bool bLLAsked =
        !sBusId.empty() && std::find(AutoDetect.slLLProbedRates.begin(), AutoDetect.slLLProbedRates.end(),
                                     AutoDetect.sAutoDetectRate) != AutoDetect.slLLProbedRates.end();
    auto Probe = [](const char* sType, const std::string& sCmd, int32_t iType, const char* sPara) {
        TAutoDetectCmds c;
        c.sDeviceType = sType;
        c.sCmd = sCmd;
        c.iInterpreterType = iType;
        c.sPara = sPara;
        return c;
    };
    AutoDetect.aAutoDetectCmds.clear();
    // The order counts: GetCmd takes the first open probe, and ProcessAutoDetectResult rewrites
    // entry 7, the Modbus "SV" probe, by its index. Optional probes therefore belong after the
    // first eight.
    AutoDetect.aAutoDetectCmds.push_back(Probe(GENERIC_VELMO_DEVICE, sId + "SV", enVELMO_INTERPRETER, "SV"));
    AutoDetect.aAutoDetectCmds.push_back(Probe(GENERIC_VELMO_DEVICE, sId + "CS", enVELMO_INTERPRETER, "CS"));
    AutoDetect.aAutoDetectCmds.push_back(Probe(GENERIC_VELMO_DEVICE, sId + "TA1", enVELMO_INTERPRETER, "TA"));
    AutoDetect.aAutoDetectCmds.push_back(Probe(GENERIC_VELMO_DEVICE, sId + "TA2", enVELMO_INTERPRETER, "TA"));
    AutoDetect.aAutoDetectCmds.push_back(Probe(GENERIC_VELMO_DEVICE, sId + "TT", enVELMO_INTERPRETER, "TT"));
    AutoDetect.aAutoDetectCmds.push_back(Probe(GENERIC_VELMO_DEVICE, sId + "DT", enVELMO_INTERPRETER, "DT"));
    AutoDetect.aAutoDetectCmds.push_back(
        Probe(GENERIC_VELMO_DEVICE, sMid + ";AFC9;03;04;;", enMODBUS_RTU_INTERPRETER, "TA"));
    AutoDetect.aAutoDetectCmds.push_back(
        Probe(GENERIC_VELMO_DEVICE, sMid + ";AFCD;03;02;;", enMODBUS_RTU_INTERPRETER, "SV"));
    if (!bLLAsked) AutoDetect.aAutoDetectCmds.push_back(Probe(GENERIC_VELMO_DEVICE, "LL", enMZ40_INTERPRETER, "LL"));
    if (const TSearchDevices e = AutoDetect.iSearchDevicesPara;
        e == TSearchDevices::SEARCH_4_ALL_DEVICES || e == TSearchDevices::SEARCH_4_RKP27_DEVICE)
        AutoDetect.aAutoDetectCmds.push_back(Probe(RKP27_VELMO_DEVICE, sId + "TF20", enVELMO_INTERPRETER, "TF20"));

    // Each round uses up one rate. With no rates left or given, the port keeps its current
    // setting.
    if (!AutoDetect.slProcBaudrates.empty()) {
        const std::string sRate = AutoDetect.slProcBaudrates.front();
        int32_t iRate = 0;
        // A rate text that is no number sets the port to 9600, while the logs still show the text
        // as given.
        if (!StrToIntDec(sRate, iRate)) iRate = DEFAULT_SEARCH_BAUDRATE;
        if (ComObj) ComObj->SetNewBaudrate(iRate);
        iAutoDetectBaudrate.store(iRate, std::memory_order_relaxed);
        AutoDetect.StrAutoDetectResult += "baudrate=" + sRate + CRLF;
        AutoDetect.sAutoDetectInfoStr += CRLF + TEN_BLANKS + "AUTO-DETECTION: baudrate=" + sRate;
        AutoDetect.slProcBaudrates.erase(AutoDetect.slProcBaudrates.begin());
    }
}

int32_t InterpreterClass::GetCmd()
{
    // Index 1 makes the next StartAutoDetectCmd build a list.
    if (AutoDetect.aAutoDetectCmds.empty()) {
        AutoDetect.iAutoDetectIndex = 1;
        return -1;
    }
    for (size_t i = 0; i < AutoDetect.aAutoDetectCmds.size(); ++i) {
        TAutoDetectCmds& c = AutoDetect.aAutoDetectCmds[i];
        if (c.bDone) continue;
        sProcessCmd = c.sCmd.str();
        AutoDetect.sProcessCmdFct = c.sPara.str();
        iInterpreterType = c.iInterpreterType;
        // Counts sendings, not failures. The probe is closed as it goes out for the last time, so
        // with a limit of N it is sent at most N+1 times; its answer is still evaluated through
        // the returned index.
        ++c.uRetries;
        if (c.uRetries > NUM_AUTO_DETECT_RETRIES) c.bDone = true;
        // Noted at the first sending and once per rate, so that a later search with another bus id
        // can leave "LL" out. Repeats in the current round still go out because the list is
        // already built.
        if (c.iInterpreterType == enMZ40_INTERPRETER && !AutoDetect.sAutoDetectBusId.empty() &&
            std::find(AutoDetect.slLLProbedRates.begin(), AutoDetect.slLLProbedRates.end(),
                      AutoDetect.sAutoDetectRate) == AutoDetect.slLLProbedRates.end())
            AutoDetect.slLLProbedRates.push_back(AutoDetect.sAutoDetectRate);
        AutoDetect.StrAutoDetectResult += TimeOfDayStr() + ": " + c.sCmd + CRLF;
        return static_cast<int32_t>(i);
    }
    // No probe is open; ProcessAutoDetectResult evaluates nothing for a negative index.
    return -1;
}

void InterpreterClass::StartAutoDetectCmd()
{
    const size_t uPrefix = std::string(READER_CMD_AUTO_DEVICE_DETECTION).size();
    // The bus id is whatever follows the command name. It must be read before GetCmd, which
    // overwrites sProcessCmd with the probe.
    AutoDetect.sAutoDetectBusId = sProcessCmd.size() > uPrefix ? sProcessCmd.substr(uPrefix) : std::string();
    // With index 2 the current list is continued, so probes already closed stay closed.
    if (AutoDetect.iAutoDetectIndex == 0 || AutoDetect.iAutoDetectIndex == 1)
        InitAutoDetectCmdList(AutoDetect.sAutoDetectBusId);
    AutoDetect.iAutoDetectCmdIndex = GetCmd();
}

void InterpreterClass::SetAutoDetectPortLines()
{
    TAutoDetectDevPara& R = AutoDetect.AutoDetectResult;
    if (!ComObj) return;
    // A socket has no baud rate or framing, so both are emptied rather than left from an earlier
    // result; a serial port is written like "COM3".
    if (ComObj->IsSocketConnection()) {
        R.sPort = ComObj->GetComPort();
        R.sBaudrate.clear();
        R.sFraming.clear();
    } else {
        R.sPort = "COM" + std::to_string(ComObj->GetComPortNo());
        R.sBaudrate = std::to_string(ComObj->GetComPortBaudrate());
        R.sFraming = ComObj->GetComPortFramingShort();
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Evaluating one probe

int32_t InterpreterClass::ProcessAutoDetectResult(int32_t iIntType, int32_t& iError, int32_t iCmdIndex)
{
    if (ConfInterpreter.iDelayTimeAfterCmd > 0) SleepMs(static_cast<uint32_t>(ConfInterpreter.iDelayTimeAfterCmd));
    AutoDetect.StrAutoDetectResult += TimeOfDayStr() + ": " + "Result: " + StrResult + CRLF +
                                      "error number: " + std::to_string(iError) + " [" + GetErrorString(iError) + "]" +
                                      CRLF;

    TAutoDetectDevPara& R = AutoDetect.AutoDetectResult;
    bool bEnd = false;
    // These outcomes still say something about the device: an answer under another bus id, for
    // instance, proves that one is there. Other errors are just logged, and the probe is repeated
    // while it has tries left.
    const bool bEvaluate = iError == 0 || iError == ERROR_INTERPRETER_VELMO_WRONG_ID_NO ||
                           iError == ERROR_INTERPRETER_CMD_TIMEOUT || iError == ERROR_INTERPRETER_PARAMETER_COULD_NOT_BE_SET;
    if (bEvaluate && iCmdIndex >= 0 && iCmdIndex < static_cast<int32_t>(AutoDetect.aAutoDetectCmds.size())) {
        TAutoDetectCmds& Probe = AutoDetect.aAutoDetectCmds[static_cast<size_t>(iCmdIndex)];
        const bool bTimeout = iError == ERROR_INTERPRETER_CMD_TIMEOUT;
        // Any evaluated answer closes the probe; after a timeout it stays open until GetCmd has
        // used up its tries.
        if (!bTimeout) Probe.bDone = true;
        const std::string sAnswer = StrParaResult;

        if (iIntType == enMODBUS_RTU_INTERPRETER) {
            if (bTimeout) {
                // Something was received although no valid answer came in time, so a device is
                // reported with unknown name and data and the search ends.
                if (iReadBufIndex > 0) {
                    R.sName = VELMO_DEVICE_UNKNOWN;
                    R.sSW_Version = "???";
                    R.sArtNo = "???";
                    R.sId = "???";
                    R.sInterpreter = TInterpreterName(enMODBUS_RTU_INTERPRETER);
                    SetAutoDetectPortLines();
                    bEnd = true;
                }
            } else if (Probe.sPara == "TA") {
                uint64_t uVal = 0;
                // The last eight bytes at most are read as one number, highest byte first; more
                // would not fit into 64 bits.
                const size_t uFrom = sAnswer.size() > 8 ? sAnswer.size() - 8 : 0;
                for (size_t i = uFrom; i < sAnswer.size(); ++i) uVal = (uVal << 8) | static_cast<uint8_t>(sAnswer[i]);
                // This one number gets its leading 7 added, so that it is split like the others:
                // 7310000000 becomes "7.3100.00.000".
                if (uVal == 310000000ULL) uVal = 7310000000ULL;
                std::string s = std::to_string(uVal);
                // Dots go in from right to left, so an insertion does not shift the positions
                // still to come. Short numbers get fewer dots.
                if (s.size() > 7) s.insert(7, ".");
                if (s.size() > 5) s.insert(5, ".");
                if (s.size() > 1) s.insert(1, ".");
                R.sArtNo = s;
                R.sName = GetDeviceName(s);
                R.sInterpreter = TInterpreterName(enMODBUS_RTU_INTERPRETER);
                SetAutoDetectPortLines();
                R.sId = sRecId;
                int32_t iSlave = 0;
                // Without a usable address from 1 to 255 the version cannot be asked for, and the
                // search ends with what is known.
                if (!StrToIntDec(sRecId.str(), iSlave) || iSlave <= 0 || iSlave > 255) {
                    bEnd = true;
                } else {
                    // ask the device's own address for its software version
                    const std::string sAddr = HexText(static_cast<uint32_t>(iSlave), 2);
                    // Entry 7 is the Modbus "SV" probe from InitAutoDetectCmdList. Slave 17 turns
                    // it into "11;AFCD;03;02;;", since the address is sent in hexadecimal.
                    if (AutoDetect.aAutoDetectCmds.size() > 7)
                        AutoDetect.aAutoDetectCmds[7].sCmd = sAddr + ";AFCD;03;02;;";
                }
            } else if (Probe.sPara == "SV") {
                uint32_t uVal = 0;
                // At most four bytes, highest first: 00 00 00 7B is 123 and gives version "1.23".
                const size_t uFrom = sAnswer.size() > 4 ? sAnswer.size() - 4 : 0;
                for (size_t i = uFrom; i < sAnswer.size(); ++i) uVal = (uVal << 8) | static_cast<uint8_t>(sAnswer[i]);
                R.sSW_Version = VersionText(std::to_string(uVal));
                bEnd = true;
            }
        } else if (iIntType == enMZ40_INTERPRETER) {
            // Acts on the timeout of the last try; earlier timeouts leave the probe open for a
            // repeat.
            if (bTimeout && Probe.uRetries > NUM_AUTO_DETECT_RETRIES) {
                const ShortStr sType = Probe.sDeviceType;
                for (auto& c : AutoDetect.aAutoDetectCmds)
                    if (c.iInterpreterType == enMZ40_INTERPRETER && c.sDeviceType == sType) c.bDone = true;
            }
        } else if (iIntType == enVELMO_INTERPRETER) {
            const std::string sCmd = Probe.sCmd.str();
            // Drops the two-character bus id, so "99TA1" gives "TA1". A shorter command yields an
            // empty name, which matches no branch below.
            const std::string sName = sCmd.size() >= 4 ? sCmd.substr(2) : std::string();
            const bool bGeneric = Probe.sDeviceType == GENERIC_VELMO_DEVICE;
            if (bTimeout) {
                // "SV" is the first probe, so its final timeout spares the waits for the other
                // generic VELMO probes. The RKP27 probe has its own device type and stays open.
                if (bGeneric && sName == "SV" && Probe.uRetries > NUM_AUTO_DETECT_RETRIES) {
                    // no device speaks the VELMO protocol here
                    for (auto& c : AutoDetect.aAutoDetectCmds)
                        if (c.iInterpreterType == enVELMO_INTERPRETER && c.sDeviceType == GENERIC_VELMO_DEVICE)
                            c.bDone = true;
                }
            } else if (Probe.sDeviceType == RKP27_VELMO_DEVICE && sCmd == "99TF20") {
                R.sSW_Version = VersionText(sAnswer);
                R.sName = RKP27_VELMO_DEVICE;
                R.sArtNo = "7.2270.00.000";
                R.sInterpreter = TInterpreterName(enVELMO_INTERPRETER);
                SetAutoDetectPortLines();
                R.sId = sRecId;
                bEnd = true;
            } else if (bGeneric) {
                if (sName == "TA1") {
                    // Kept for the comparison when "TA2" answers. "72270" gives "7.2270." here,
                    // and the second half is appended later.
                    AutoDetect.sTA1_Res = sAnswer;
                    const std::string s = InsertAt(sAnswer, 1, ".");
                    R.sName = GetDeviceName(s);
                    R.sArtNo = s + ".";
                    R.sInterpreter = TInterpreterName(enVELMO_INTERPRETER);
                    // The answer was usable, so an error such as a foreign bus id is cleared;
                    // AutoDetectStep sees this through the reference.
                    iError = 0;
                } else if (sName == "TA2") {
                    AutoDetect.sTA2_Res = sAnswer;
                    const std::string s = InsertAt(sAnswer, 2, ".");
                    // Different answers are two halves: "72270" and "00000" join to
                    // "7.2270.00.000". Equal answers mean that each already holds the whole number
                    // without its leading 7, so "227000000" gives the same result and the name is
                    // looked up again.
                    if (AutoDetect.sTA1_Res != AutoDetect.sTA2_Res) {
                        R.sArtNo += s;
                    } else {
                        std::string t = AutoDetect.sTA1_Res;
                        if (t.size() >= 6) t.insert(6, ".");
                        if (t.size() >= 4) t.insert(4, ".");
                        R.sArtNo = "7." + t;
                        R.sName = GetDeviceName(R.sArtNo.str());
                    }
                    R.sInterpreter = TInterpreterName(enVELMO_INTERPRETER);
                    SetAutoDetectPortLines();
                    R.sId = sRecId;
                    iError = 0;
                    // An unknown device is not asked for "TT" and "DT"; a known one goes on to
                    // them.
                    if (R.sName == VELMO_DEVICE_UNKNOWN) bEnd = true;
                } else if (sName == "CS") {
                    // Expects six digits followed by "V"; an answer of any other shape, or with a
                    // number not listed below, is ignored and the "TA" probes go ahead.
                    if (sAnswer.size() > 9 && sAnswer[6] == 'V') {
                        int32_t iNo = 0;
                        const bool bNum = StrToIntDec(sAnswer.substr(0, 6), iNo);
                        const char* sArt = !bNum ? nullptr : iNo == 508316 ? "7.6640.xx.xxx"
                                                           : iNo == 508052 ? "7.6650.xx.xxx"
                                                                           : nullptr;
                        if (sArt) {
                            R.sArtNo = sArt;
                            R.sName = VELMO_DEVICE_UNKNOWN;
                            R.sInterpreter = TInterpreterName(enVELMO_INTERPRETER);
                            SetAutoDetectPortLines();
                            R.sId = sRecId;
                            // The article number is already settled, so the "TA" probes are
                            // closed, including the Modbus one, and cannot overwrite it.
                            for (auto& c : AutoDetect.aAutoDetectCmds)
                                if (c.sPara == "TA") c.bDone = true;
                        }
                    }
                } else if (sName == "SV") {
                    R.sSW_Version = VersionText(sAnswer);
                } else if (sName == "TT") {
                    R.sTT = sAnswer;
                    // The name must come from an earlier probe, which the list order ensures.
                    if (!IsNimboName(R.sName.str())) bEnd = true;
                } else if (sName == "DT") {
                    R.sDT = sAnswer;
                    bEnd = true;
                }
            }
        }
    }

    // Written after every step, so the fields found so far can be read while the search runs; the
    // search log replaces it below if nothing was found.
    StrParaResult = AutoDetectRes2Str(R);

    int32_t iRes;
    if (bEnd) {
        AutoDetect.bAutoDetectDeviceFound = true;
        iRes = -1;
    } else {
        // An open probe means 0, carry on at this rate.
        bool bLeft = false;
        for (const auto& c : AutoDetect.aAutoDetectCmds)
            if (!c.bDone) bLeft = true;
        if (bLeft) {
            iRes = 0;
        } else {
            // The list is used up, so index 1 requests a new one for the next rate. With 9600 and
            // 19200 the first round ends with 0, because 19200 is left, and the second with -1.
            AutoDetect.iAutoDetectIndex = 1;
            iRes = AutoDetect.slProcBaudrates.empty() ? -1 : 0;
        }
    }
    if (iRes == -1) {
        // The next StartAutoDetectCmd begins a new search. The log must be handed out before it is
        // cleared.
        AutoDetect.iAutoDetectIndex = 0;
        if (!AutoDetect.bAutoDetectDeviceFound) StrParaResult = AutoDetect.StrAutoDetectResult;
        AutoDetect.StrAutoDetectResult.clear();
    }
    return iRes;
}

TProcessResult InterpreterClass::AutoDetectStep()
{
    // iErrorResult goes in by reference and may come back as 0, so it is checked after this call.
    const int32_t iRes = ProcessAutoDetectResult(iInterpreterType, iErrorResult, AutoDetect.iAutoDetectCmdIndex);
    if (iRes != -1) return RET_VAL_RUNNING_AUTO_DETECT;
    AutoDetect.sAutoDetectInfoStr = "AUTO-DETECTION: END" + CRLF + PLUS_LINE;
    // A search that recognised nothing has failed, even when its last probe was answered: callers take 0 (and a
    // foreign bus ID) as "device found" and would list the search log as a device.
    if (!AutoDetect.bAutoDetectDeviceFound &&
        (iErrorResult == 0 || iErrorResult == ERROR_INTERPRETER_VELMO_WRONG_ID_NO))
        iErrorResult = ERROR_INTERPRETER_CMD_TIMEOUT;
    return iErrorResult == 0 ? RET_VAL_SUCCESS : RET_VAL_ERROR;
}

}  // namespace velmo
