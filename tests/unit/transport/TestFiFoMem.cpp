/*
 * Exercises a fixed-capacity byte queue: how much it holds, the order of bytes, partial writes,
 * and the wrap from the last slot to slot 0. The tests share no state, as each builds its own
 * queue on the heap. Read reports its count both as the return value and through its last
 * argument, which is overwritten even when nothing was read.
 */
#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <vector>

#include "transport/FiFoMem.h"

using namespace velmo;

namespace {

// Bytes count up from uStart and roll over from 255 to 0, so a lost or repeated byte shifts the
// rest and breaks the comparison.
std::vector<uint8_t> Pattern(size_t n, uint8_t uStart = 0)
{
    std::vector<uint8_t> a(n);
    std::iota(a.begin(), a.end(), uStart);
    return a;
}

}  // namespace

TEST(FiFoMem, FreshBufferIsEmpty)
{
    auto f = std::make_unique<TFiFoMem>();
    uint8_t b[8];
    uint32_t n = 99;
    EXPECT_FALSE(f->DataInBuffer());
    EXPECT_EQ(f->Read(b, sizeof b, n), 0u);
    EXPECT_EQ(n, 0u);
}

TEST(FiFoMem, HoldsExactly131071Bytes)
{
    auto f = std::make_unique<TFiFoMem>();
    const auto a = Pattern(131071);
    // 131071 is 0x1FFFF; a write that fills the queue to this count still returns true.
    EXPECT_TRUE(f->Write(a.data(), static_cast<int32_t>(a.size())));
    const uint8_t one = 0xAA;
    EXPECT_FALSE(f->Write(&one, 1));
    std::vector<uint8_t> out(140000);
    uint32_t n = 0;
    EXPECT_EQ(f->Read(out.data(), static_cast<uint32_t>(out.size()), n), 131071u);
    out.resize(n);
    EXPECT_EQ(out, a);  // the rejected byte was not stored
}

TEST(FiFoMem, PartialWriteKeepsWhatFitsInOrder)
{
    auto f = std::make_unique<TFiFoMem>();
    const auto aFill = Pattern(131071 - 4);
    ASSERT_TRUE(f->Write(aFill.data(), static_cast<int32_t>(aFill.size())));
    std::vector<uint8_t> sink(aFill.size());
    uint32_t n = 0;
    // Move the indices so that exactly 4 slots are free.
    ASSERT_EQ(f->Read(sink.data(), static_cast<uint32_t>(sink.size()), n), aFill.size());
    ASSERT_TRUE(f->Write(aFill.data(), static_cast<int32_t>(aFill.size())));

    const uint8_t ten[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    // A false result does not mean nothing was stored: 1 to 4 go into the four free slots, 5 to 10
    // are dropped.
    EXPECT_FALSE(f->Write(ten, 10));
    std::vector<uint8_t> out(200000);
    ASSERT_EQ(f->Read(out.data(), static_cast<uint32_t>(out.size()), n), aFill.size() + 4);
    // The range is the last four bytes read: with n = 131071 it runs from index 131067 up to, not
    // including, 131071.
    EXPECT_EQ(std::vector<uint8_t>(out.end() - (out.size() - n) - 4, out.begin() + n),
              (std::vector<uint8_t>{1, 2, 3, 4}));
}

TEST(FiFoMem, ReadOfZeroLeavesBufferUnchanged)
{
    auto f = std::make_unique<TFiFoMem>();
    const uint8_t b[3] = {7, 8, 9};
    f->Write(b, 3);
    uint8_t out[3];
    uint32_t n = 5;
    EXPECT_EQ(f->Read(out, 0, n), 0u);
    EXPECT_EQ(n, 0u);
    EXPECT_TRUE(f->DataInBuffer());
    EXPECT_EQ(f->Read(out, 3, n), 3u);
    EXPECT_EQ(out[0], 7);
    EXPECT_EQ(out[2], 9);
}

TEST(FiFoMem, DataAcrossTheWrapPointReadsBackInOrder)
{
    auto f = std::make_unique<TFiFoMem>();
    std::vector<uint8_t> sink(131000);
    uint32_t n = 0;
    const auto aLead = Pattern(131000);
    f->Write(aLead.data(), 131000);
    f->Read(sink.data(), 131000, n);
    // Head and tail now sit near 0x1FFFF: the next 1000 bytes wrap to slot 0.
    const auto a = Pattern(1000, 17);
    ASSERT_TRUE(f->Write(a.data(), 1000));
    std::vector<uint8_t> out(1000);
    // Read in odd-sized pieces so the reader also crosses the wrap inside one call.
    uint32_t uTotal = 0;
    while (uTotal < 1000) {
        // The second piece covers bytes 37 to 73, thus positions 131037 to 131073, across 0x1FFFF.
        f->Read(out.data() + uTotal, std::min<uint32_t>(37, 1000 - uTotal), n);
        // Without this stop, a Read that returns nothing would keep the loop running forever.
        ASSERT_GT(n, 0u);
        uTotal += n;
    }
    EXPECT_EQ(out, a);
    EXPECT_FALSE(f->DataInBuffer());
}

TEST(FiFoMem, InitEmptiesAndNonPositiveCountsStoreNothing)
{
    auto f = std::make_unique<TFiFoMem>();
    const uint8_t b[2] = {1, 2};
    EXPECT_TRUE(f->Write(b, 0));
    // A count of zero or below is reported as success.
    EXPECT_TRUE(f->Write(b, -5));
    EXPECT_FALSE(f->DataInBuffer());
    f->Write(b, 2);
    EXPECT_EQ(f->Init(), 0);
    EXPECT_FALSE(f->DataInBuffer());
}
