// The logger configuration's channel: the communication object and the command thread, opened the way the
// configuration window opens them for a found logger (the definition's protocol settings, the read time-out the
// longest answer needs, value polling off). The desktop program's window and `velmo logger` both open it here.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "devicedefs/Types.h"
#include "interpreter/Interpreter.h"
#include "session/LoggerSession.h"
#include "session/TerminalSession.h"

namespace velmo {

class TMyComObject;
class ReaderThread;
class ReaderIODataView;
class ReaderLabelView;

// What a window shows of the connection (all optional): the interface label, the I/O data views, and the report
// that a handed-over command has completed (called on the command thread; must not block).
struct TLoggerConnectionViews {
    ReaderLabelView* pLabel = nullptr;
    ReaderIODataView* pIOAscii = nullptr;
    ReaderIODataView* pIOBinary = nullptr;
    std::function<void()> CommandDone;
    bool bGerman = true;  // the language of the texts the thread writes (the interface label is written on opening)
};

class TLoggerConnection {
public:
    TLoggerConnection();
    ~TLoggerConnection();  // stops the command thread and closes the port
    TLoggerConnection(const TLoggerConnection&) = delete;
    TLoggerConnection& operator=(const TLoggerConnection&) = delete;

    // Opens the port and starts the command thread in block mode. 0 or the communication object's error code.
    int Open(const TTerminalDevice& Device, const TLoggerConnectionViews& Views = {});
    // Pump (a window's event processing) keeps turning while the thread ends, after its views are detached.
    void Close(const std::function<void()>& Pump = {});
    bool IsOpen() const { return Channel != nullptr; }

    // The command hand-over for TLoggerSession (null while closed).
    ILoggerCmdChannel* Cmds() { return Channel.get(); }
    // The read time-out the session restores after a sequence (its iTimeoutBak).
    int32_t ReadTimeout() const { return Settings.iTimeoutRead; }
    const TInterpreterSettings& ProtocolSettings() const { return Settings; }
    const TAutoDetectDevPara& DeviceDetails() const { return Details; }
    // The command thread while open (language, I/O recording), else null.
    ReaderThread* Thread() { return Reader.get(); }

private:
    TAutoDetectDevPara Details;
    TInterpreterSettings Settings;
    std::unique_ptr<TMyComObject> Com;
    std::unique_ptr<ReaderThread> Reader;
    std::unique_ptr<TReaderThreadCmdChannel> Channel;
};

}  // namespace velmo
