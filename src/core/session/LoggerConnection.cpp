// Opening the logger's channel for the configuration sequences.
#include "session/LoggerConnection.h"

#include "reader/ReaderThread.h"
#include "session/DeviceConnection.h"
#include "transport/ComObject.h"

namespace velmo {

TLoggerConnection::TLoggerConnection() = default;

TLoggerConnection::~TLoggerConnection() { Close(); }

int TLoggerConnection::Open(const TTerminalDevice& Device, const TLoggerConnectionViews& Views)
{
    // Opening again on the same object first ends the previous thread and releases its port.
    Close();
    Details = Device.Details;
    Settings = Device.IniSettings.value_or(TInterpreterSettings{});
    KvrApplyDeviceDetails(Settings, Details, Device.iTimeoutRead, Device.iTimeoutWrite, Device.iDelayAfterCmd);
    // Computed after the device details are applied, since it reads the settings they change, and
    // before Init hands those settings to the thread.
    Settings.iTimeoutRead = KvrOpenComReadTimeout(Settings, Details.sBaudrate.str());
    Com = MakeDeviceChannel(Details);
    if (const int iRes = Com->Open(); iRes != 0) {
        // Without a channel IsOpen() stays false, though Details and Settings already describe the
        // new device.
        Com.reset();
        return iRes;
    }
    Reader = std::make_unique<ReaderThread>(true);
    if (Settings.sInterpreter.Type() == enMODBUS_RTU_INTERPRETER) Reader->SetBinaryViewMode();
    // Set before Init, which already writes the interface label. The thread is still suspended, so
    // views, notification and block mode are all in place before its first pass at Resume.
    Reader->SetLanguage(Views.bGerman);
    Reader->Init(Settings, Com.get(), nullptr, Views.pLabel, "Device", Views.pIOAscii, Views.pIOBinary);
    if (Views.CommandDone) Reader->SetCommandDoneNotify(Views.CommandDone);
    Reader->SetBlockMode();  // no value polling between the sequence's commands
    Reader->Resume();
    Channel = std::make_unique<TReaderThreadCmdChannel>(*Reader);
    return 0;
}

void TLoggerConnection::Close(const std::function<void()>& Pump)
{
    // Teardown runs against the order of use: the channel refers to the reader, and the reader
    // holds a raw pointer to Com. Terminate only requests the end, so the wait must finish before
    // either is destroyed. When nothing is open, each step does nothing.
    Channel.reset();
    if (Reader) {
        Reader->DetachViews();
        Reader->Terminate();
        if (Pump) Reader->WaitFor(Pump);
        else Reader->WaitFor();
        Reader.reset();
    }
    Com.reset();
}

}  // namespace velmo
