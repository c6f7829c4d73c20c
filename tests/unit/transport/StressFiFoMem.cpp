#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "transport/FiFoMem.h"

using namespace velmo;

// One writer, one reader, no lock: every byte arrives once and in order, and a write never fails while
// the buffer has room for it (the writer knows the room from the reader's published count).
TEST(FiFoMemThreads, WriterAndReaderThreadsKeepOrder)
{
    auto f = std::make_unique<TFiFoMem>();
    constexpr uint32_t TOTAL = 8u << 20;
    std::atomic<uint32_t> uConsumed{0};
    std::atomic<bool> bWriteFailed{false};
    std::thread tWriter([&] {
        uint8_t aBuf[1500];
        uint32_t uSent = 0;
        while (uSent < TOTAL) {
            const uint32_t n = std::min<uint32_t>(1 + uSent % sizeof aBuf, TOTAL - uSent);
            for (uint32_t i = 0; i < n; ++i)
                aBuf[i] = static_cast<uint8_t>((uSent + i) * 7);
            while (uSent + n - uConsumed.load(std::memory_order_acquire) > TFiFoMem::FIFO_CAPACITY)
                std::this_thread::yield();
            if (!f->Write(aBuf, static_cast<int32_t>(n))) {
                bWriteFailed = true;
                return;
            }
            uSent += n;
        }
    });
    uint32_t uGot = 0;
    bool bOrdered = true;
    uint8_t aOut[4096];
    while (uGot < TOTAL && bOrdered && !bWriteFailed) {
        uint32_t n = 0;
        f->Read(aOut, sizeof aOut, n);
        for (uint32_t i = 0; i < n; ++i)
            if (aOut[i] != static_cast<uint8_t>((uGot + i) * 7))
                bOrdered = false;
        uGot += n;
        uConsumed.store(uGot, std::memory_order_release);
        if (n == 0)
            std::this_thread::yield();
    }
    tWriter.join();
    EXPECT_FALSE(bWriteFailed);
    EXPECT_TRUE(bOrdered);
    EXPECT_EQ(uGot, TOTAL);
}

// The full-buffer edge under contention: single-byte writes that fail are retried until they succeed.
TEST(FiFoMemThreads, FullBufferUnderContentionLosesNothing)
{
    auto f = std::make_unique<TFiFoMem>();
    constexpr uint32_t TOTAL = 3u << 20;
    std::thread tWriter([&] {
        for (uint32_t i = 0; i < TOTAL; ++i) {
            const uint8_t b = static_cast<uint8_t>(i ^ (i >> 8));
            while (!f->Write(&b, 1))
                std::this_thread::yield();
        }
    });
    uint32_t uGot = 0;
    bool bOrdered = true;
    uint8_t aOut[333];
    // A slow reader keeps the buffer at the full mark most of the time.
    while (uGot < TOTAL && bOrdered) {
        uint32_t n = 0;
        f->Read(aOut, sizeof aOut, n);
        for (uint32_t i = 0; i < n; ++i)
            if (aOut[i] != static_cast<uint8_t>((uGot + i) ^ ((uGot + i) >> 8)))
                bOrdered = false;
        uGot += n;
        if (n == 0)
            std::this_thread::yield();
    }
    tWriter.join();
    EXPECT_TRUE(bOrdered);
    EXPECT_EQ(uGot, TOTAL);
}
