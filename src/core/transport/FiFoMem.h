// Byte ring buffer between the producers and consumers of raw channel data.
// Owned by transport; safe for one writer thread and one reader thread without a lock.
#pragma once

#include <atomic>
#include <cstdint>

#include "transport/Event.h"

namespace velmo {

class TFiFoMem {
public:
    static constexpr int32_t FIFO_MEM_SIZE = 0x20001;
    static constexpr uint32_t FIFO_INDEX_MASK = 0x1FFFF;
    // One slot always stays free.
    static constexpr uint32_t FIFO_CAPACITY = FIFO_INDEX_MASK;

    TFiFoMem();
    TFiFoMem(const TFiFoMem&) = delete;
    TFiFoMem& operator=(const TFiFoMem&) = delete;

    // Empties the buffer; only while no other thread uses it. Returns 0.
    int Init();
    // True when all bytes were stored; false when the buffer filled up (the bytes stored so far stay).
    bool Write(const uint8_t* pbBuf, int32_t iSize);
    // Copies up to iSize bytes; returns the count, which is also stored in iNumBytesRead.
    uint32_t Read(uint8_t* pbBuf, uint32_t iSize, uint32_t& iNumBytesRead);
    bool DataInBuffer() const;
    // Bytes a Write could store now (at least; the reader may free more meanwhile). For the writer's thread.
    uint32_t FreeSpace() const;
    // Size of the storage (informational).
    int32_t GetMemSize() const { return iMemSize; }

private:
    // The head names the newest byte, the tail the last byte consumed (pre-increment on both sides).
    std::atomic<uint32_t> USART_RxHead;
    std::atomic<uint32_t> USART_RxTail;
    uint8_t bMem[FIFO_MEM_SIZE];
    int32_t iMemSize;
};

// How long a waiting read gives the receive event to report the next batch.
inline constexpr uint32_t FIFO_RECEIVE_WAIT_MS = 1;

// A channel's read from its receive FIFO: bytes left by a short read are taken at once; otherwise, with bWait,
// tEvent (set by the producer after each batch) is given FIFO_RECEIVE_WAIT_MS. Returns the count taken.
uint32_t ReadReceived(TFiFoMem& tFifo, TEvent& tEvent, uint8_t* pbBuf, uint32_t uMax, bool bWait);

}  // namespace velmo
