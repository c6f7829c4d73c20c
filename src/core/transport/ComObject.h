// The one channel object the rest of the program talks to: a serial port, a TCP connection or the
// calibration library, chosen by the interface string. It holds one TChannel and keeps the tick counters and the
// error text; the channel does the rest. Owned by transport.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "transport/CalibrationLibrary.h"
#include "transport/Channel.h"
#include "transport/Event.h"
#include "transport/SerialIO.h"
#include "transport/SerialSettings.h"
#include "transport/TcpChannel.h"

namespace velmo {

inline constexpr int32_t SOCKET_DEFAULT_PORT = 23;

// Classifies an interface string: serial (>= 5 characters containing "COM"), calibration library path, else TCP.
TInterfaceKind ClassifyInterface(const std::string& sInterface);
// Host and port of a TCP interface string: "a.b.c.d" is normalised (a non-number part reads as 255),
// the port is 23 when missing or not a number.
void ParseTcpInterface(const std::string& sInterface, std::string& sHost, int32_t& iPort);
// «192.168.000.100,502»: dots at 4, 8, 12, a comma at 16 (1-based), numbers in the groups and after the comma.
bool IsFixedWidthTcpInterface(const std::string& sInterface);

class TMyComObject {
public:
    // A channel named by its interface text (settings files, command lines, TCP, the calibration library); a
    // serial text is read on Open.
    TMyComObject(const std::string& sInterface, const std::string& sObjInfo, int32_t iTimeout_Write_EZCalibDll);
    // A serial line handed over as it is (its interface text, shown in labels and logs, is made from it).
    TMyComObject(const SerialSettings& Line, const std::string& sObjInfo, int32_t iTimeout_Write_EZCalibDll);
    ~TMyComObject();  // Destroy
    TMyComObject(const TMyComObject&) = delete;
    TMyComObject& operator=(const TMyComObject&) = delete;

    int Open();
    // Opens the channel the text names (it replaces a line given to the constructor).
    int Open(const std::string& sInterface);
    // Closes the serial port or the connection; a loaded calibration library stays (CloseEZCalibrationAPI ends it).
    int Close();
    // True when the bytes were accepted by the channel.
    bool WriteData(const uint8_t* pbBuf, int32_t iSize);
    // 0 (bytes may or may not have come), 1 (library answer), or a negative code. Updates iTimeoutCnt.
    // bWait false: serial/TCP take only what is already waiting, without the 1 ms wait for the receive event
    // (the TCP connect wait of the first read and the library's pause stay).
    int ReadData(uint8_t* pbBuf, uint32_t uMax, uint32_t& cNumBytesRead, int32_t& iTimeoutCnt, bool bWait = true);
    int SetNewBaudrate(int32_t iBaudrate);

    bool IsComOpen() const;
    // A TCP connection / a serial port is open.
    bool IsSocketConnection() const;
    bool IsSerialConnection() const;
    int32_t SocketState() const;
    bool IsError() const;
    std::string GetErrorString();
    const std::string& GetComPort() const { return strInterface; }
    int32_t GetComPortNo() const;
    int32_t GetComPortBaudrate() const;
    std::string GetComPortFramingShort() const;
    uint32_t GetWriteDataTickCount() const { return cWriteDataTickCount; }
    uint32_t GetReadDataTickCount() const { return cReadDataTickCount; }
    void ResetWriteDataTickCount();
    // The event set when received bytes are ready (serial or TCP); nullptr for the library or when closed.
    // A reader may wait on it instead of polling ReadData.
    TEvent* GetReadDataEvent();

    int OpenEZCalibrationAPI();
    int CloseEZCalibrationAPI();
    bool Is_Int_EZCalibrationApiDll() const;
    bool IsEZCalibrationAPIinitialized() const;
    int32_t Get_TO_After_WriteData_EZCalibrationApiDll() const { return iEZCalibrationApiDll_WaitTimeAfterWriteData; }

    const std::string& GetObjectInfo() const { return sObjectInfo; }
    const SerialSettings& GetSerialSettings() const { return IO_SerialSettings; }
    // The serial worker's CPU time; -1 without an open serial port.
    double GetSerialWorkerCpuSeconds() const;

private:
    // The channel as its own kind; nullptr when another kind (or none) is held.
    template <class TKindChannel>
    TKindChannel* As() const
    {
        if (!pChannel || pChannel->Kind() != TKindChannel::KIND)
            return nullptr;
        return static_cast<TKindChannel*>(pChannel.get());
    }

    std::string strInterface;
    SerialSettings IO_SerialSettings;
    bool bLineGiven = false;  // IO_SerialSettings came typed: strInterface is only its display form
    std::unique_ptr<TChannel> pChannel;
    uint32_t cWriteDataTickCount = 0;
    uint32_t cReadDataTickCount = 0;
    int32_t iEZCalibrationApiDll_WaitTimeAfterWriteData = 0;
    std::string sErrorStr;
    std::string sObjectInfo;
};

}  // namespace velmo
