// Untrusted bytes: no header's claim can make the decoder allocate, loop or recurse beyond bounds.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

#include "WireTestHelpers.h"
#include "wire/Codec.h"

#if defined(__SANITIZE_ADDRESS__)
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc)(const volatile void*, std::size_t),
                                                         void (*free)(const volatile void*));
#endif

namespace scmj::wire {
namespace {

using test::Bytes;

// The largest single allocation seen while a scope is watching (AddressSanitizer builds only).
class LargestAllocation {
public:
    LargestAllocation() {
#if defined(__SANITIZE_ADDRESS__)
        static const bool installed = [] {
            __sanitizer_install_malloc_and_free_hooks(
                [](const volatile void*, std::size_t size) {
                    if (_watching.load() && size > _largest.load()) _largest.store(size);
                },
                [](const volatile void*) {});
            return true;
        }();
        (void)installed;
#endif
        _largest = 0;
        _watching = true;
    }
    ~LargestAllocation() { _watching = false; }
    static bool Available() {
#if defined(__SANITIZE_ADDRESS__)
        return true;
#else
        return false;
#endif
    }
    std::size_t Bytes() const { return _largest.load(); }

private:
    static inline std::atomic<bool> _watching{false};
    static inline std::atomic<std::size_t> _largest{0};
};

struct HostileCase {
    const char* name;
    std::vector<uint8_t> bytes;
};

// Each one claims far more than it holds, in a place the decoder must read or skip.
std::vector<HostileCase> HostileCases() {
    std::vector<HostileCase> cases = {
        // a 5-byte array header claiming 2^32 - 1 elements, as an unknown key's value and as a list
        {"array32 under an unknown key", Bytes("81 A1 78 DD FF FF FF FF")},
        {"array32 as the tile list", Bytes("81 A6 42 6C 6F 63 6B 73 DD FF FF FF FF")},
        // within the element limit but with no elements behind the header
        {"array16 of 1024 missing tiles", Bytes("81 A6 42 6C 6F 63 6B 73 DC 04 00")},
        {"map32 as the record", Bytes("DF FF FF FF FF")},
        {"map16 within limits, entries missing", Bytes("DE 00 FF")},
        {"str32 of 4 GiB", Bytes("81 A5 53 65 61 74 73 DB FF FF FF FF 41")},
        {"bin32 of 1 GiB", Bytes("81 A1 78 C6 40 00 00 00 00")},
        {"ext32", Bytes("81 A1 78 C9 7F FF FF FF 01")},
    };
    // Arrays nested 200 deep under an unknown key.
    std::vector<uint8_t> deep = Bytes("81 A1 78");
    deep.insert(deep.end(), 200, 0x91);
    deep.push_back(0x00);
    cases.push_back({"nesting 200 deep", deep});
    return cases;
}

TEST(HostileInput, ClaimsBeyondTheBytesFailFastWithoutLargeAllocations) {
    for (const HostileCase& c : HostileCases()) {
        SCOPED_TRACE(c.name);
        LargestAllocation watch;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_THROW(Decode<MajTableData>(c.bytes), DecodeError);
        EXPECT_THROW(Decode<Message>(c.bytes), DecodeError);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
        if (LargestAllocation::Available()) {
            EXPECT_LT(watch.Bytes(), 4096u);
        }
    }
}

TEST(HostileInput, FrameOverTheSizeLimitIsRefusedBeforeParsing) {
    std::vector<uint8_t> big(kMaxFrameBytes + 1, 0xC0);
    try {
        Decode<Message>(big);
        FAIL() << "decoded";
    } catch (const DecodeError& error) {
        EXPECT_EQ(error.record(), "Message");
        EXPECT_EQ(error.expected(), "at most 1048576 bytes");
    }
}

TEST(HostileInput, ManyEmptyRecordsStayASmallMultipleOfTheInput) {
    // 1024 empty maps as game-over reviews: every element is really there, one byte each.
    std::vector<uint8_t> bytes = Bytes("81 A7 52 65 76 69 65 77 73 DC 04 00");
    bytes.insert(bytes.end(), 1024, 0x80);
    LargestAllocation watch;
    const GameOver over = Decode<GameOver>(bytes);
    EXPECT_EQ(over.reviews->size(), 1024u);
    if (LargestAllocation::Available()) {
        EXPECT_LT(watch.Bytes(), bytes.size() * sizeof(CombatRecord) + 4096);
    }
}

TEST(HostileInput, LimitsSitAboveTheLargestLegitimateRecords) {
    // 108 tiles, a long debug log line, a big snapshot payload: all decode.
    MajTableData table;
    table.majBlocks = std::vector<MajBlock>(108);
    EXPECT_EQ(Decode<MajTableData>(Encode(table)).majBlocks->size(), 108u);
    NDebugLog log{std::string("g"), std::string(60000, 'x')};
    EXPECT_EQ(Decode<NDebugLog>(Encode(log)), log);
    Message message;
    message.Payload = std::vector<uint8_t>(512 * 1024, 0x90);
    EXPECT_EQ(Decode<Message>(Encode(message)), message);
}

}  // namespace
}  // namespace scmj::wire
