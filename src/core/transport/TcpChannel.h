// TCP client channel: a non-blocking socket served by one I/O thread, and TReadFunc, the sink of its events.
// Owned by transport; used only by the communication object.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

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

    bool Read(uint8_t* pbBuf, uint32_t uMax, uint32_t& uNumBytesRead);

    int32_t GetSocketConnected() const { return iSocketConnected.load(std::memory_order_acquire); }
    int32_t GetSocketError() const { return iSocketError.load(std::memory_order_acquire); }
    std::string GetErrorStr() const;

    TFiFoMem ReadFifo;
    TEvent ConnectEvent{true};
    TEvent ReadDataEvent{false};

private:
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

}  // namespace velmo
