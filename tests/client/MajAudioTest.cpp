/*
 * Checks how announcer cues and seat voices become clip paths, and how the audio enums convert to
 * names and back. The path lookups also write a trace line, so those tests capture the log and
 * compare whole lines. The last test ties the voice names to the tile ids the game model uses.
 */
#include "audio/MajAudio.h"
#include "engine/Log.h"
#include "model/MajExtensions.h"

#include <gtest/gtest.h>

using namespace scmj;

TEST(MajAudio, AnnouncerCuesAreNamedByTheirNumberAndLogged) {
    std::vector<std::string> traces;
    engine::Log::Capture capture([&](spdlog::level::level_enum, const std::string& line) { traces.push_back(line); });
    EXPECT_EQ(MajAudio::GetAssistant(AssistantType::guafeng), "GameAssistant/5");
    EXPECT_EQ(MajAudio::GetAssistant(AssistantType::beijing), "GameAssistant/16");
    EXPECT_EQ(traces, (std::vector<std::string>{"GetAssistant(guafeng) => GameAssistant/5",
                                                "GetAssistant(beijing) => GameAssistant/16"}));
}

TEST(MajAudio, SeatVoicesDependOnTheSpeakersGender) {
    struct Case {
        MJAudioType type;
        UserGender sex;
        const char* path;
    };
    // A path is "Game/", then f for Woman or m otherwise, then the type's name without "g_". None
    // and the out-of-range value 7 both fall to the male voice.
    for (const Case& c : {Case{MJAudioType::g_5w, UserGender::Man, "Game/m-5w"},
                          Case{MJAudioType::g_zimo, UserGender::None, "Game/m-zimo"},
                          Case{MJAudioType::g_zimo, UserGender::Woman, "Game/f-zimo"},
                          Case{MJAudioType::g_1b, static_cast<UserGender>(7), "Game/m-1b"},
                          Case{MJAudioType::g_hongzhong, UserGender::Woman, "Game/f-hongzhong"}}) {
        EXPECT_EQ(MajAudio::GetGameAudio(c.type, c.sex), c.path);
    }
    // The capture starts after the table loop, so its lookups are not among the traces and the
    // exact comparison sees one line.
    std::vector<std::string> traces;
    engine::Log::Capture capture([&](spdlog::level::level_enum, const std::string& line) { traces.push_back(line); });
    MajAudio::GetGameAudio(MJAudioType::g_peng, UserGender::Woman);
    EXPECT_EQ(traces, (std::vector<std::string>{"GetGameAudio(g_peng, Woman) => Game/f-peng"}));
}

TEST(AudioTypes, NamesAndValuesGoBothWays) {
    // Announcer values begin at 1 and voice values at 0; both upper bounds are included.
    for (int32_t value = 1; value <= 16; ++value) {
        auto type = static_cast<AssistantType>(value);
        EXPECT_EQ(ParseAssistantType(ToString(type)), type);
    }
    for (int32_t value = 0; value <= 38; ++value) {
        auto type = static_cast<MJAudioType>(value);
        EXPECT_EQ(ParseMJAudioType(ToString(type)), type);
    }
    EXPECT_EQ(static_cast<int32_t>(*ParseAssistantType("daojishi")), 8);
    EXPECT_EQ(static_cast<int32_t>(*ParseMJAudioType("g_9t")), 26);
    EXPECT_EQ(static_cast<int32_t>(*ParseMJAudioType("g_dong")), 27);
    EXPECT_EQ(ToString(MJAudioType::g_1w), "g_1w");
    // A value without a name prints as its number. Parsing is case-sensitive and needs the "g_"
    // prefix, and gives nullopt otherwise.
    EXPECT_EQ(ToString(static_cast<AssistantType>(99)), "99");
    EXPECT_EQ(ParseAssistantType("GUAFENG"), std::nullopt);
    EXPECT_EQ(ParseMJAudioType("5w"), std::nullopt);
}

TEST(AudioTypes, EverySuitTileHasAVoiceNamedAfterItsAudioStem) {
    for (int32_t set = 0; set < 3; ++set) {
        for (int32_t number = 1; number <= 9; ++number) {
            // Ids step by 16 from suit to suit, so set 2, number 9 is 2 * 16 + 9 = 41.
            int32_t id = set * 16 + number;
            EXPECT_TRUE(ParseMJAudioType("g_" + MajExtensions::ToAudioName(id))) << id;
        }
    }
}
