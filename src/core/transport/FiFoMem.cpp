// Byte ring buffer (see FiFoMem.h).
#include "transport/FiFoMem.h"

#include <cstring>

namespace velmo {

// A ring buffer passes raw bytes from one producer thread to one consumer thread by means of two
// atomic indices instead of a lock. Write alone moves the head and Read alone moves the tail; each
// publishes its index with release order, and the other side loads it with acquire order. Equal
// indices mean empty, and a head one step behind the tail means full. ReadReceived adds the short
// wait for the producer's event.
TFiFoMem::TFiFoMem() : USART_RxHead(0), USART_RxTail(0), bMem{}, iMemSize(FIFO_MEM_SIZE) {}

int TFiFoMem::Init()
{
    USART_RxHead.store(0, std::memory_order_relaxed);
    USART_RxTail.store(0, std::memory_order_release);
    return 0;
}

bool TFiFoMem::Write(const uint8_t* pbBuf, int32_t iSize)
{
    // An empty or null request counts as stored, so false is left to mean a full buffer.
    if (iSize <= 0 || pbBuf == nullptr)
        return true;
    uint32_t uHead = USART_RxHead.load(std::memory_order_relaxed);
    uint32_t uTail = USART_RxTail.load(std::memory_order_acquire);
    for (int32_t i = 0; i < iSize; ++i) {
        const uint32_t uNext = (uHead + 1) & FIFO_INDEX_MASK;
        if (uNext == uTail) {
            // Looks full: the reader may have moved on since we looked.
            uTail = USART_RxTail.load(std::memory_order_acquire);
            if (uNext == uTail) {
                USART_RxHead.store(uHead, std::memory_order_release);
                return false;
            }
        }
        // The byte is in place before the head that covers it is published, so the reader cannot
        // reach a slot that is still unwritten.
        bMem[uNext] = pbBuf[i];
        uHead = uNext;
        // Publish in batches so a reader sees a steady flow during long writes.
        if ((i & 0xFFF) == 0xFFF)
            USART_RxHead.store(uHead, std::memory_order_release);
    }
    USART_RxHead.store(uHead, std::memory_order_release);
    return true;
}

uint32_t TFiFoMem::Read(uint8_t* pbBuf, uint32_t iSize, uint32_t& iNumBytesRead)
{
    iNumBytesRead = 0;
    if (iSize == 0 || pbBuf == nullptr)
        return 0;
    const uint32_t uHead = USART_RxHead.load(std::memory_order_acquire);
    uint32_t uTail = USART_RxTail.load(std::memory_order_relaxed);
    uint32_t uCount = 0;
    while (uTail != uHead && uCount < iSize) {
        uTail = (uTail + 1) & FIFO_INDEX_MASK;
        pbBuf[uCount++] = bMem[uTail];
    }
    USART_RxTail.store(uTail, std::memory_order_release);
    iNumBytesRead = uCount;
    return uCount;
}

bool TFiFoMem::DataInBuffer() const
{
    return USART_RxHead.load(std::memory_order_acquire) != USART_RxTail.load(std::memory_order_acquire);
}

uint32_t TFiFoMem::FreeSpace() const
{
    const uint32_t uHead = USART_RxHead.load(std::memory_order_relaxed);
    const uint32_t uTail = USART_RxTail.load(std::memory_order_acquire);
    // With head 5 and tail 3, two bytes wait and (3 - 5 - 1) & 0x1FFFF gives 131069 free; an empty
    // buffer gives 131071.
    return (uTail - uHead - 1) & FIFO_INDEX_MASK;
}

uint32_t ReadReceived(TFiFoMem& tFifo, TEvent& tEvent, uint8_t* pbBuf, uint32_t uMax, bool bWait)
{
    uint32_t uNumBytesRead = 0;
    // The event may still be set from a batch that was already read, so a successful wait can
    // yield 0 bytes.
    if (tFifo.DataInBuffer() || (bWait && tEvent.WaitFor(FIFO_RECEIVE_WAIT_MS)))
        tFifo.Read(pbBuf, uMax, uNumBytesRead);
    return uNumBytesRead;
}

}  // namespace velmo
