#include <gtest/gtest.h>

#include <vector>

#include "platform/files/Crc32.h"
#include "platform/files/LittleEndian.h"

namespace runtime {
namespace {

// The check values every CRC-32 implementation publishes: a format written here must be readable by
// any other tool that checks the same sum.
TEST(Crc32Test, MatchesTheStandardCheckValues) {
    EXPECT_EQ(crc32(std::string_view("")), 0u);
    EXPECT_EQ(crc32(std::string_view("123456789")), 0xCBF43926u);
    const std::vector<std::uint8_t> zeros(32, 0);
    EXPECT_EQ(crc32(zeros), 0x190A55ADu);
}

TEST(LittleEndianTest, WritesTheLeastSignificantByteFirstAndReadsItBack) {
    std::vector<std::uint8_t> bytes;
    LittleEndianWriter w(bytes);
    w.put<std::uint32_t>(0x04030201u);
    w.put<std::int16_t>(-2);
    w.put<double>(0.5);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 6),
              (std::vector<std::uint8_t>{1, 2, 3, 4, 0xfe, 0xff}));
    LittleEndianReader r(bytes);
    EXPECT_EQ(r.get<std::uint32_t>(), 0x04030201u);
    EXPECT_EQ(r.get<std::int16_t>(), -2);
    EXPECT_EQ(r.get<double>(), 0.5);
    EXPECT_TRUE(r.ok());
    r.get<std::uint8_t>();
    EXPECT_FALSE(r.ok()) << "a read past the end must fail the reader";
}

}  // namespace
}  // namespace runtime
