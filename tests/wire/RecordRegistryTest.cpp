// Records by name for run-time tools, and the once-only start-up that fills the registry.
#include <gtest/gtest.h>

#include "WireTestHelpers.h"
#include "wire/Codec.h"
#include "wire/MPLoader.h"
#include "wire/RecordRegistry.h"

namespace scmj::wire {
namespace {

using test::Bytes;
using test::Hex;

TEST(MPLoader, RegistersOnceAndAppliesTheDisplaySettingsOnEveryCall) {
    std::vector<MPLoader::DisplaySettings> applied;
    // The hook keeps a reference to the local vector, so it must be cleared before the test
    // returns, or a later Initialize would write to a dead object.
    MPLoader::SetDisplayHook([&](const MPLoader::DisplaySettings& settings) { applied.push_back(settings); });
    MPLoader::Initialize();
    // The first count serves as the baseline, so adding a record type needs no change here.
    const std::size_t registered = RecordRegistry::Names().size();
    MPLoader::Initialize();
    EXPECT_TRUE(MPLoader::IsRegistered());
    EXPECT_EQ(RecordRegistry::Names().size(), registered);
    // An assertion, because the next lines read applied[1].
    ASSERT_EQ(applied.size(), 2u);
    EXPECT_EQ(applied[1].targetFrameRate, 60);
    EXPECT_FALSE(applied[1].vSync);
    MPLoader::SetDisplayHook(nullptr);
    MPLoader::Initialize();
    EXPECT_EQ(applied.size(), 2u);
}

TEST(RecordRegistry, DecodesPrintsAndReencodesByName) {
    // Each test here starts with Initialize so that it can run alone or in any order; a repeated
    // call adds no names.
    MPLoader::Initialize();
    for (const char* name : {"MajBlock", "MajGame", "Message", "GameOver", "ListData<SeasonModel>", "PayData"}) {
        EXPECT_NE(RecordRegistry::Find(name), nullptr) << name;
    }
    // Lookup is case-sensitive, and an unknown name yields null.
    EXPECT_EQ(RecordRegistry::Find("majblock"), nullptr);

    // A MessagePack map of eight one-letter keys: A1 69 05 is key "i" with value 5, printed as
    // index=5. The text shows only seven values, so the re-encoded bytes also cover the one it
    // leaves out. Hex writes upper case with single spaces, and the fixture must match that.
    const char* block = "88 A1 69 05 A1 64 23 A1 6C 01 A1 6F 01 A1 65 00 A1 73 01 A1 74 03 A1 6D C2";
    const DecodedRecord decoded = RecordRegistry::Find("MajBlock")->decode(Bytes(block));
    EXPECT_EQ(decoded.text, "MajBlock(筒3, index=5, lastOwner=East, owner=East, state=Hand, turn=3, mirror=False)");
    EXPECT_EQ(Hex(decoded.reencoded), block);
    // C0 is MessagePack nil: an absent record is valid input, while the bare integer 05 below is
    // neither map nor nil and throws.
    const DecodedRecord absent = RecordRegistry::Find("MajGame")->decode(Bytes("C0"));
    EXPECT_EQ(absent.text, "null");
    EXPECT_EQ(Hex(absent.reencoded), "C0");
    EXPECT_THROW(RecordRegistry::Find("MajBlock")->decode(Bytes("05")), DecodeError);
}

TEST(RecordRegistry, NamesThePayloadRecordOfEachFrame) {
    MPLoader::Initialize();
    using Type = Message::Type;
    struct Case {
        const char* name;
        Message frame;
        std::optional<std::string_view> record;
    };
    JoinMatchResp joined;
    joined.season = "s1";
    joined.seat = MajTablePosition::South;
    // The message type alone settles most names. For join and leave the payload decides between
    // request and answer, and a join payload that is missing or fits neither falls back to the
    // request.
    const Case cases[] = {
        {"error", MakeMessage("1", Type::ERROR, Error{5, std::nullopt}), "Error"},
        {"ready under its second name", MakeMessage("1", Type::PLAY_READY_REQ, PlayReadyReq{}), "PlayReadyReq"},
        {"first snapshot", MakeMessage("", Type::START_GAME_RESP, GameStateUpdate{}), "GameStateUpdate"},
        {"later snapshot", MakeMessage("", Type::N_STATE_UPDATE, GameStateUpdate{}), "GameStateUpdate"},
        {"game over", MakeMessage("", Type::N_GAME_OVER, GameOver{}), "GameOver"},
        {"no payload record", MakeMessage("", Type::OPEN_GAME_REQ, Empty{}), std::nullopt},
        // The server answers these two requests under the request's own code.
        {"join request", MakeMessage("1", Type::JOIN_MATCH_REQ, JoinMatchReq{std::string("s1"), MatchType::Default, std::nullopt}), "JoinMatchReq"},
        {"join answer", MakeMessage("1", Type::JOIN_MATCH_REQ, joined), "JoinMatchResp"},
        {"leave request", MakeMessage("2", Type::LEAVE_MATCH_REQ, LeaveMatchReq{std::string("s1")}), "LeaveMatchReq"},
        {"leave answer", MakeMessage("2", Type::LEAVE_MATCH_REQ, LeaveMatchResp{}), "LeaveMatchResp"},
        {"join with no payload", Message{std::string("1"), Type::JOIN_MATCH_REQ, std::nullopt}, "JoinMatchReq"},
        {"join with a payload of neither", MakeMessage("1", Type::JOIN_MATCH_REQ, PingReq{3}), "JoinMatchReq"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RecordRegistry::PayloadRecordName(c.frame), c.record) << c.name;
    }
    // Every named payload record can be found.
    for (int code = 0; code <= 2000; ++code) {
        // With no payload, the name rests on the type code, so JoinMatchResp is not reached here.
        // Codes above 2000 need a higher bound.
        const Message frame{std::string("1"), static_cast<Type>(code), std::nullopt};
        if (auto name = RecordRegistry::PayloadRecordName(frame)) {
            EXPECT_NE(RecordRegistry::Find(*name), nullptr) << *name;
        }
    }
}

}  // namespace
}  // namespace scmj::wire
