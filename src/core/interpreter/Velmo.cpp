// The VELMO ASCII command protocol (also used by "MZ40" and carried by the KNX gateway): building a command,
// recognising a complete answer and checking it (checksum, inner frame, confirmed parameter).
#include <algorithm>
#include <cctype>
#include <cstring>

#include "devicedefs/TextBytes.h"
#include "interpreter/Interpreter.h"
#include "transport/ComObject.h"
#include "transport/Tick.h"

namespace velmo {

namespace {

constexpr char STX = 0x02;
constexpr char ETX = 0x03;
// Lines of a multi-line answer count as one answer only after this quiet time since the first termination.
constexpr uint32_t MULTI_LINE_SETTLE_MS = 100;

// Compares with the ASCII range directly, so the result does not depend on the locale and a
// negative char is simply no digit.
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::string UpperCase(std::string s)
{
    // std::toupper is undefined for negative values other than EOF, so a char above 127 has to
    // pass through unsigned char first.
    for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// A parameter written with at least iDigits digits when it is a decimal number other than -1. Negative numbers
// stay as typed: zero-padding in front of the sign would send a malformed value.
std::string PadParameter(const std::string& sPara, int32_t iDigits)
{
    int32_t iValue = 0;
    if (!InterpreterClass::StrToIntDec(sPara, iValue) || iValue == -1 || iValue < 0) return sPara;
    // With iDigits 3, "7" becomes "007", while "-7" or a text that does not convert has already
    // been returned unchanged.
    return InterpreterClass::IntToStrF(iValue, iDigits);
}

}  // namespace

// Splits sProcessCmd into bus ID, name and parameter, puts the telegram together in Result and
// leaves in Velmo what the answer check needs later: name length, parameter, sent ID and the kind
// of command. Returns 0, or ERROR_INTERPRETER_SEND_STRING when the configured ID is no number.
// Velmo.sParameter and Velmo.bCmdWithId are set here but not reset at the start, so they must be
// empty and false on entry.
int32_t InterpreterClass::VelmoMakeCmdString(TInterpreterSettings& UsedInterpreter, std::string& sRawCmd,
                                             std::string& Result, std::string& sElkaCmd2, std::string& sElkaCmd,
                                             std::string& sIdStr)
{
    Result.clear();
    sElkaCmd.clear();
    sElkaCmd2.clear();
    const bool bKnx = UsedInterpreter.sInterpreter.Type() == enELKA_KNX_GATEWAY_RS232_INTERPRETER;
    int32_t iFB = -1, iGA = -1, iSP = -1;
    // Runs before the command is split; the three numbers it fills are needed again when
    // ElkaWrapCmd wraps the finished telegram.
    if (bKnx) ElkaPrepareCmd(iFB, iGA, iSP, UsedInterpreter);

    const std::string sPrefix = UsedInterpreter.bSTX_ETX_Frame_4_Cmds_Req ? std::string(1, STX) : std::string();
    Result = sPrefix;
    // A reference, not a copy: a zero inserted below changes sProcessCmd itself, and
    // CheckInnerFrame later reads the sent name from that same string.
    std::string& sCmd = sProcessCmd;
    std::string sName;
    // Bytes after the name of a device without bus ID; they are no parameter to check but must survive a rebuild.
    std::string sRest;

    if (!UsedInterpreter.sIdentifikationsNummer.empty()) {
        // A one-digit ID typed in front of the name gets its leading zero, so that the ID is two
        // characters wide further on: "1SW25" becomes "01SW25".
        if (sCmd.size() >= 2 && IsDigit(sCmd[0]) && !IsDigit(sCmd[1])) sCmd.insert(0, "0");
        Velmo.iExtProtCmdLen = UsedInterpreter.iNumCharsPerCmd;
        // In the extended protocol the name reaches up to and including the first blank. For
        // "01ABC 5" the ID takes two characters, the blank is at index 5 and the length is 5 - 2 +
        // 1 = 4, which gives the name "ABC " and the parameter "5". Without a blank the configured
        // length stays in force.
        if (UsedInterpreter.bExtendedVelmoProtocol && sCmd.size() >= 2) {
            size_t uStart = 0;
            if (IsDigit(sCmd[0])) ++uStart;
            if (IsDigit(sCmd[1])) ++uStart;
            const size_t uBlank = sCmd.find(' ', uStart);
            Velmo.iExtProtCmdLen = uBlank != std::string::npos ? static_cast<int32_t>(uBlank - uStart + 1)
                                                               : UsedInterpreter.iNumCharsPerCmd;
        }
        // A negative length would turn into a huge size_t in the next line.
        if (Velmo.iExtProtCmdLen < 0) Velmo.iExtProtCmdLen = 0;
        const size_t uLen = static_cast<size_t>(Velmo.iExtProtCmdLen);
        // Too short to hold a two-digit ID plus the full name, so leading digits are not taken for
        // an ID. With a name length of 2, "SW5" is short and "01SW" is not. The sum is formed in
        // 64 bits so that a large length cannot overflow.
        const bool bShort = static_cast<int64_t>(sCmd.size()) < static_cast<int64_t>(Velmo.iExtProtCmdLen) + 2;
        if (bShort || !(IsDigit(sCmd[0]) && IsDigit(sCmd[1]))) {
            // No ID in the command: the name starts at index 0 and the configured ID is put in
            // front.
            sName = sCmd.substr(0, std::min(sCmd.size(), uLen));
            if (sCmd.size() > uLen) Velmo.sParameter = sCmd.substr(uLen);
            int32_t iId = 0;
            // the configured ID must be written as a number; a text that is none cannot be sent
            if (!StrToIntDec(UsedInterpreter.sIdentifikationsNummer.str(), iId)) return ERROR_INTERPRETER_SEND_STRING;
            // Padded to two digits because CheckInnerFrame compares it with exactly two characters
            // of the answer.
            sIdStr = IntToStrF(iId, 2);
            Result += sIdStr + sCmd;
        } else {
            // An ID typed in the command takes precedence over the configured one, which is not
            // looked at here.
            sName = sCmd.substr(2, uLen);
            if (sCmd.size() > 2 + uLen) Velmo.sParameter = sCmd.substr(2 + uLen);
            sIdStr = sCmd.substr(0, 2);
            // Tells CheckInnerFrame to skip two characters of sProcessCmd when it looks for the
            // sent name.
            Velmo.bCmdWithId = true;
            Result += sCmd;
        }
    } else {
        // Without a configured ID the name length is not worked out here; the value already held
        // in Velmo.iExtProtCmdLen applies.
        const size_t uLen = static_cast<size_t>(std::max(Velmo.iExtProtCmdLen, 0));
        sName = sCmd.substr(0, std::min(sCmd.size(), uLen));
        if (sCmd.size() > uLen) sRest = sCmd.substr(uLen);
        sIdStr.clear();
        Result += sCmd;
    }
    sRawCmd = sName;

    std::string sCompare = sName;
    // Only the command's name is converted; the configured text is compared as it stands and has
    // to be in upper case for a match.
    if (!UsedInterpreter.bCaseSensitivity_4_InstValues) sCompare = UpperCase(sCompare);

    // Decides what kind of answer is expected. GetRes_VelmoScan picks the framing by
    // bCmdIsInstValCmd, and CheckInnerFrame skips the echo test when it is set.
    if (sCompare != UsedInterpreter.sCmdMomentanwerte.str() && !bCmdIs4AutoInstVal) {
        Velmo.bCmdIsInstValCmd = false;
        // A parameter makes the command a write, which gets the write timeout. This holds for
        // enVELMO_INTERPRETER alone; the other types use the read timeout even with a parameter.
        if (UsedInterpreter.sInterpreter.Type() == enVELMO_INTERPRETER && !Velmo.sParameter.empty()) {
            iTimeoutLimit = UsedInterpreter.iTimeoutWrite;
            // The telegram is rebuilt from its parts because padding changes its length: with 4
            // digits, "01", "SW" and "25" give "01SW0025". Velmo.sParameter keeps the unpadded
            // "25", which does no harm since CheckParameter compares numbers.
            if (UsedInterpreter.iNumDigits_Cmds > 0)
                Result = sPrefix + sIdStr + sName + PadParameter(Velmo.sParameter, UsedInterpreter.iNumDigits_Cmds);
        } else {
            iTimeoutLimit = UsedInterpreter.iTimeoutRead;
        }
    } else {
        Velmo.bCmdIsInstValCmd = true;
        if (UsedInterpreter.iNumDigits_TeleNrMomentanwerte > 0) {
            // A device with a bus ID has these characters in sParameter, one without has them in
            // sRest; taking just one source would lose them in the rebuild.
            const std::string& sTele = Velmo.sParameter.empty() ? sRest : Velmo.sParameter;
            Result = sPrefix + sIdStr + sName + PadParameter(sTele, UsedInterpreter.iNumDigits_TeleNrMomentanwerte);
        }
        // The answer carries values and no echo of a parameter, so CheckParameter must find
        // nothing to compare.
        Velmo.sParameter.clear();
        iTimeoutLimit = UsedInterpreter.iTimeoutRead;
    }

    // Added only now because the padding above rebuilds Result from the prefix and would drop an
    // end mark set earlier.
    if (UsedInterpreter.bSTX_ETX_Frame_4_Cmds_Req) Result += ETX;
    Result += Velmo.sTerminationStr;

    // The ID is read from the finished telegram. With an STX prefix the first character is no
    // digit, so sSendId stays empty and the answer is then checked by the rules for telegrams
    // without an ID.
    if (Result.size() >= 3 && IsDigit(Result[0]) && IsDigit(Result[1]))
        Velmo.sSendId = Result.substr(0, 2);
    else
        Velmo.sSendId.clear();

    // Wrapping comes last, since sSendId has to be taken from the plain telegram and not from the
    // gateway's packet.
    if (bKnx) Result = ElkaWrapCmd(Result, iFB, iGA, iSP, sElkaCmd);
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Recognising an answer

int32_t InterpreterClass::VelmoInterpreter_FindFirstChar(const uint8_t* pBuf, int32_t iNumBytes) const
{
    // Looks for the '!' that opens an unframed answer and returns its index, or -1 while there is
    // none.
    if (!pBuf) return -1;
    int32_t iLastStx = -1, iLastEtx = -1;
    for (int32_t i = 0; i < iNumBytes; ++i) {
        const uint8_t b = pBuf[i];
        if (b == STX) {
            iLastStx = i;
        } else if (b == ETX) {
            // A '!' inside an open STX frame is data and is passed over; the last STX must lie
            // before the last ETX, or be absent. Two more bytes must already have arrived, and if
            // an ID was sent they must be digits, so in "x!01SW" the match is index 1.
            iLastEtx = i;
        } else if (b == '!' && (iLastStx < 0 || iLastStx < iLastEtx) && i + 2 < iNumBytes) {
            if (Velmo.sSendId.empty() ||
                (IsDigit(static_cast<char>(pBuf[i + 1])) && IsDigit(static_cast<char>(pBuf[i + 2]))))
                return i;
        }
    }
    return -1;
}

// Returns the index of the first termination at or after iStartPos and stores in
// iNumTerminationsInResponse how many more follow it: "A\rB\r" gives index 1 and a count of 1. The
// count is overwritten by each call, so a caller that needs the previous one must save it first.
int32_t InterpreterClass::VelmoInterpreter_FindTerminationString(int32_t iStartPos, const uint8_t* pBuf,
                                                                  int32_t iNumBytes)
{
    Velmo.iNumTerminationsInResponse = 0;
    const int32_t iLen = static_cast<int32_t>(Velmo.sTerminationStrAnswer.size());
    // an empty termination would make every empty answer complete
    if (!pBuf || iLen == 0 || iStartPos < 0 || iLen >= iNumBytes - iStartPos) return -1;
    int32_t iFirst = -1;
    // Does not stop at the first hit, because the later ones tell a multi-line answer from a
    // single line.
    for (int32_t i = iStartPos; i + iLen <= iNumBytes; ++i) {
        if (std::memcmp(pBuf + i, Velmo.sTerminationStrAnswer.data(), static_cast<size_t>(iLen)) != 0) continue;
        if (iFirst < 0)
            iFirst = i;
        else
            ++Velmo.iNumTerminationsInResponse;
    }
    return iFirst;
}

// Finds the mark that ends a multi-line answer, then returns the position of the plain termination
// belonging to it, or -1 if either is missing.
int32_t InterpreterClass::VelmoInterpreter_FindTerminationMultiLineString(int32_t iStartPos, const uint8_t* pBuf,
                                                                           int32_t iNumBytes) const
{
    const int32_t iM = static_cast<int32_t>(Velmo.sTerminationStrAnswerMultiLine.size());
    const int32_t iL = static_cast<int32_t>(Velmo.sTerminationStrAnswer.size());
    if (!pBuf || iM == 0 || iStartPos < 0 || iM >= iNumBytes - iStartPos) return -1;
    const int32_t iP = FindTerminationString(iStartPos, Velmo.sTerminationStrAnswerMultiLine, iNumBytes, pBuf);
    if (iP < 0) return -1;
    if (iL == 0 || static_cast<int64_t>(iNumBytes) < static_cast<int64_t>(iP) + iM + iL - 1) return -1;
    // Starts inside the mark, since the mark may itself end in the plain termination. For the mark
    // "END\r" at index 10 and the termination "\r" the search starts at 10 + 4 - 1 - 1 = 12 and
    // hits 13, so "END" stays part of the answer.
    for (int32_t q = std::max(0, iP + iM - 1 - iL); q + iL <= iNumBytes; ++q) {
        if (std::memcmp(pBuf + q, Velmo.sTerminationStrAnswer.data(), static_cast<size_t>(iL)) == 0) return q;
    }
    return -1;
}

// A yes/no test: the result is 1 for a hit, not the position, and -1 otherwise. iStartPos counts
// from 1, so 1 means the whole buffer.
int32_t InterpreterClass::FindSTX(int32_t iStartPos, const uint8_t* pBuf, int32_t iNumBytes)
{
    if (!pBuf) return -1;
    for (int32_t i = std::max(0, iStartPos - 1); i < iNumBytes; ++i)
        if (pBuf[i] == STX) return 1;
    return -1;
}

// Called once a first termination was found at iEnd. Returns 0 when the answer is complete, with
// iEnd moved to the end of the last line and bMultiLine set if there are several lines. Without a
// configured multi-line mark it returns 0 at once and leaves iEnd alone.
int32_t InterpreterClass::ApplyMultiLineRule(int32_t iStart, int32_t& iEnd, int32_t iTerminationsBefore,
                                             bool& bMultiLine)
{
    bMultiLine = false;
    if (Velmo.sTerminationStrAnswerMultiLine.empty()) return 0;
    const uint32_t uNow = TickCount();
    // Zero means that the settle time has not started, so a tick count that happens to be 0 is
    // stored as 1.
    if (Velmo.cMultiLineTimeout == 0) Velmo.cMultiLineTimeout = uNow ? uNow : 1;
    // lines still arriving restart the answer timeout
    if (Velmo.iNumTerminationsInResponse > iTerminationsBefore && ComObj) ComObj->ResetWriteDataTickCount();
    // The unsigned difference stays right when the tick counter wraps. At 100 ms the answer still
    // waits, at 101 ms it goes on.
    if (static_cast<uint32_t>(uNow - Velmo.cMultiLineTimeout) <= MULTI_LINE_SETTLE_MS)
        return WARNING_INTERPRETER_INCOMPLETE_TELE;
    const int32_t iL = static_cast<int32_t>(Velmo.sTerminationStrAnswer.size());
    // More data behind the first line than one further termination means several lines. With a
    // one-byte termination at index 5, a buffer of 7 bytes is a single line (7 - 6 = 1), while 8
    // bytes require the multi-line mark.
    if (iReadBufCopyIndex - (iEnd + iL) > iL) {
        const int32_t iMl =
            VelmoInterpreter_FindTerminationMultiLineString(iStart, bReadBufCopy.data(), iReadBufCopyIndex);
        if (iMl < 0) return WARNING_INTERPRETER_INCOMPLETE_TELE;
        iEnd = iMl;
        bMultiLine = true;
    }
    return 0;
}

int32_t InterpreterClass::GetRes_Velmo(TInterpreterSettings& UsedInterpreter, int32_t iType)
{
    // The evaluation runs about every millisecond while an answer is awaited; the buffer is only scanned again
    // when something arrived, or while a multi-line answer settles (that rule depends on time).
    // The gateway's packets are decoded with their own state, so they are always looked at.
    const bool bCacheable = iType != enELKA_KNX_GATEWAY_RS232_INTERPRETER;
    // The fill level is the same as at the last incomplete scan and no settle time is running, so
    // a new scan would give the same result.
    if (bCacheable && iReadBufIndex == iIncompleteAtIndex && Velmo.cMultiLineTimeout == 0)
        return WARNING_INTERPRETER_INCOMPLETE_TELE;
    const int32_t iRes = GetRes_VelmoScan(UsedInterpreter, iType);
    // Any result other than "incomplete" stores -1, which no fill level equals, so the next call
    // scans again.
    iIncompleteAtIndex = bCacheable && iRes == WARNING_INTERPRETER_INCOMPLETE_TELE ? iReadBufIndex : -1;
    return iRes;
}

// Brings the copy of the receive buffer up to date, cuts the answer text out of it into StrResult
// by one of three ways (framed, MZ40, or opened by '!') and hands it to CheckVelmoAnswer. Until
// the text is complete it returns WARNING_INTERPRETER_INCOMPLETE_TELE and consumes nothing.
int32_t InterpreterClass::GetRes_VelmoScan(TInterpreterSettings& UsedInterpreter, int32_t iType)
{
    // The receive buffer only grows until it is emptied, so only its new bytes need copying (a long answer
    // arriving in small pieces would otherwise be copied whole at every evaluation).
    if (iReadBufCopySynced > iReadBufIndex) iReadBufCopySynced = 0;
    std::memcpy(bReadBufCopy.data() + iReadBufCopySynced, bReadBuf.data() + iReadBufCopySynced,
                static_cast<size_t>(iReadBufIndex - iReadBufCopySynced));
    iReadBufCopyIndex = iReadBufIndex;
    iReadBufCopySynced = iReadBufIndex;
    if (iType == enELKA_KNX_GATEWAY_RS232_INTERPRETER) {
        GetRes_ElkaKnxDecode();
        iReadBufCopySynced = 0;  // the copy now holds the gateway's decoded data
    }

    const uint8_t* p = bReadBufCopy.data();
    const int32_t n = iReadBufCopyIndex;
    // Saved before the searches below overwrite it; ApplyMultiLineRule compares both counts to see
    // whether new lines have come in.
    const int32_t iTerminationsBefore = Velmo.iNumTerminationsInResponse;

    bool bFramed = false;
    if (Velmo.bCmdIsInstValCmd) {
        bFramed = UsedInterpreter.bSTX_ETX_Frame_4_InstValues;
    } else if (UsedInterpreter.bSTX_ETX_Frame_4_Cmds_Answer) {
        bFramed = true;
        // A VELMO device may answer without a frame although one is configured; with no STX in the
        // buffer the answer is read as unframed. The other types keep waiting for the frame.
        if (iType == enVELMO_INTERPRETER && FindSTX(1, p, n) < 0) bFramed = false;
    }

    bool bMultiLine = false;
    if (bFramed) {
        if (n < 1) return WARNING_INTERPRETER_INCOMPLETE_TELE;
        StrResult.clear();
        // The text between the frame marks at depth 1 is the answer; it is taken a run at a time.
        int32_t iNest = 0;
        bool bStartMark = false, bEndMark = false;
        for (int32_t i = 0; i < n; ++i) {
            int32_t j = i;
            while (j < n && p[j] != STX && p[j] != ETX) ++j;
            // Text in a nested frame is left out: STX a STX b ETX c ETX gives "ac".
            if (iNest == 1 && j > i) StrResult.append(reinterpret_cast<const char*>(p) + i, static_cast<size_t>(j - i));
            if (j == n) break;
            if (p[j] == STX) {
                ++iNest;
                bStartMark = true;
            } else {
                --iNest;
                // When the termination must be awaited, an ETX does not count as the end until the
                // termination is in the buffer too; otherwise the rest of the telegram would
                // arrive after the answer was taken.
                if (!UsedInterpreter.bWait4Endekennung ||
                    FindTerminationString(1, Velmo.sTerminationStrAnswer, n, p) >= 0)
                    bEndMark = true;
            }
            i = j;
        }
        if (!(bStartMark && bEndMark)) return WARNING_INTERPRETER_INCOMPLETE_TELE;
        // Both marks were seen but do not pair up, for example a second STX without its ETX. This
        // is reported as an error instead of waiting on.
        if (iNest != 0) return ERROR_INTERPRETER_FRAMING_ERROR;
    } else if (iType == enMZ40_INTERPRETER) {
        // An MZ40 answer has no '!' and starts at the first byte of the buffer.
        int32_t iEnd = VelmoInterpreter_FindTerminationString(0, p, n);
        if (iEnd < 0) return WARNING_INTERPRETER_INCOMPLETE_TELE;
        // Not passed on, because CheckInnerFrame returns early for this type anyway.
        bool bMl = false;
        if (ApplyMultiLineRule(0, iEnd, iTerminationsBefore, bMl) != 0) return WARNING_INTERPRETER_INCOMPLETE_TELE;
        StrResult.assign(reinterpret_cast<const char*>(p), static_cast<size_t>(iEnd));
    } else {
        // Called for its count alone, which decides below whether the answer has to open with '!'.
        VelmoInterpreter_FindTerminationString(0, p, n);
        const bool bVelmo = iType == enVELMO_INTERPRETER;
        int32_t iStart;
        // Value telegrams and multi-line answers are taken from the first byte, since they need
        // not begin with '!'.
        if (Velmo.bCmdIsInstValCmd ||
            (Velmo.iNumTerminationsInResponse > 0 && !Velmo.sTerminationStrAnswerMultiLine.empty()))
            iStart = 0;
        else
            iStart = VelmoInterpreter_FindFirstChar(p, n);
        if (iStart < 0) return WARNING_INTERPRETER_INCOMPLETE_TELE;
        int32_t iEnd = VelmoInterpreter_FindTerminationString(iStart, p, n);
        if (iEnd < 0) return WARNING_INTERPRETER_INCOMPLETE_TELE;
        if (bVelmo && ApplyMultiLineRule(iStart, iEnd, iTerminationsBefore, bMultiLine) != 0)
            return WARNING_INTERPRETER_INCOMPLETE_TELE;
        StrResult.assign(reinterpret_cast<const char*>(p) + iStart, static_cast<size_t>(iEnd - iStart));
    }
    return CheckVelmoAnswer(UsedInterpreter, bFramed, bMultiLine);
}

// ---------------------------------------------------------------------------------------------------------------
// Checking an answer

int32_t InterpreterClass::CheckVelmoAnswer(const TInterpreterSettings& UsedInterpreter, bool bFramed, bool bMultiLine)
{
    // StrResult keeps the text as received, while the checks shorten StrParaResult step by step.
    // Their order is fixed: the checksum is cut off first, then the echoed ID and name, so that
    // CheckParameter sees the bare value.
    StrParaResult = StrResult;
    if (!StrParaResult.empty()) {
        const int32_t iRes = CalcChecksum(UsedInterpreter);
        if (iRes != 0) return iRes;
    }
    const int32_t iRes = CheckInnerFrame(UsedInterpreter, bFramed, bMultiLine);
    if (iRes != 0) return iRes;
    return CheckParameter();
}

// Compares the value left in StrParaResult with the one sent; a command without a parameter has
// nothing to confirm and passes.
int32_t InterpreterClass::CheckParameter() const
{
    if (Velmo.sParameter.empty()) return 0;
    int32_t iPara = 0, iAnswer = 0;
    // A parameter that is no number must come back character for character. Numbers are compared
    // by value, so a sent "25" is confirmed by "0025".
    if (!StrToIntDec(Velmo.sParameter, iPara))
        return StrParaResult == Velmo.sParameter ? 0 : ERROR_INTERPRETER_WRONG_CMD_PARAMETER;
    if (!StrToIntDec(StrParaResult, iAnswer)) return ERROR_INTERPRETER_WRONG_CMD_RESPONSE_PARAMETER;
    if (iPara != iAnswer) return ERROR_INTERPRETER_PARAMETER_COULD_NOT_BE_SET;
    return 0;
}

int32_t InterpreterClass::CalcChecksum(const TInterpreterSettings& UsedInterpreter)
{
    if (Velmo.iChecksumType == enNO_CHECKSUM) return 0;
    // Without a framed answer the checksum is tested only for value telegrams, and only if
    // bChecksum4TeleOnly asks for it.
    if (!UsedInterpreter.bSTX_ETX_Frame_4_Cmds_Answer &&
        !(UsedInterpreter.bChecksum4TeleOnly && Velmo.bCmdIsInstValCmd))
        return 0;
    if (Velmo.iChecksumType != enXOR_CHECKSUM) return ERROR_INTERPRETER_INVALID_CHECKSUM_TYPE;
    // The sum covers the text before the first separator; the checksum is the first two characters after it
    // that are no separator; the text is cut at the last separator.
    const char cSep = UsedInterpreter.cTrennzeichenPruefsumme;
    const std::string& s = StrParaResult;
    const size_t uFirstSep = s.find(cSep);
    const size_t uSummed = uFirstSep == std::string::npos ? s.size() : uFirstSep;
    uint8_t uSum = 0;
    // For "AB;03" with ';' as separator the sum is 0x41 ^ 0x42 = 0x03; the two characters "03"
    // match it and the text is cut to "AB".
    for (size_t i = 0; i < uSummed; ++i) uSum ^= static_cast<uint8_t>(s[i]);
    const int64_t iSepPos = uFirstSep == std::string::npos ? -1 : static_cast<int64_t>(s.rfind(cSep));
    std::string sChk;
    for (size_t i = uSummed; i < s.size() && sChk.size() < 2; ++i)
        if (s[i] != cSep) sChk.push_back(s[i]);
    if (iSepPos >= 0 && !sChk.empty()) {
        uint32_t uVal = 0;
        bool bHex = true;
        for (char c : sChk) {
            const int d = HexDigitValue(c);
            if (d < 0) {
                bHex = false;
                break;
            }
            uVal = uVal * 16 + static_cast<uint32_t>(d);
        }
        if (bHex && uVal < 256 && uVal == uSum) {
            StrParaResult.resize(static_cast<size_t>(iSepPos));
            return 0;
        }
    }
    // A missing separator, a missing checksum, a character that is no hex digit and a wrong sum
    // all end here with the same error.
    return ERROR_INTERPRETER_CHECKSUM_ERROR;
}

// Takes an unframed single-line answer apart as '!', ID (if one was sent), echoed name and value,
// and leaves just the value in StrParaResult. "!01SW0025" with a name length of 2 has the name at
// index 3 and the value "0025" from index 5.
int32_t InterpreterClass::CheckInnerFrame(const TInterpreterSettings& UsedInterpreter, bool bFramed, bool bMultiLine)
{
    const TInterpreterTypes eType = UsedInterpreter.sInterpreter.Type();
    if (Velmo.bCmdIsInstValCmd || eType == enMZ40_INTERPRETER) return 0;
    if (eType != enVELMO_INTERPRETER && eType != enELKA_KNX_GATEWAY_RS232_INTERPRETER)
        return ERROR_INTERPRETER_INVALID_INTERPRETER_TYPE;
    const bool bId = !Velmo.sSendId.empty();
    const int64_t iMinLen = bId ? 5 : 3;
    const int64_t iValueOffset = bId ? 3 : 1;
    const size_t uNameOffset = bId ? 3 : 1;  // 0-based position of the echoed name
    // Framed and multi-line answers are passed on whole; their echo is not tested.
    if (bFramed || bMultiLine) return 0;
    const int64_t iLen = static_cast<int64_t>(StrParaResult.size());
    if (iLen < iMinLen) return ERROR_INTERPRETER_VELMO_MISSING_FIRST_CHAR;
    // An answer that ends right after the name is accepted and yields an empty value.
    if (iLen < iValueOffset + Velmo.iExtProtCmdLen) return ERROR_INTERPRETER_INVALID_ANSWER_LENGTH;
    if (StrParaResult[0] != '!') return ERROR_INTERPRETER_VELMO_MISSING_FIRST_CHAR;

    // The length test above guarantees both characters. Without a sent ID they are the start of
    // the echoed name and are not tested as digits.
    sRecId = StrParaResult.substr(1, 2);
    int32_t iRes = 0;
    if (!(IsDigit(sRecId[0]) && IsDigit(sRecId[1])) && bId) return ERROR_INTERPRETER_VELMO_WRONG_ID_NO;
    // Kept and not returned at once: the name is still tested and the value cut out, so a wrong
    // name takes precedence and StrParaResult holds the value even with a foreign ID.
    if (bId && !(sRecId == Velmo.sSendId)) iRes = ERROR_INTERPRETER_VELMO_WRONG_ID_NO;

    const size_t uLen = static_cast<size_t>(std::max(Velmo.iExtProtCmdLen, 0));
    // Both sides are put in upper case, so a device may echo the name in a different case.
    const std::string sEcho = UpperCase(StrParaResult.substr(uNameOffset, uLen));
    const size_t uSentPos = Velmo.bCmdWithId ? 2 : 0;
    const std::string sSent = uSentPos < sProcessCmd.size() ? UpperCase(sProcessCmd.substr(uSentPos, uLen)) : "";
    if (sEcho != sSent) return ERROR_INTERPRETER_VELMO_WRONG_CMD;

    const size_t uValuePos = uNameOffset + uLen;
    StrParaResult = uValuePos < StrParaResult.size() ? StrParaResult.substr(uValuePos, 255) : std::string();
    return iRes;
}

}  // namespace velmo
