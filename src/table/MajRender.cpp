#include "table/MajRender.h"

#include "audio/AssistantType.h"
#include "audio/MJAudioType.h"
#include "audio/MajAudio.h"
#include "audio/SourceManager.h"
#include "engine/Animator.h"
#include "engine/Async.h"
#include "engine/Log.h"
#include "engine/NextFrame.h"
#include "engine/Node.h"
#include "engine/Screen.h"
#include "engine/WhenAll.h"
#include "hud/HudController.h"
#include "hud/UIRender.h"
#include "model/MajExtensions.h"
#include "model/SnapshotDifference.h"
#include "session/MajService.h"
#include "table/ESWNRender.h"
#include "hands/RenderHandsScript.h"
#include "table/MajRenderExtensions.h"
#include "table/RenderDiscardScript.h"
#include "table/TilePool.h"
#include "table/TimerScript.h"
#include "util/FrameRate.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <unordered_set>
#include <utility>

namespace scmj {

namespace {

constexpr std::array<MajTablePosition, 4> Seats = {MajTablePosition::East, MajTablePosition::South,
                                                    MajTablePosition::West, MajTablePosition::North};

MajService& Service() {
    if (MajService::Instance == nullptr) throw std::logic_error("MajRender: no game service");
    return *MajService::Instance;
}

// "['MajBlock(...)', 'MajBlock(...)']", the differences in the render queue's log lines.
std::string Quoted(const std::vector<MajBlock>& blocks) {
    std::string text = "[";
    for (size_t i = 0; i < blocks.size(); ++i) {
        if (i > 0) text += ", ";
        text += "'" + blocks[i].ToString() + "'";
    }
    return text + "]";
}

std::vector<MajBlock> Difference(const MajGame& game, const std::optional<MajGame>& old) {
    static const std::vector<MajBlock> none;
    const auto& now = game.tableData && game.tableData->majBlocks ? *game.tableData->majBlocks : none;
    const auto& before = old && old->tableData && old->tableData->majBlocks ? *old->tableData->majBlocks : none;
    return SnapshotDifference(before, now);
}

const std::vector<MajBlock>& BlocksOf(const MajGame& game) {
    static const std::vector<MajBlock> none;
    return game.tableData && game.tableData->majBlocks ? *game.tableData->majBlocks : none;
}

template <typename Keep>
std::vector<MajBlock> Where(const std::vector<MajBlock>& blocks, Keep&& keep) {
    std::vector<MajBlock> kept;
    for (const auto& block : blocks)
        if (keep(block)) kept.push_back(block);
    return kept;
}

UserGender GenderOf(MajTablePosition seat) {
    const auto player = Service().GetPlayer(seat);
    return player && player->user ? player->user->gender : UserGender{};
}

}  // namespace

// The part of an anchor that the scene lacks: every call fails, naming the anchor.
struct MajRender::Absent : IMajRenderPart, IMajRenderPartX {
    explicit Absent(std::string anchor) : anchor(std::move(anchor)) {}
    std::string anchor;
    std::string PartName() const override { return "Absent(" + anchor + ")"; }
    [[noreturn]] void Fail() const { throw std::logic_error("MajRender: the anchor " + anchor + " has no render part"); }
    void Reset() override { Fail(); }
    void Clear() override { Fail(); }
    void Set(const std::vector<MajBlock>&) override { Fail(); }
    void Initial(const std::vector<MajBlock>&) override { Fail(); }
    void Add(const MajBlock&) override { Fail(); }
    void Adds(const std::vector<MajBlock>&) override { Fail(); }
    void Remove(const MajBlock&) override { Fail(); }
    void Removes(const std::vector<MajBlock>&) override { Fail(); }
    engine::Task<void> ShowBlockAsync(bool) override { return Failed(); }
    engine::Task<void> InitialAsync(std::vector<MajBlock>) override { return Failed(); }
    engine::Task<void> AddAsync(MajBlock) override { return Failed(); }
    engine::Task<void> AddsAsync(std::vector<MajBlock>) override { return Failed(); }
    engine::Task<void> RemoveAsync(MajBlock) override { return Failed(); }
    engine::Task<void> RemovesAsync(std::vector<MajBlock>) override { return Failed(); }
    engine::Task<void> Failed() const {
        Fail();
        co_return;
    }
};

MajRender::MajRender() { engine::Screen::SetSleepTimeout(engine::SleepTimeout::NeverSleep); }

MajRender::~MajRender() = default;

void MajRender::OnDestroy() {
    engine::Screen::SetSleepTimeout(engine::SleepTimeout::SystemSetting);
}

template <typename MakeTask>
void MajRender::Started(MakeTask&& make) {
    engine::Scope::Use use(Lifetime());
    engine::Spawn(make());
}

template <typename MakeTask>
void MajRender::StartedDrawing(MakeTask&& make) {
    engine::Scope::Use use(Lifetime());
    engine::Spawn([](engine::ActivityCount::Guard, engine::Task<void> drawing) -> engine::Task<void> {
        co_await drawing;
    }(_queue.HoldDrawing(), make()));
}

void MajRender::Start() {
    engine::Log::Trace("MajRenderScript Start!");
    if (uIRenderParent) uIRender = uIRenderParent->GetComponent<UIRender>();
    engine::Node& root = GetNode().Root();
    auto anchor = [&](const std::string& name) { return root.FindDescendant(name); };
    auto partOf = [&]<typename Part>(const std::string& name, Part*) -> Part* {
        if (engine::Node* node = anchor(name)) {
            for (size_t i = 0; i < node->ComponentCount(); ++i)
                if (auto* part = dynamic_cast<Part*>(&node->ComponentAt(i))) return part;
        }
        _absent.push_back(std::make_unique<Absent>(name));
        return _absent.back().get();
    };
    auto setX = [&](const std::string& stem) {
        std::vector<IMajRenderPartX*> members;
        for (int k = 1; k <= 4; ++k) members.push_back(partOf(AnchorName(stem, k), static_cast<IMajRenderPartX*>(nullptr)));
        return std::make_unique<RenderSetX<IMajRenderPartX>>(std::move(members), MajTablePosition::Center);
    };
    auto set = [&](const std::string& stem) {
        std::vector<IMajRenderPart*> members;
        for (int k = 1; k <= 4; ++k) members.push_back(partOf(AnchorName(stem, k), static_cast<IMajRenderPart*>(nullptr)));
        return std::make_unique<RenderSet<IMajRenderPart>>(std::move(members), MajTablePosition::Center);
    };
    majRenderPlayerHand = partOf("MajHandPoint0", static_cast<IMajRenderPartX*>(nullptr));
    _wallSet = set("MajInitialPoint");
    _handSet = setX("MajHandPoint");
    majRenderDiscards = setX("MajDiscardPoint");
    majRenderWins = setX("MajWinPoint");
    majRenderOperations = setX("MajPongPoint");
    majRenderFlowerKongs = set("MajPongFlowerPoint");
    majRenderWalls = _wallSet.get();
    majRenderHands = _handSet.get();

    for (int k = 1; k <= 4; ++k)
        if (engine::Node* node = anchor(AnchorName("MajDiscardPoint", k)))
            if (auto* pool = node->GetComponent<RenderDiscardScript>()) {
                pool->onAdded = [this](engine::Node& tile) { RenderDiscardAdded(tile); };
                pool->onRemoved = [this] { RenderDiscardRemoved(); };
            }

    // The handlers are bound to this renderer's lifetime: they go with it.
    MajService& service = Service();
    engine::Scope& life = Lifetime();
    service.onGameStart.Add(life, [this](const MajGame& game) { OnGameStart(game); });
    service.onGameUpdate.Add(life, [this](const std::optional<MajGame>& old, const MajGame& game) { RenderGame(old, game); });
    service.onGameEnd.Add(life, [this](const GameOver& data) { RenderGameOver(data); });
    service.onGameFoundUpdate.Add(life, [this](const NFundUpdate& data) {
        if (uIRender) uIRender->OnGameFundState(data);
    });
    service.onBankrupt.Add(life, [this](const NBankrupt& data) {
        if (!uIRender) return;
        UIRender* presenter = uIRender;
        Started([presenter, data] { return presenter->OnBankrupt(data); });
    });
    service.onPlayerUpdate.Add(life, [this](const std::vector<Player>& players) {
        if (uIRender) uIRender->OnPlayresUpdate(players);
    });
    // The presenter's bankruptcy announcement waits for the table's drawings.
    if (uIRender) uIRender->tableIdle = _queue.IdleWaiter();
    Started([this] { return DrawQueued(); });
    Started([&service] { return service.Ready(); });
}

TimerScript* MajRender::Timer() const {
    return uIRender && uIRender->hudController ? uIRender->hudController->ts : nullptr;
}

IMajRenderPartX& MajRender::HandOf(MajTablePosition seat) {
    if (seat == Service().playerPosition()) return *majRenderPlayerHand;
    return *majRenderHands->Of(seat);
}

void MajRender::PlayEffect(const std::string& clip) {
    if (sourceManager) sourceManager->PlayEffect(clip);
}

void MajRender::PlayVoice(const std::string& voice, MajTablePosition seat) {
    const auto type = ParseMJAudioType(voice);
    if (!type) {
        engine::Log::Warning("MajRender: no voice {}", voice);
        return;
    }
    PlayEffect(MajAudio::GetGameAudio(*type, GenderOf(seat)));
}

void MajRender::StopMusic(const std::string& clip) {
    if (sourceManager && sourceManager->musicM) sourceManager->StopMusic(clip);
}

void MajRender::PlayMusic(const std::string& clip) {
    if (sourceManager && sourceManager->musicM) sourceManager->PlayMusic(clip, true);
}

// ---------------------------------------------------------------- the render queue

void MajRender::RenderGame(const std::optional<MajGame>& old, const MajGame& game) {
    if (engine::Log::Tracing()) engine::Log::Trace("RenderGame: turn={0}, differences={1}", game.turn, Quoted(Difference(game, old)));
    if (_queue.IsRunning() || _queue.Waiting() > 0) engine::Log::Trace("RenderGame waiting {0}", game.turn);
    if (_queue.PushSnapshot(old.has_value(), game)) return;
    engine::Log::Error("{}", RenderQueue::QueueFullLine);
    _droppedSnapshots = true;
    Service().GameRenderRestart();
}

engine::Task<void> MajRender::DrawQueued() {
    for (;;) {
        co_await _queue.Arrival();
        RenderQueue::Running running = _queue.Take();
        RenderQueue::Job& job = running.job();
        bool drawn = true;
        bool failed = false;
        try {
            switch (job.kind) {
            case RenderQueue::Kind::Start: failed = !co_await RenderInitial(job.game); break;
            case RenderQueue::Kind::Redraw: co_await RenderAfresh(job.game); break;
            case RenderQueue::Kind::Step:
                if (_queue.Drawn()) {
                    if (job.snapshots > 1) engine::Log::Trace("RenderGame catching up {0} snapshots to {1}", job.snapshots, job.game.turn);
                    drawn = co_await RenderStep(_queue.Drawn(), job.game);
                } else {
                    // The table does not know what it shows (a start that failed): laid afresh.
                    co_await RenderAfresh(job.game);
                }
                break;
            }
        } catch (const std::exception& error) {
            engine::Log::Error("RenderGame Unhandled Exception: {0}", error.what());
            failed = true;
            _droppedSnapshots = true;
            if (MajService::Instance) MajService::Instance->GameRenderRestart();
        }
        _queue.Finish(drawn, failed);
        engine::Log::Trace("RenderGame end turn => {0}", job.game.turn);
    }
}

engine::Task<void> MajRender::RenderAfresh(const MajGame& game) {
    // A game taken over has no snapshot before; one the table itself dropped is a fault.
    if (!std::exchange(_droppedSnapshots, false)) ++forcedRedraws;
    static const std::optional<MajGame> none;
    if (uIRender) uIRender->OnGameUpdate(game, none);
    co_await RenderAll(game);
    ShowTurnEnd(game, none);
}

const char* MajRender::CannotFollow(const MajGame& from, const MajGame& game) {
    if (game.turn < from.turn) return "a turn before the one drawn";
    if (game.playerPosition != from.playerPosition) return "another seat";
    if (game.turn != from.turn + 1) return nullptr;
    // One step: every tile that moved comes from where the table has it.
    const auto& before = BlocksOf(from);
    for (const MajBlock& block : BlocksOf(game)) {
        if (block.mirror) continue;
        const MajBlock* was = nullptr;
        if (block.index >= 0 && static_cast<size_t>(block.index) < before.size() && before[block.index].index == block.index &&
            !before[block.index].mirror)
            was = &before[block.index];
        else
            for (const MajBlock& candidate : before)
                if (candidate.index == block.index && !candidate.mirror) was = &candidate;
        if (!was || (was->owner == block.owner && was->state == block.state)) continue;
        // A tile held for robbing a kong stays in the hand on the table.
        const MajState origin = was->state == MajState::MayKongHu ? MajState::Hand : was->state;
        const MajState told = block.lastState == MajState::MayKongHu ? MajState::Hand : block.lastState;
        if (was->owner != block.lastOwner || origin != told) return "a tile from where the table does not have it";
    }
    return nullptr;
}

void MajRender::ShowTurnEnd(const MajGame& game, const std::optional<MajGame>& old) {
    engine::Log::Trace("RenderGame OnGameUpdateAfter");
    if (uIRender) uIRender->OnGameUpdateAfter(game, old);
    if (game.timeout != 0) {
        if (TimerScript* ts = Timer()) {
            ts->time(game.timeout);
            ts->playAudio = game.onTurn == game.playerPosition && game.options && !game.options->empty();
            ts->turn = game.turn;
        }
    }
}

engine::Task<bool> MajRender::RenderStep(const std::optional<MajGame>& old, const MajGame& game) {
    const MajGame& from = *old;
    if (game.turn == from.turn) {
        engine::Log::Trace("RenderGame Turn is not changed: {0}", game.turn);
        co_return false;
    }
    engine::Log::Trace("RenderGame start turn => {0}", game.turn);
    if (uIRender) uIRender->OnGameUpdate(game, old);
    if (const char* why = CannotFollow(from, game)) {
        engine::Log::Trace("RenderGame OutOfSync: {0} ({1})", game.turn, why);
        ++forcedRedraws;
        co_await RenderAll(game);
        ShowTurnEnd(game, old);
        co_return true;
    }
    if (majRenderESWN) majRenderESWN->OnTurn(game.onTurn);
    if (TimerScript* ts = Timer()) ts->Turn(game.onTurn);
    static const std::vector<MJSeatState> noSeats;
    const auto& seatsBefore = from.tableData && from.tableData->seats ? *from.tableData->seats : noSeats;
    const auto& seatsNow = game.tableData && game.tableData->seats ? *game.tableData->seats : noSeats;
    if (game.turn > from.turn + 1) {
        // Several turns at once (snapshots merged while a drawing ran, or turns the server did
        // not send): the rows that changed are laid again from the newest snapshot.
        engine::Log::Trace("RenderGame catch up: {0} => {1}", from.turn, game.turn);
        if (!CatchUp(from, game)) {
            engine::Log::Trace("RenderGame OutOfSync: {0} (a tile back in the wall)", game.turn);
            ++forcedRedraws;
            co_await RenderAll(game);
        } else {
            co_await RenderSeatsUpdate(seatsBefore, seatsNow);
            co_await engine::NextFrame();
        }
    } else {
        std::vector<MajBlock> differences = Difference(game, old);
        std::vector<MajBlock> remaining = MaybeRenderShowBlock(std::move(differences));
        engine::Log::Trace("RenderGame: RenderSeatsUpdate");
        co_await RenderSeatsUpdate(seatsBefore, seatsNow);
        engine::Log::Trace("RenderGame: differences after MaybeRenderShowBlock={0}", remaining.size());
        co_await MaybeRenderOps(std::move(remaining), game);
    }
    ShowTurnEnd(game, old);
    engine::Log::Trace("RenderGame: End");
    co_return true;
}

std::vector<MajBlock> MajRender::MaybeRenderShowBlock(std::vector<MajBlock> differences) {
    if (differences.empty()) return differences;
    const auto shown = Where(differences, [](const MajBlock& block) {
        return block.state == MajState::Hand && block.lastOwner == block.owner;
    });
    if (shown.empty()) return differences;
    engine::Log::Trace("Render: ShowingBlocks: {0}", shown.size());
    const MajTablePosition local = Service().playerPosition();
    for (MajTablePosition seat : Seats) {
        if (seat == local) continue;
        const auto ofSeat = Where(shown, [seat](const MajBlock& block) { return block.owner == seat; });
        if (ofSeat.empty()) continue;
        majRenderHands->Of(seat)->Set(ofSeat);
    }
    std::unordered_set<MajBlock> gone(shown.begin(), shown.end());
    std::vector<MajBlock> remaining = Where(differences, [&](const MajBlock& block) { return !gone.count(block); });
    if (engine::Log::Tracing()) engine::Log::Trace("Render: new differences={}", Quoted(remaining));
    return remaining;
}

engine::Task<void> MajRender::RenderSeatsUpdate(std::vector<MJSeatState>, std::vector<MJSeatState> nnw) {
    const MajTablePosition local = Service().playerPosition();
    for (const MJSeatState& seat : nnw) {
        if (seat.seat == local) continue;
        IMajRenderPartX* hand = majRenderHands->Of(seat.seat);
        if (auto* showing = dynamic_cast<RenderHandsScript*>(hand); showing && showing->isBlockShowed() == seat.blockVisible)
            continue;
        co_await hand->ShowBlockAsync(seat.blockVisible);
        PlayEffect(MajAudio::GetAssistant(AssistantType::mingpai));
        PlayVoice("g_mingpai", seat.seat);
        StopMusic(MajAudio::GetAssistant(AssistantType::beijing));
        PlayMusic(MajAudio::GetAssistant(AssistantType::mingpai_beijing));
    }
    const auto own = std::find_if(nnw.begin(), nnw.end(), [local](const MJSeatState& seat) { return seat.seat == local; });
    co_await majRenderPlayerHand->ShowBlockAsync(own != nnw.end() && own->blockVisible);
}

engine::Task<MajState> MajRender::MaybeRenderOps(std::vector<MajBlock> differences, const MajGame& game) {
    const auto wins = Where(differences, [](const MajBlock& block) { return block.state == MajState::Win; });
    if (!wins.empty()) {
        co_await RenderWin(wins);
        co_return MajState::Win;
    }
    // The exchange of three: tiles passed from hand to hand, all in one step.
    if (!differences.empty() && std::all_of(differences.begin(), differences.end(), [](const MajBlock& block) {
            return block.state == MajState::Hand && block.lastState == MajState::Hand &&
                   block.lastOwner != MajTablePosition::Center && block.lastOwner != block.owner;
        })) {
        co_await RenderExchange(std::move(differences), game);
        co_return MajState::Hand;
    }
    switch (differences.size()) {
    case 0: co_return MajState::Init;
    case 1: {
        const MajBlock block = differences.front();
        switch (block.state) {
        case MajState::Discard: co_await RenderDiscard(block); co_return MajState::Discard;
        case MajState::Hand: co_await RenderTake(block); co_return MajState::Hand;
        case MajState::Kong: co_await RenderFlowerKong(block); co_return MajState::Kong;
        case MajState::MayKongHu: co_return MajState::MayKongHu;
        default: co_await RenderAll(game); co_return MajState::Init;
        }
    }
    case 3: co_await RenderChowPongKong(std::move(differences)); co_return MajState::Pong;
    case 4: co_await RenderChowPongKong(std::move(differences)); co_return MajState::Kong;
    default: co_await RenderAll(game); co_return MajState::Init;
    }
}

engine::Task<void> MajRender::RenderExchange(std::vector<MajBlock> blocks, MajGame game) {
    if (engine::Log::Tracing()) engine::Log::Trace("RenderExchange {}", MajRenderExtensions::ToMajString(blocks));
    // Every hand concerned is laid again at once with what it holds now. Passing the tiles one by
    // one through the hands' own animations takes seconds, while the computer players answer the
    // next question (the lacking suit) within a fraction of one: their snapshots would overrun
    // the render queue.
    std::vector<MajTablePosition> seats;
    for (const MajBlock& block : blocks)
        for (MajTablePosition seat : {block.lastOwner, block.owner})
            if (std::find(seats.begin(), seats.end(), seat) == seats.end()) seats.push_back(seat);
    const auto& now = BlocksOf(game);
    for (MajTablePosition seat : seats)
        HandOf(seat).Set(Where(now, [seat](const MajBlock& block) { return block.owner == seat && block.state == MajState::Hand; }));
    co_await engine::NextFrame();
}

engine::Task<void> MajRender::RenderTake(MajBlock block) {
    co_await MajRenderExtensions::RemoveFromLastRenderPart(block, *this);
    co_await HandOf(block.owner).AddAsync(block);
}

engine::Task<void> MajRender::RenderDiscard(MajBlock block) {
    engine::Log::Trace("RenderDiscard start");
    PlayVoice("g_" + MajExtensions::ToAudioName(block.id), block.owner);
    StartedDrawing([this, block] { return MajRenderExtensions::RemoveFromLastRenderPart(block, *this); });
    co_await majRenderDiscards->Of(block.owner)->AddAsync(block);
    engine::Log::Trace("RenderDiscard done");
}

engine::Task<void> MajRender::RenderChowPongKong(std::vector<MajBlock> bs) {
    if (engine::Log::Tracing()) engine::Log::Trace("RenderPong start {}", MajRenderExtensions::ToMajString(bs));
    std::vector<MajBlock> hand;
    std::optional<MajBlock> discard;
    std::vector<MajBlock> pong;
    for (const MajBlock& block : bs) {
        if (block.lastState == MajState::Hand) hand.push_back(block);
        else if (block.lastState == MajState::Discard && !discard) discard = block;
        else if (block.lastState == MajState::Pong) pong.push_back(block);
    }
    if (discard) co_await majRenderDiscards->Of(discard->lastOwner)->RemoveAsync(*discard);
    if (!pong.empty()) {
        IMajRenderPartX* row = majRenderOperations->Of(pong.front().owner);
        StartedDrawing([row, pong] { return row->RemovesAsync(pong); });
    }
    if (!hand.empty()) {
        const MajBlock& first = hand.front();
        if (first.owner != Service().playerPosition()) {
            co_await majRenderHands->Of(first.lastOwner)->RemovesAsync(hand);
            co_await majRenderHands->Of(first.owner)->RemovesAsync(hand);
        } else if (hand.size() == 1) {
            co_await majRenderPlayerHand->RemoveAsync(first);
        } else {
            auto fromHand = majRenderPlayerHand->RemovesAsync(hand);
            auto fromRow = majRenderOperations->Of(first.owner)->RemovesAsync(hand);
            co_await engine::WhenAll(std::move(fromHand), std::move(fromRow));
        }
    }
    const MajBlock& lead = bs.front();
    bool kong = false;
    if (lead.state == MajState::Pong) {
        if (uIRender) {
            UIRender* presenter = uIRender;
            StartedDrawing([presenter, owner = lead.owner] { return presenter->OnPong(owner); });
        }
    } else if (lead.state == MajState::Kong) {
        kong = true;
        const bool concealed = bs.size() == 4 && std::all_of(bs.begin(), bs.end(), [](const MajBlock& block) {
                                   return block.lastState == MajState::Hand;
                               });
        PlayEffect(MajAudio::GetAssistant(concealed ? AssistantType::xiayu : AssistantType::guafeng));
        PlayVoice("g_gang", lead.owner);
        if (uIRender) {
            UIRender* presenter = uIRender;
            StartedDrawing([presenter, owner = lead.owner] { return presenter->OnKong(owner); });
        }
        StartedDrawing([this, concealed, owner = lead.owner] { return UIRenderEffectRain(concealed, owner); });
    }
    auto add = majRenderOperations->Of(lead.owner)->AddsAsync(bs);
    auto wait = Utils::Async::Delay(kong ? KongWait : MeldWait);
    co_await engine::WhenAll(std::move(add), std::move(wait));
    if (engine::Log::Tracing()) engine::Log::Trace("RenderPong end {}", MajRenderExtensions::ToMajString(bs));
}

engine::Task<void> MajRender::RenderFlowerKong(MajBlock item) {
    if (engine::Log::Tracing()) engine::Log::Trace("RenderFlowerKong: {0}", item.ToString());
    PlayVoice("g_gang", item.owner);
    co_await HandOf(item.owner).RemoveAsync(item);
    StartedDrawing([this, owner = item.owner] { return UIRenderEffectRain(true, owner); });
    co_await Utils::Async::Delay(FlowerKongWait);
    majRenderFlowerKongs->Of(item.owner)->Add(item);
}

engine::Task<void> MajRender::UIRenderEffectRain(bool isAnGang, MajTablePosition pos) {
    if (!uIRender) co_return;
    if (isAnGang)
        co_await uIRender->EffectRain();
    else
        co_await uIRender->EffectWind(pos);
}

engine::Task<void> MajRender::RenderWin(std::vector<MajBlock> blocks) {
    if (engine::Log::Tracing()) engine::Log::Trace("RenderWin {}", MajRenderExtensions::ToMajString(blocks));
    const auto won = std::find_if(blocks.begin(), blocks.end(), [](const MajBlock& block) { return !block.mirror; });
    if (won != blocks.end()) {
        const MajBlock tile = *won;
        const MajTablePosition local = Service().playerPosition();
        if (tile.owner == local && tile.lastOwner == local) {
            co_await majRenderPlayerHand->RemoveAsync(tile);
            PlayVoice("g_zimo", tile.owner);
        } else {
            // The tile comes from a hand (a kong robbed: the local player's own hand part when
            // the kong was the player's) or from a discard pool.
            co_await HandOf(tile.lastOwner).RemoveAsync(tile);
            co_await majRenderDiscards->Of(tile.lastOwner)->RemoveAsync(tile);
            PlayVoice(tile.lastOwner == tile.owner ? "g_zimo" : "g_hu", tile.owner);
        }
    }
    if (engine::Log::Tracing()) engine::Log::Trace("RenderWin AddAsync {}", MajRenderExtensions::ToMajString(blocks));
    UIRenderOnWin(blocks);
    std::vector<engine::Task<void>> adds;
    for (const MajBlock& block : blocks) adds.push_back(majRenderWins->Of(block.owner)->AddAsync(block));
    co_await engine::WhenAll(std::move(adds));
}

void MajRender::UIRenderOnWin(std::vector<MajBlock> blocks) {
    StartedDrawing([this, blocks = std::move(blocks)]() -> engine::Task<void> {
        return [](UIRender* presenter, std::vector<MajBlock> blocks) -> engine::Task<void> {
            FrameRate::RunningAnimation counted;
            try {
                std::vector<engine::Task<void>> effects;
                if (presenter)
                    for (const MajBlock& block : blocks) effects.push_back(presenter->OnWin(block.owner));
                co_await engine::WhenAll(std::move(effects));
            } catch (const std::exception&) {
                engine::Log::Error("UIRenderOnWin error");
            }
        }(uIRender, blocks);
    });
}

MajRender::Row MajRender::RowOf(const MajBlock& block) const {
    if (block.owner == MajTablePosition::Center) return Row::Wall;
    switch (block.state) {
    case MajState::Hand: return Row::Hand;
    case MajState::Discard: return Row::Discard;
    case MajState::Chow:
    case MajState::Pong: return Row::Meld;
    case MajState::Kong: return Service().isGhost(block) ? Row::FlowerKong : Row::Meld;
    case MajState::Win: return Row::Win;
    default: return Row::None;
    }
}

void MajRender::LayRows(const MajGame& game, const RowSet& rows) {
    const auto& blocks = BlocksOf(game);
    auto tilesOf = [&](MajTablePosition seat, Row row) {
        return Where(blocks, [&](const MajBlock& block) { return block.owner == seat && RowOf(block) == row; });
    };
    auto laid = [&](Row row, MajTablePosition seat) { return rows[static_cast<size_t>(row)][static_cast<size_t>(seat)]; };
    for (MajTablePosition seat : Seats)
        if (laid(Row::Win, seat)) majRenderWins->Of(seat)->Set(tilesOf(seat, Row::Win));
    for (MajTablePosition seat : Seats)
        if (laid(Row::Discard, seat)) majRenderDiscards->Of(seat)->Set(tilesOf(seat, Row::Discard));
    for (MajTablePosition seat : Seats)
        if (laid(Row::Hand, seat)) (seat == game.playerPosition ? majRenderPlayerHand : majRenderHands->Of(seat))->Set(tilesOf(seat, Row::Hand));
    for (MajTablePosition seat : Seats)
        if (laid(Row::Meld, seat)) majRenderOperations->Of(seat)->Set(tilesOf(seat, Row::Meld));
    for (MajTablePosition seat : Seats)
        if (laid(Row::FlowerKong, seat)) majRenderFlowerKongs->Of(seat)->Set(tilesOf(seat, Row::FlowerKong));
}

bool MajRender::CatchUp(const MajGame& from, const MajGame& game) {
    RowSet rows{};
    auto mark = [&](Row row, MajTablePosition seat) {
        if (seat != MajTablePosition::Center) rows[static_cast<size_t>(row)][static_cast<size_t>(seat)] = true;
    };
    const auto& before = BlocksOf(from);
    const auto& now = BlocksOf(game);
    auto find = [](const std::vector<MajBlock>& blocks, const MajBlock& like) -> const MajBlock* {
        const auto at = static_cast<size_t>(like.index);
        if (like.index >= 0 && at < blocks.size() && blocks[at].index == like.index && blocks[at].mirror == like.mirror)
            return &blocks[at];
        for (const MajBlock& block : blocks)
            if (block.index == like.index && block.mirror == like.mirror) return &block;
        return nullptr;
    };
    std::vector<MajBlock> leftWall;
    for (const MajBlock& block : now) {
        const MajBlock* was = find(before, block);
        if (was && *was == block) continue;
        const Row row = RowOf(block);
        if (was) {
            const Row then = RowOf(*was);
            // Tiles never go back into the wall: only a redraw can lay it again.
            if (row == Row::Wall && then != Row::Wall) return false;
            if (then == Row::Wall && row != Row::Wall) leftWall.push_back(block);
            mark(then, was->owner);
            // A tile held for robbing a kong stayed in its hand on the table.
            if (was->state == MajState::MayKongHu) mark(Row::Hand, was->owner);
        }
        mark(row, block.owner);
    }
    for (const MajBlock& block : before)
        if (!find(now, block)) mark(RowOf(block), block.owner);
    for (const MajBlock& block : leftWall)
        for (MajTablePosition seat : Seats) majRenderWalls->Of(seat)->Remove(block);
    LayRows(game, rows);
    return true;
}

engine::Task<void> MajRender::RenderAll(const MajGame& game) {
    engine::Log::Error("RenderAll{}", std::string(80, '!'));
    ++fullRedraws;
    // Every part lays its new tiles in the same frame as it drops its old ones, and dropped
    // models go only at the end of the frame: no frame shows an empty table.
    majRenderPlayerHand->Clear();
    majRenderWalls->Clear();
    majRenderWins->Clear();
    majRenderHands->Clear();
    majRenderOperations->Clear();
    majRenderFlowerKongs->Reset();
    majRenderDiscards->Clear();
    if (majRenderESWN) {
        majRenderESWN->GameStart(Service().VPlayerPosition(), game.playerPosition);
        majRenderESWN->OnTurn(game.onTurn);
    }
    const auto& blocks = BlocksOf(game);
    RenderSetWalls(blocks, false);
    for (const MajBlock& block : blocks) {
        if (block.owner == MajTablePosition::Center) continue;
        for (MajTablePosition seat : Seats) majRenderWalls->Of(seat)->Remove(block);
    }
    RowSet every{};
    for (auto& row : every) row.fill(true);
    LayRows(game, every);
    co_await engine::NextFrame();
}

void MajRender::RenderSetWalls(const std::vector<MajBlock>& BlockData, bool isInitail) {
    std::vector<MajBlock> tiles = Where(BlockData, [](const MajBlock& block) { return !block.mirror; });
    std::sort(tiles.begin(), tiles.end(), [](const MajBlock& a, const MajBlock& b) { return a.index < b.index; });
    size_t run = tiles.size() / 4;
    if (run % 2 == 1) ++run;
    if (run == 0) return;
    const MajTablePosition order[] = {MajTablePosition::East, MajTablePosition::North, MajTablePosition::West,
                                      MajTablePosition::South};
    size_t number = 0;
    for (size_t start = 0; start < tiles.size(); start += run, ++number) {
        const size_t end = std::min(tiles.size(), start + run);
        std::vector<MajBlock> part(tiles.begin() + static_cast<std::ptrdiff_t>(start),
                                   tiles.begin() + static_cast<std::ptrdiff_t>(end));
        IMajRenderPart* wall = majRenderWalls->Of(order[std::min<size_t>(number, 3)]);
        if (isInitail)
            wall->Initial(part);
        else
            wall->Set(part);
    }
}

void MajRender::RenderGameOver(GameOver data) {
    Started([this, data = std::move(data)]() -> engine::Task<void> {
        return [](MajRender* self, GameOver data) -> engine::Task<void> {
            // After the last drawing and every effect it started.
            co_await self->_queue.Idle();
            self->StopMusic(MajAudio::GetAssistant(AssistantType::mingpai_beijing));
            self->PlayMusic(MajAudio::GetAssistant(AssistantType::beijing));
            if (self->uIRender) self->uIRender->OnGameOver(data);
            if (TimerScript* ts = self->Timer()) ts->clean();
        }(this, data);
    });
}

void MajRender::RenderDiscardAdded(engine::Node& node) {
    engine::Log::Trace("RenderDiscardAdded {}", node.Name());
    if (!TargetFlag) return;
    // The flag stands over the latest discard until another lands or this one is claimed.
    const float above = TilePool::Instance ? TilePool::Instance->TemplateSize().y : 0.0f;
    TargetFlag->SetPosition(node.Position() + glm::vec3(0, above * 0.5f + TargetFlag->LocalScale().y * 0.5f + FlagGap, 0));
    TargetFlag->SetActive(true);
}

void MajRender::RenderDiscardRemoved() {
    engine::Log::Trace("RenderDiscardRemoved");
    if (TargetFlag) TargetFlag->SetActive(false);
}

// ---------------------------------------------------------------- the game start

void MajRender::OnGameStart(const MajGame& game) {
    if (engine::Log::Tracing()) engine::Log::Trace("{}onGameStart: {}", std::string(33, '>'), ToString(game.playerPosition));
    // The start waits behind the drawing of the last game's last snapshot.
    _queue.PushStart(game);
}

engine::Task<bool> MajRender::RenderInitial(const MajGame& game) {
    StopMusic(MajAudio::GetAssistant(AssistantType::mingpai_beijing));
    PlayMusic(MajAudio::GetAssistant(AssistantType::beijing));
    TilePool::InstantiationCacheInvalid();
    if (TargetFlag) TargetFlag->SetActive(false);
    try {
        if (majRenderESWN) {
            majRenderESWN->GameStart(Service().VPlayerPosition(), game.playerPosition);
            majRenderESWN->OnTurn(game.onTurn);
        }
    } catch (const std::exception& error) {
        engine::Log::Error("{}", error.what());
        co_return false;
    }
    try {
        co_await RenderReset();
        if (uIRender) uIRender->OnGameStart(game);
        if (TimerScript* ts = Timer()) ts->Turn(game.onTurn);
        co_await engine::NextFrame();
        co_await RenderInitialState(BlocksOf(game));
        static const MajTableData noTable;
        co_await RenderInitialMove(game.playerPosition, game.tableData ? *game.tableData : noTable);
        // The first decision's clock starts once the player sees the dealt hand; the server allows
        // for the deal on top of that decision's time.
        if (TimerScript* ts = Timer()) ts->time(game.timeout);
        if (uIRender) uIRender->OnGameStartAfter(game);
        Service().GameStartDone();
    } catch (const std::exception& error) {
        engine::Log::Error("{}", error.what());
        co_return false;
    }
    co_return true;
}

engine::Task<void> MajRender::RenderReset() {
    majRenderPlayerHand->Reset();
    majRenderWalls->Reset();
    majRenderWins->Reset();
    majRenderDiscards->Reset();
    majRenderHands->Reset();
    majRenderOperations->Reset();
    majRenderFlowerKongs->Reset();
    co_return;
}

engine::Task<void> MajRender::RenderInitialState(std::vector<MajBlock> majBlocks) {
    co_await engine::NextFrame();
    RenderSetWalls(majBlocks, true);
    if (MahJongDesk)
        if (auto* animator = MahJongDesk->GetComponent<engine::Animator>()) {
            engine::Scope::Use use(Lifetime());
            engine::Spawn(animator->Play("Rise"));
        }
    co_await Utils::Async::Delay(RiseWait);
}

engine::Task<void> MajRender::RenderInitialMove(MajTablePosition playerPosition, MajTableData majTableData) {
    const auto& blocks = majTableData.majBlocks ? *majTableData.majBlocks : std::vector<MajBlock>{};
    const auto dealt = Where(blocks, [](const MajBlock& block) { return block.owner != MajTablePosition::Center; });
    std::array<std::vector<MajBlock>, 4> bySeat;
    for (size_t i = 0; i < Seats.size(); ++i)
        bySeat[i] = Where(dealt, [seat = Seats[i]](const MajBlock& block) { return block.owner == seat; });
    if (engine::Log::Tracing()) {
        engine::Log::Trace("RenderInitialMove: {0}:{1}, |{2}|{3}|{4}|{5}|", ToString(playerPosition), blocks.size(),
                           bySeat[0].size(), bySeat[1].size(), bySeat[2].size(), bySeat[3].size());
        const char* labels[] = {"EastMajBlocks:  ", "SouthMajBlocks: ", "WestMajBlocks:  ", "NorthMajBlocks: "};
        for (size_t i = 0; i < 4; ++i) engine::Log::Trace("{}{}", labels[i], MajRenderExtensions::ToMajString(bySeat[i]));
    }
    for (MajTablePosition seat : Seats) majRenderWalls->Of(seat)->Removes(dealt);
    const auto own = Where(blocks, [playerPosition](const MajBlock& block) { return block.owner == playerPosition; });
    std::vector<engine::Task<void>> deals;
    for (size_t i = 0; i < Seats.size(); ++i) deals.push_back(majRenderHands->Of(Seats[i])->InitialAsync(bySeat[i]));
    deals.push_back(majRenderPlayerHand->InitialAsync(own));
    co_await engine::WhenAll(std::move(deals));
}

}  // namespace scmj
