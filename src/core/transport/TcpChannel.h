// TCP client channel: a non-blocking socket served by one I/O thread, TReadFunc, the sink of its events, and
// TTcpChannel, the two as the communication object's channel. Owned by transport.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "transport/Channel.h"
#include "transport/Event.h"
#include "transport/FiFoMem.h"

struct addrinfo;

namespace velmo {

inline constexpr int32_t SOCKET_INVALID = -1;
inline constexpr int32_t SOCKET_DISCONNECT = 0;
inline constexpr int32_t SOCKET_CONNECTING = 1;
inline constexpr int32_t SOCKET_LOOKUP = 2;
inline constexpr int32_t SOCKET_CONNECT = 3;

// Largest batch taken from the socket per read event.
inline constexpr int32_t SOCKET_READ_CHUNK = 4097;
// Longest wait of the first read of a fresh TCP connection.
inline constexpr uint32_t SOCKET_CONNECT_WAIT_MS = 250;

enum class TSocketErrorKind { eeGeneral, eeSend, eeReceive, eeConnect, eeDisconnect, eeAccept, eeLookup };

// Fills sBuf with the system's message for an OS error code: 0; "FormatMessage() failed" and -1 when unknown.
int GetSystemErrorString(int iErrorCode, char* sBuf, size_t uBufSize);
// errno -> channel error code (-119 .. -126).
int32_t MapSocketError(int iErrorCode);

class TTcpClientSocket;

class TReadFunc {
public:
    TReadFunc();
    TReadFunc(const TReadFunc&) = delete;
    TReadFunc& operator=(const TReadFunc&) = delete;

    // Event handlers, raised by the socket's I/O thread in the order lookup, connecting, connect, read..., disconnect.
    void ClientSocketLookup(TTcpClientSocket& Socket);
    void ClientSocketConnecting(TTcpClientSocket& Socket);
    void ClientSocketConnect(TTcpClientSocket& Socket);
    void ClientSocketDisconnect(TTcpClientSocket& Socket);
    void ClientSocketError(TTcpClientSocket& Socket, TSocketErrorKind eErrorEvent, int& iErrorCode);
    void SocketRead(TTcpClientSocket& Socket);

    // Takes what the socket has delivered (see ReadReceived for bWait); true when bytes came.
    bool Read(uint8_t* pbBuf, uint32_t uMax, uint32_t& uNumBytesRead, bool bWait = false);
    // Set whenever received bytes are ready (auto-reset).
    TEvent& GetReadDataEvent() { return ReadDataEvent; }
    // True once the connection came up or failed (manual-reset: stays set), waiting up to uMs for it.
    bool WaitForConnect(uint32_t uMs) { return ConnectEvent.WaitFor(uMs); }

    int32_t GetSocketConnected() const { return iSocketConnected.load(std::memory_order_acquire); }
    int32_t GetSocketError() const { return iSocketError.load(std::memory_order_acquire); }
    std::string GetErrorStr() const;

private:
    TFiFoMem ReadFifo;
    TEvent ConnectEvent{true};
    TEvent ReadDataEvent{false};
    std::atomic<int32_t> iSocketConnected{SOCKET_DISCONNECT};
    std::atomic<int32_t> iSocketError{0};
    mutable std::mutex mtxErrorStr;
    std::string sErrorStr;
};

// Event-driven client: Open starts the I/O thread, which looks the host up, connects and then reports
// read events until the peer closes, an error occurs or Close is called.
class TTcpClientSocket {
public:
    explicit TTcpClientSocket(TReadFunc& tSink);
    ~TTcpClientSocket();
    TTcpClientSocket(const TTcpClientSocket&) = delete;
    TTcpClientSocket& operator=(const TTcpClientSocket&) = delete;

    // Starts connecting; false when the I/O thread could not be started.
    bool Open(const std::string& sHost, int32_t iPort);
    // Stops the I/O thread and closes the socket.
    void Close();
    // The I/O thread runs (the socket is in use).
    bool Active() const { return bActive.load(std::memory_order_acquire); }
    bool Connected() const { return bConnected.load(std::memory_order_acquire); }
    // Non-blocking send; the number of bytes the socket accepted, -1 on an error (reported as an error event).
    int32_t SendBuf(const uint8_t* pbBuf, int32_t iSize);
    // Non-blocking receive; used by the sink's read handler.
    int32_t ReceiveBuf(uint8_t* pbBuf, int32_t iSize);

private:
    void Execute(std::string sHost, int32_t iPort);
    void RaiseError(TSocketErrorKind eKind, int iErrno);
    void CloseFd();
    int Lookup(const std::string& sHost, int32_t iPort, ::addrinfo** ppAddr);

    TReadFunc& Sink;
    std::mutex mtxFd;  // the descriptor is closed by the I/O thread while callers may send
    std::atomic<int> iFd{-1};
    int iWakeFd = -1;
    std::atomic<bool> bActive{false};
    std::atomic<bool> bConnected{false};
    std::atomic<bool> bStop{false};
    std::thread tThread;
};

// A TCP connection as the communication object's channel. The first read of a fresh connection waits for it to
// come up (at most SOCKET_CONNECT_WAIT_MS) and reports ERROR_COM_OBJECT_NO_READ_EVENT; bytes the peer sent
// before it closed are still handed out, the close is reported once they are taken.
class TTcpChannel final : public TChannel {
public:
    static constexpr TInterfaceKind KIND = TInterfaceKind::ikTcp;

    TTcpChannel(std::string sHostName, int32_t iPortNo) : sHost(std::move(sHostName)), iPort(iPortNo) {}
    ~TTcpChannel() override { Close(); }

    TInterfaceKind Kind() const override { return KIND; }
    // Always 0: the connection comes up (or fails) on the I/O thread. Closed when the thread could not start.
    int Open(std::string& sErrorStr) override;
    void Close() override;
    bool IsOpen() const override { return pSocket && pSink; }
    bool Write(const uint8_t* pbBuf, int32_t iSize) override;
    int Read(uint8_t* pbBuf, uint32_t uMax, uint32_t& uNumBytesRead, bool bWait, TReadTicks tTicks) override;
    TEvent* ReceiveEvent() override { return pSink ? &pSink->GetReadDataEvent() : nullptr; }
    int SetRate(int32_t iBaudrate) override;
    bool IsError() const override { return IsOpen() && pSink->GetSocketError() != 0; }
    std::string ErrorText() const override { return pSink ? pSink->GetErrorStr() : std::string(); }
    bool ErrorTextIsLive() const override { return IsOpen(); }

    // SOCKET_LOOKUP .. SOCKET_CONNECT, SOCKET_DISCONNECT; SOCKET_INVALID while closed.
    int32_t State() const { return IsOpen() ? pSink->GetSocketConnected() : SOCKET_INVALID; }

private:
    std::string sHost;
    int32_t iPort;
    std::unique_ptr<TReadFunc> pSink;
    std::unique_ptr<TTcpClientSocket> pSocket;
    bool bConnectWaited = false;  // the first read's wait for the connection is done
};

}  // namespace velmo
