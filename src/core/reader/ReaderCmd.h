// One command with its results, handed between a window (or session) and its reader thread.
// Owned by the reader subsystem; the interpreter's step results live with the interpreter.
#pragma once

#include <cstdint>
#include <string>

namespace velmo {

struct TReaderCmd {
    std::string sCmd;               // command text as the interpreter understands it
    bool bCmd4AutoInstVal = false;  // only collect a telegram the device sends by itself
    int32_t iInterpreterType = -1;  // -1: the device's own interpreter
    std::string sCmdRes;            // out: result text of the interpreter
    std::string sCmdParaRes;        // out: useful part of the answer
    std::string sInBuffer;          // out: raw received text
    std::string sSendData;          // in/out: what was actually sent
    std::string sRequestData;       // out: time + ": " + sent text
    std::string sAutoDetectData;    // out: auto-detection progress text
    int32_t iError = 0;             // out: 0 or an error number
    int32_t iModbusException = 0;   // out: Modbus exception code, 0 if none
    bool bTerminalMode = false;     // not consulted by the reader thread
    int32_t iRemoteCtrlIndex = -1;  // caller's bookkeeping
    bool bFirstCall = false;        // ask ExecCmd for the overlap report on the first hand-over
};

// Command kinds of the reader thread: nothing, the polled default command, a handed-over command.
enum class TReaderThreadCmd { READER_THREAD_NO_CMD = 0, READER_THREAD_DEF_CMD = 1, READER_THREAD_SPEC_CMD = 2 };

inline constexpr int DEFAULT_INST_VAL_POLL_INT = 1000;  // ms

}  // namespace velmo
