// Writes valid socket frames, HTTP bodies and bare records, one file each, as the seed corpus of
// fuzz_wire: `make_wire_corpus fuzz/corpus/wire`.
#include <filesystem>
#include <fstream>
#include <iostream>

#include "WireSamples.h"
#include "wire/Codec.h"

using namespace scmj;

namespace {

// Set by main before the first Save, which puts each file into it.
std::filesystem::path gDirectory;

// Binary mode keeps the bytes free of newline translation. An existing file of the same name is
// overwritten, so names must differ within a run; the stream closes at the end of the statement.
void Save(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream(gDirectory / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

template <typename T>
void Frame(const std::string& name, Message::Type type, const T& payload) {
    // A static in a template exists once per payload type, so the ids count per type and not over
    // the whole corpus: ping and pong both get "1", while start and state, both a GameStateUpdate,
    // get "1" and "2".
    static int sequence = 0;
    Save("frame-" + name, wire::EncodeFrame(std::to_string(++sequence), type, payload));
}

// The data is encoded twice: first by itself, then as bytes inside an HttpMessage with code 0 and
// "ok". A reader has to decode both layers, as with the payload of a socket frame.
template <typename T>
void Http(const std::string& name, const T& data) {
    Save("http-" + name, wire::Encode(HttpMessage{0, std::string("ok"), wire::Encode(data)}));
}

// The seat is cast to MajTablePosition unchecked; main passes 1 to 4. The last string has thirty
// digits, more than a 64-bit integer can hold, so the corpus includes a number that only fits as
// text.
Player SamplePlayer(int seat) {
    return Player{User{std::string("u") + std::to_string(seat), std::string("玩家"), std::string("a.png"),
                       UserGender::Man},
                  static_cast<MajTablePosition>(seat), std::string("123456789012345678901234567890")};
}

}  // namespace

int main(int argc, char** argv) {
    // Exactly one argument is accepted; otherwise the program ends with 2 before it has created
    // anything.
    if (argc != 2) {
        std::cerr << "usage: make_wire_corpus DIRECTORY\n";
        return 2;
    }
    gDirectory = argv[1];
    // Missing parent folders are created too and an existing folder is no error. This has to come
    // before the first Save, because ofstream does not create folders.
    std::filesystem::create_directories(gDirectory);

    // One update supplies the game id, options and tiles for many of the samples below, so those
    // samples agree with each other.
    const GameStateUpdate update = wire::samples::MidGameUpdate();
    const std::vector<Player> players{SamplePlayer(1), SamplePlayer(2), SamplePlayer(3), SamplePlayer(4)};
    const Season season{std::string("s1"), std::string("sichuan"), std::string("初级场"), 1};

    Frame("ping", Message::Type::PING_REQ, PingReq{5});
    Frame("pong", Message::Type::PING_RESP, PingResp{5});
    Frame("error", Message::Type::ERROR, Error{4001, std::string("座位已满")});
    Frame("join", Message::Type::JOIN_MATCH_REQ, JoinMatchReq{std::string("s1"), MatchType::Default, std::nullopt});
    Frame("leave", Message::Type::LEAVE_MATCH_REQ, LeaveMatchReq{std::string("s1")});
    Frame("ready", Message::Type::PLAY_READY_REQ, PlayReadyReq{std::string("p1")});
    Frame("ready-resp", Message::Type::PLAY_READY_RESP, PlayReadyResp{});
    Frame("start", Message::Type::START_GAME_RESP, wire::samples::MidGameUpdate(1));
    Frame("state", Message::Type::N_STATE_UPDATE, update);
    // The submitted option is the first one offered in the state frame above. The sample needs at
    // least two options, since record-action at the end takes at(1).
    Frame("submit", Message::Type::SUBMIT_OPTION_REQ,
          SubmitOptionReq{update.gameId, update.state->options->at(0), false});
    Frame("submit-resp", Message::Type::SUBMIT_OPTION_RESP, SubmitOptionResp{12, true, std::nullopt});
    CombatRecord review;
    review.gameId = update.gameId;
    review.seat = MajTablePosition::East;
    review.prop = PropType::Bean;
    review.victory = true;
    review.gain = "2000";
    // Copies the first 14 tiles through iterators, with no bounds check, so the sample must hold
    // at least 14.
    review.blocks = std::vector<MajBlock>(update.state->tableData->majBlocks->begin(),
                                          update.state->tableData->majBlocks->begin() + 14);
    review.maxCombos = std::vector<std::string>{"清一色"};
    // All four records are copies of review, so each of them names the East seat.
    Frame("game-over", Message::Type::N_GAME_OVER, GameOver{update.gameId, players, std::vector<CombatRecord>(4, review)});
    Frame("bankrupt", Message::Type::N_BANKRUPT, NBankrupt{update.gameId, MajTablePosition::West, 30});
    // The inner braces build one SeatFundMsg and the outer ones the list that holds it.
    Frame("funds", Message::Type::N_FUND_UPDATE,
          NFundUpdate{update.gameId, 31,
                      std::vector<SeatFundMsg>{{MajTablePosition::West, SeatFundMsg::Action::WaitCharging,
                                                std::string("0")}}});
    Frame("resume", Message::Type::N_MATCH_RESUME,
          NMatchResume{std::string("s1"), update.gameId, players, MajTablePosition::East, MajTablePosition::East,
                       season, std::vector<int32_t>{}});
    Frame("matched", Message::Type::N_MATCH_SUCCESS, NMatchSuccess{std::string("s1"), std::string("p1"), players, season});
    Frame("match-timeout", Message::Type::N_MATCH_TIMEOUT, NMatchTimeout{std::string("s1")});
    Frame("debug-log", Message::Type::N_DEBUG_LOG, NDebugLog{update.gameId, std::string("dealt 108 tiles")});

    Http("token", TokenResp{std::string("token"), std::string("2027-01-01T00:00:00Z")});
    Http("login", NLogin{NLoginProfile{1, std::string("u1"), std::string("阿花"), std::nullopt, UserGender::Woman,
                                       std::string("成都"), true},
                         std::string("token"), std::string("2027")});
    Http("phone-code", PhoneCodeResp{60});
    Http("fcm", FCMResp{FCMStatus::Done, std::nullopt});
    // The first four values repeat those of season above, so both forms describe the same season.
    const SeasonModel model{std::string("s1"), std::string("sichuan"), std::string("初级场"), 1, 300, 0, 1000, 0, 10, 2};
    // The same model twice gives the fuzzer a list with more than one element.
    Http("seasons", SeasonResponse{std::vector<SeasonModel>{model, model}});
    Http("combat-profile", CombatProfile{10, 3, 16, 2, 8});
    // The last value is beyond 32 bits, so msgpack has to write it in its 64-bit form.
    const GamePlayingInfo playing{update.gameId, std::string("s1"), std::string("sichuan"), 1, 1767052800000};
    Http("playing", GamePlayingData{std::vector<GamePlayingInfo>{playing}});
    // The same record as in the list above, this time directly as the data of the response.
    Http("resume-info", playing);
    const RechargeItem item{std::string("gem-6"), 600, 60, 6, 0};
    Http("recharge-list", RechargeListResp{std::vector<RechargeItem>{item, item}});
    Http("order", OrderData{std::string("u1"), std::string("T1"), std::string("alipay"), std::string("O1"), 600, 0});
    // Sent with its members at their defaults, which seeds the sparse form of the record.
    Http("pay", PayData{});
    Http("exchange", ExchangeData{std::string("10"), std::string("20000"), std::string("0")});
    Http("revive", ReviveData{std::vector<ReviveItem>{{std::string("10"), Recharge{std::string("gem-6"), 600, 60, 6, 0},
                                                       Exchange{10, 20000, 2, 1}}}});
    Http("empty", Empty{});
    // The same type as the game-over frame, but with the combat records absent, so the corpus
    // holds both states of that optional field.
    Http("game-round", GameOver{update.gameId, players, std::nullopt});

    // From here on the records are saved without a frame or HttpMessage around them, so the fuzzer
    // can start directly at the inner types.
    Save("record-block", wire::Encode(update.state->tableData->majBlocks->at(5)));
    Save("record-game", wire::Encode(*update.state));
    Save("record-order-req", wire::Encode(OrderReq{std::string("alipay"), std::string("shop"), std::string("gem-6")}));
    Save("record-list-data", wire::Encode(ListData<SeasonModel>{std::vector<SeasonModel>{model}}));
    Save("record-action", wire::Encode(MajAction{MajTablePosition::South, update.state->options->at(1), 40}));
    return 0;
}
