#pragma once
// The referee's whole state of one hand and its rules; Game is the public face of it.
//
// The hand is a stage machine. Each stage waits for the answers of the seats it offered options
// to; every accepted answer is one turn (Step), and the last answer a stage waits for carries the
// play into the next stage:
//
//   deal -> Exchange   every seat gives three tiles of one suit (skipped when the season has no
//      |              exchange or the dice say none)
//      v
//   Lacking            every seat names its lacking suit
//      |
//      v
//   Act  <----------   the seat on turn discards, makes a kong or declares a self-drawn win
//    |   ^    `-> RobKong  an added kong waits for the seats that may win on its tile
//    v   |
//   Claim              the other seats answer a discard: win, kong, pong or pass
//    |   pong: Act of the claimer; kong: Draw of the claimer
//    v
//   Draw  ----> Act    the next seat still in draws (a konger draws its replacement)
//
// Wins take the winner out; the hand is Over once one seat is left or the wall is empty (after
// the empty-wall checks). While a seat that cannot pay waits for a revive (Charging) nothing else
// is offered; the stage resumes when it revives or is out. Units: GameState.cpp (construction,
// answers, turn handing), GameOffers.cpp, GamePlays.cpp (what answers do), GameSettlement.cpp
// (money) and GameViews.cpp (snapshots, bot view, result).
#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "model/MJSeatState.h"
#include "model/MajBlock.h"
#include "model/MajGame.h"
#include "model/MajOperation.h"
#include "rules/GameRecords.h"
#include "model/hand/HandEvaluator.h"
#include "rules/SeasonRules.h"
#include "model/hand/SeatView.h"
#include "model/hand/detail/HandCounts.h"

namespace scmj::rules::detail {

// A seat as the engine counts it, and the index of its per-seat arrays: 0 East, 1 South, 2 West,
// 3 North.
using SeatIndex = std::size_t;
inline constexpr SeatIndex kSeatCount = 4;

constexpr MajTablePosition Pos(SeatIndex seat) { return static_cast<MajTablePosition>(seat + 1); }
// The seat of a position that is one (East to North).
constexpr SeatIndex SeatOf(MajTablePosition position) { return static_cast<SeatIndex>(position) - 1; }
// The seat `steps` places on in the order of play.
constexpr SeatIndex After(SeatIndex seat, std::size_t steps = 1) { return (seat + steps) % kSeatCount; }

// An option as the engine keeps it: the operation and the tile instances (indices) it concerns.
// A Lacking option for a suit the seat does not hold carries no tile, only the suit.
struct Offer {
    MajOperation op = MajOperation::None;
    int8_t count = 0;
    int8_t lackSet = -1;
    std::array<int16_t, 4> tiles{};
};

enum class Stage { Exchange, Lacking, Draw, Act, Claim, RobKong, Over };

struct MeldRecord {
    int32_t kind = 0;
    bool kong = false;
    bool concealed = false;
    bool fromDiscard = false;
    int8_t count = 0;
    std::array<int16_t, 4> tiles{};
};

// Kong money a seat collected, kept so that it can be handed on (call transfer) or refunded.
struct KongMoney {
    SeatIndex payer = 0;
    int64_t amount = 0;
    bool settled = false;  // transferred or refunded already
};

// The part of a transfer a payer could not cover, owed while it waits for a revive.
struct Debt {
    SeatIndex receiver = 0;
    int64_t amount = 0;
    // The receiver's kong money entry the debt pays into (-1: none), so that what a revived payer
    // pays later is handed on or refunded with the rest of that kong's money.
    int32_t kongMoney = -1;
};

constexpr std::array<int8_t, 27> NoPasses() {
    std::array<int8_t, 27> none{};
    for (int8_t& fan : none) fan = -1;
    return none;
}

struct SeatData {
    MJSeatState::State state = MJSeatState::State::Normal;
    int32_t lackingSet = -1;
    bool visible = false;
    bool charging = false;
    std::vector<int16_t> hand;
    std::vector<MeldRecord> melds;
    std::vector<int16_t> flowers;
    int64_t balance = 0;
    std::vector<Debt> debts;
    std::vector<KongMoney> kongMoney;
    // Kong money of the latest kong, for a call transfer on the discard that follows it.
    int32_t lastKongMoneyFrom = -1;
    std::vector<WaitTile> waits;
    bool waitsValid = false;
    // Wins passed since the seat's last draw, by kind: the capped fan let go, -1 for none. No win
    // on a discard of a passed kind until the next draw, unless it is now worth more.
    std::array<int8_t, 27> passedFan = NoPasses();
    int32_t draws = 0;
    int16_t lastDrawn = -1;
    // Statistics for the result.
    int32_t wins = 0;
    int64_t gain = 0;
    int64_t loss = 0;
    int32_t bestFan = 0;
    std::vector<std::string> bestCombos;
    std::string bestPattern;
    int32_t addedKongs = 0;
    int32_t concealedKongs = 0;
    int32_t discardKongs = 0;
};

class GameState {
public:
    GameState(const SeasonRules& rules, uint64_t seed, MajTablePosition dealer,
              const std::array<int64_t, 4>& balances);

    MajGame Snapshot(MajTablePosition seat, bool masked) const;
    std::vector<MajOption> OptionsFor(SeatIndex seat) const;
    SubmitResult Submit(SeatIndex seat, const MajOption& option, bool showBlock);
    SubmitResult AutoPlay(SeatIndex seat, SeasonRules::Computer computer);
    std::vector<PendingSeat> Pending() const;
    SubmitResult Revive(SeatIndex seat, int64_t amount);
    SubmitResult GiveUp(SeatIndex seat);
    std::vector<FundChange> TakeFundChanges();
    std::optional<GameResult> Result() const;

    void BuildView(SeatIndex seat, SeatView& view) const;
    // Seats between a giver and its receiver in the exchange (0: the dice say no exchange).
    int32_t ExchangeStep() const;

    SeasonRules rules;
    uint64_t seed = 0;
    int32_t turn = 1;
    SeatIndex dealer = 0;
    int32_t dice1 = 1, dice2 = 1;
    std::vector<MajBlock> tiles;  // 108 real tiles by index, then mirror copies
    std::array<int16_t, 108> wallOrder{};
    int32_t drawPos = 0;
    // Tiles by kind that everybody sees (neither in the wall nor concealed in a hand).
    std::array<uint8_t, 27> openCounts{};
    std::array<SeatData, 4> seats;

    Stage stage = Stage::Exchange;
    SeatIndex current = 0;        // seat on turn
    int32_t decisionTurn = 1;     // first turn of the pending decision
    int32_t decisionSeconds = 0;
    std::array<std::vector<Offer>, 4> offers;
    std::array<bool, 4> awaiting{};
    std::array<Offer, 4> answers{};
    bool afterKong = false;        // the seat on turn drew (or draws) a kong's replacement
    bool discardAfterKong = false; // the discard in claim was made right after the discarder's kong
    int16_t claimTile = -1;
    bool anyClaim = false;
    int32_t dealerDiscards = 0;
    int32_t robMeld = 0;           // the pong a robbed kong was being added to
    // Next dealer: the first winner, or the discarder when the first win had several winners.
    std::optional<SeatIndex> firstWinner;
    bool firstWinMultiple = false;

    // What the latest commit carries.
    int32_t timeout = 0;
    std::optional<Trade> trade;
    std::vector<std::string> effects;
    std::vector<FundChange> fundChanges;

private:
    int32_t WallLeft() const { return 108 - drawPos; }
    MajBlock& Block(int16_t tile) { return tiles[static_cast<std::size_t>(tile)]; }
    const MajBlock& Block(int16_t tile) const { return tiles[static_cast<std::size_t>(tile)]; }
    bool Active(SeatIndex seat) const;
    int32_t ActiveCount() const;
    int32_t NextActive(SeatIndex seat) const;
    bool IsGhost(int32_t id) const;
    bool Charging() const;
    HandCounts CountsOf(SeatIndex seat) const;
    void RefreshWaits(SeatIndex seat);
    bool LastFour() const { return WallLeft() < 4; }

    void Move(int16_t tile, int32_t owner, MajState state);
    void LayWinningTile(int16_t tile, int32_t id, int32_t from, SeatIndex winner, MajState fromState,
                        bool firstWinner);
    void Commit();
    void Apply(SeatIndex seat, const Offer& chosen);
    void StartDecision(Stage next, int32_t seconds);
    void OfferAct(SeatIndex seat, bool afterPong);
    void OfferLacking();
    void OfferExchange();
    void AdvanceToDraw(SeatIndex fromSeat);
    void EndOfWall();
    void Finish();
    void ResumeAfterCharging();

    void ResolveExchange();
    void ResolveLacking();
    void ResolveAct(SeatIndex seat, const Offer& offer);
    void ResolveClaim();
    void ResolveRob();
    // The claimed discard and the seat's copies of it become a pong, or a kong with its money and
    // replacement draw.
    void ClaimMeld(SeatIndex seat, SeatIndex discarder, int16_t tile, bool kong);
    void CompleteAddedKong(SeatIndex seat, int16_t tile, int32_t meld);
    // The answers to a discard or an added kong are in: nothing more is offered on that tile.
    void CloseClaims();
    // After a kong: the seat's waits anew and its replacement draw next.
    void DrawReplacement(SeatIndex seat);
    // `payer` pays `winner` for a win on its `tile` (lying as `fromState`: a discard, a kong being
    // added), which goes to the winner's win row (the first winner's the tile itself, later ones a
    // copy); the win's fan, for what the caller adds to it.
    FanResult PayWinOnTile(SeatIndex winner, SeatIndex payer, int16_t tile, MajState fromState, const WinContext& context,
                           bool firstOnTile);
    // The first win of the hand chooses the next dealer.
    void NoteFirstWin(const std::vector<SeatIndex>& winners, SeatIndex payer);
    void OpenClaims(SeatIndex discarder, int16_t tile);

    // The season's switches, and whether a win now is on the wall's last tile.
    WinContext BaseContext() const;
    FanResult WinFan(SeatIndex seat, int32_t kind, const WinContext& context) const;
    // The seat may win on another's tile of `kind`: it waits for it and did not pass it at this worth.
    bool MayWinOn(SeatIndex seat, int32_t kind, const WinContext& context) const;
    void RecordPass(SeatIndex seat, int32_t kind, const WinContext& context);
    int64_t WinValue(const FanResult& fan, bool selfDrawn, bool noExtras) const;
    // Moves what the payer can cover; the rest becomes a debt (settled at the commit).
    int64_t Transfer(SeatIndex payer, SeatIndex receiver, int64_t amount, MajBills& bills, bool scaled,
                     int32_t kongMoney = -1);
    // Debts made by this step: the payers wait for a revive, or, once the game is over, what they
    // owe is written off and they are out.
    void SettleShortfalls();
    // The bills of one event go into the turn's trade; an event that moved nothing is left out
    // unless `evenUnpaid` (a win is reported whatever its payers could pay).
    void AddBills(MajBills bills, bool evenUnpaid = false);
    void RecordWin(SeatIndex seat, const FanResult& fan);
    // Kong money to `seat`: `each` from one payer (a kong on its discard) or from every seat still in.
    void KongPayment(SeatIndex seat, int64_t each, const char* name, std::optional<SeatIndex> onlyPayer);
    void TouchHand(SeatIndex seat);
    std::vector<int32_t> VisibleCounts(SeatIndex seat) const;

    SubmitResult Refuse(std::string reason) const;
    SubmitResult Accept() const;
    // One accepted call: the next turn, whose trade and effects start empty, the change, then the
    // commit that every snapshot of the turn carries.
    template <typename Change>
    SubmitResult Step(Change&& change) {
        ++turn;
        trade.reset();
        effects.clear();
        timeout = 0;
        change();
        Commit();
        return Accept();
    }
};

}  // namespace scmj::rules::detail
