// Opening the logger's channel for the configuration sequences.
#include "session/LoggerConnection.h"

#include "reader/ReaderThread.h"
#include "session/DeviceConnection.h"
#include "transport/ComObject.h"

namespace velmo {

TLoggerConnection::TLoggerConnection() = default;

TLoggerConnection::~TLoggerConnection() { Close(); }

int TLoggerConnection::Open(const TTerminalDevice& Device)
{
    Close();
    Details = Device.Details;
    Settings = Device.IniSettings.value_or(TInterpreterSettings{});
    KvrApplyDeviceDetails(Settings, Details, Device.iTimeoutRead, Device.iTimeoutWrite, Device.iDelayAfterCmd);
    Settings.iTimeoutRead = KvrOpenComReadTimeout(Settings, Details.sBaudrate.str());
    Com = std::make_unique<TMyComObject>(DeviceInterfaceString(Details), "COM-Object", 1000);
    if (const int iRes = Com->Open(); iRes != 0) {
        Com.reset();
        return iRes;
    }
    Reader = std::make_unique<ReaderThread>(true);
    Reader->Init(Settings, Com.get(), nullptr, nullptr, "Device", nullptr, nullptr);
    Reader->SetBlockMode();  // no value polling between the sequence's commands
    Reader->Resume();
    Channel = std::make_unique<TReaderThreadCmdChannel>(*Reader);
    return 0;
}

void TLoggerConnection::Close()
{
    Channel.reset();
    if (Reader) {
        Reader->Terminate();
        Reader->WaitFor();
        Reader.reset();
    }
    Com.reset();
}

}  // namespace velmo
