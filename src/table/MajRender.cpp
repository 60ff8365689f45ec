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
    if (MajService* service = MajService::Instance) {
        // Handlers that would call into this renderer go with it.
        service->onGameStart = nullptr;
        service->onGameUpdate = nullptr;
        service->onGameEnd = nullptr;
        service->onGameFoundUpdate = nullptr;
        service->onBankrupt = nullptr;
        service->onPlayerUpdate = nullptr;
    }
}

template <typename MakeTask>
void MajRender::Started(MakeTask&& make) {
    engine::Scope::Use use(Lifetime());
    engine::Spawn(make());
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

    MajService& service = Service();
    service.onGameStart = [this](const MajGame& game) { OnGameStart(game); };
    service.onGameUpdate = [this](const std::optional<MajGame>& old, const MajGame& game) { RenderGame(old, game); };
    service.onGameEnd = [this](const GameOver& data) { RenderGameOver(data); };
    service.onGameFoundUpdate = [this](const NFundUpdate& data) {
        if (uIRender) uIRender->OnGameFundState(data);
    };
    service.onBankrupt = [this](const NBankrupt& data) {
        if (!uIRender) return;
        UIRender* presenter = uIRender;
        Started([presenter, data] { return presenter->OnBankrupt(data); });
    };
    service.onPlayerUpdate = [this](const std::vector<Player>& players) {
        if (uIRender) uIRender->OnPlayresUpdate(players);
    };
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
    // The render's own copies, in the lists of an ended render's when there is one.
    std::unique_ptr<RenderedSnapshots> snapshots;
    if (_spareSnapshots.empty()) {
        snapshots = std::make_unique<RenderedSnapshots>();
    } else {
        snapshots = std::move(_spareSnapshots.back());
        _spareSnapshots.pop_back();
    }
    snapshots->old = old;
    snapshots->game = game;
    Started([this, snapshots = std::move(snapshots)]() mutable -> engine::Task<void> {
        return [](MajRender* self, std::unique_ptr<RenderedSnapshots> snapshots) -> engine::Task<void> {
            const std::optional<MajGame>& old = snapshots->old;
            const MajGame& game = snapshots->game;
            // At each end of the render (a render cancelled with the table frees its copies).
            auto handBack = [&] { self->_spareSnapshots.push_back(std::move(snapshots)); };
            if (!old) {
                // A game taken over has no snapshot before; one the table itself dropped is a fault.
                if (!std::exchange(self->_droppedSnapshots, false)) ++self->forcedRedraws;
                // The renders still waiting hold changes older than this snapshot, which the full
                // redraw shows anyway: they give way. The redraw waits for the running render to
                // end, so that nothing that render still adds lands on the redrawn table a second
                // time, and later snapshots queue behind it.
                const uint64_t generation = ++self->_generation;
                self->SetWaiting(0);
                const uint64_t ticket = self->_ticketsIssued++;
                // The table is not at rest while its redraw waits.
                struct Pending {
                    int& count;
                    explicit Pending(int& count) : count(count) { ++count; }
                    ~Pending() { --count; }
                } pending{self->_redrawing};
                while (self->_RenderGameRunning && generation == self->_generation) co_await engine::NextFrame();
                if (generation != self->_generation) {
                    handBack();
                    co_return;
                }
                self->_ticketServed = ticket;
                self->_RenderGameRunning = true;
                FrameRate::AnimationRunning();
                try {
                    co_await self->RenderAll(game);
                } catch (const std::exception& error) {
                    engine::Log::Error("RenderGame Unhandled Exception: {0}", error.what());
                    self->_droppedSnapshots = true;
                    if (MajService::Instance) MajService::Instance->GameRenderRestart();
                }
                FrameRate::AnimationStop();
                self->_RenderGameRunning = false;
                ++self->_ticketServed;
                handBack();
                co_return;
            }
            if (engine::Log::Tracing()) engine::Log::Trace("RenderGame: turn={0}, differences={1}", game.turn, Quoted(Difference(game, old)));
            // Renders take tickets in arrival order and run when theirs is served. The queue holds
            // the running render and two waiting ones; a waiter may be about to start (the
            // running render ended this frame, the waiter looks again in the next), and it still
            // counts as the running one, so a snapshot arriving then queues behind it.
            const int queued = self->_waiting + (self->_RenderGameRunning ? 1 : 0);
            if (queued >= 3) {
                engine::Log::Error("RenderGame failed: _RenderWating2");
                self->_droppedSnapshots = true;
                Service().GameRenderRestart();
                handBack();
                co_return;
            }
            const uint64_t ticket = self->_ticketsIssued++;
            if (queued > 0) {
                // A full redraw meanwhile supersedes this render: it leaves the queue undrawn.
                const uint64_t generation = self->_generation;
                struct Waiting {
                    MajRender& render;
                    uint64_t generation;
                    Waiting(MajRender& render, uint64_t generation) : render(render), generation(generation) {
                        render.SetWaiting(render._waiting + 1);
                    }
                    ~Waiting() {
                        if (generation == render._generation) render.SetWaiting(render._waiting - 1);
                    }
                } waiting(*self, generation);
                auto superseded = [self, generation] { return generation != self->_generation; };
                if (ticket > self->_ticketServed + 1) {
                    engine::Log::Trace("RenderGame waiting 2");
                    while (ticket > self->_ticketServed + 1 && !superseded()) co_await engine::NextFrame();
                }
                engine::Log::Trace("RenderGame waiting 1");
                while ((self->_RenderGameRunning || self->_ticketServed != ticket) && !superseded())
                    co_await engine::NextFrame();
                if (superseded()) {
                    engine::Log::Trace("RenderGame superseded by a full redraw: {0}", game.turn);
                    handBack();
                    co_return;
                }
            }
            engine::Log::Trace("RenderGame start turn => {0}", game.turn);
            self->_RenderGameRunning = true;
            FrameRate::AnimationRunning();
            const int32_t turn = game.turn;
            try {
                co_await self->_RenderGame(old, game);
            } catch (const std::exception& error) {
                engine::Log::Error("RenderGame Unhandled Exception: {0}", error.what());
                self->_droppedSnapshots = true;
                if (MajService::Instance) MajService::Instance->GameRenderRestart();
            }
            FrameRate::AnimationStop();
            self->_RenderGameRunning = false;
            ++self->_ticketServed;
            engine::Log::Trace("RenderGame end turn => {0}", turn);
            handBack();
        }(this, std::move(snapshots));
    });
}

engine::Task<void> MajRender::_RenderGame(const std::optional<MajGame>& old, const MajGame& game) {
    if (old && game.turn == old->turn) {
        engine::Log::Trace("RenderGame Turn is not changed: {0}", game.turn);
        co_return;
    }
    if (uIRender) uIRender->OnGameUpdate(game, old);
    if (!old || game.turn != old->turn + 1) {
        engine::Log::Trace("RenderGame OutOfSync: {0}", game.turn);
        ++forcedRedraws;
        co_await RenderAll(game);
        if (uIRender) uIRender->OnGameUpdateAfter(game, old);
        co_return;
    }
    if (majRenderESWN) majRenderESWN->OnTurn(game.onTurn);
    if (TimerScript* ts = Timer()) ts->Turn(game.onTurn);
    std::vector<MajBlock> differences = Difference(game, old);
    std::vector<MajBlock> remaining = MaybeRenderShowBlock(std::move(differences));
    engine::Log::Trace("RenderGame: RenderSeatsUpdate");
    static const std::vector<MJSeatState> noSeats;
    co_await RenderSeatsUpdate(old->tableData && old->tableData->seats ? *old->tableData->seats : noSeats,
                               game.tableData && game.tableData->seats ? *game.tableData->seats : noSeats);
    engine::Log::Trace("RenderGame: differences after MaybeRenderShowBlock={0}", remaining.size());
    co_await MaybeRenderOps(std::move(remaining), game);
    engine::Log::Trace("RenderGame OnGameUpdateAfter");
    if (uIRender) uIRender->OnGameUpdateAfter(game, old);
    if (game.timeout != 0) {
        if (TimerScript* ts = Timer()) {
            ts->time(game.timeout);
            ts->playAudio = game.onTurn == game.playerPosition && game.options && !game.options->empty();
            ts->turn = game.turn;
        }
    }
    engine::Log::Trace("RenderGame: End");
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
    Started([this, block] { return MajRenderExtensions::RemoveFromLastRenderPart(block, *this); });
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
        Started([row, pong] { return row->RemovesAsync(pong); });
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
            Started([presenter, owner = lead.owner] { return presenter->OnPong(owner); });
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
            Started([presenter, owner = lead.owner] { return presenter->OnKong(owner); });
        }
        Started([this, concealed, owner = lead.owner] { return UIRenderEffectRain(concealed, owner); });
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
    Started([this, owner = item.owner] { return UIRenderEffectRain(true, owner); });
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
    Started([this, blocks = std::move(blocks)]() -> engine::Task<void> {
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

engine::Task<void> MajRender::RenderAll(MajGame game) {
    engine::Log::Error("RenderAll{}", std::string(80, '!'));
    ++fullRedraws;
    ++_redrawing;
    struct Done {
        int& count;
        ~Done() { --count; }
    } done{_redrawing};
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
    co_await engine::NextFrame();
    const auto& blocks = BlocksOf(game);
    RenderSetWalls(blocks, false);
    for (const MajBlock& block : blocks) {
        if (block.owner == MajTablePosition::Center) continue;
        for (MajTablePosition seat : Seats) majRenderWalls->Of(seat)->Remove(block);
    }
    auto ofSeat = [&](MajTablePosition seat, auto&& keep) {
        return Where(blocks, [&](const MajBlock& block) { return block.owner == seat && keep(block); });
    };
    majRenderWins->ForEach([&](MajTablePosition seat, IMajRenderPartX* part) {
        part->Set(ofSeat(seat, [](const MajBlock& block) { return block.state == MajState::Win; }));
    });
    majRenderDiscards->ForEach([&](MajTablePosition seat, IMajRenderPartX* part) {
        part->Set(ofSeat(seat, [](const MajBlock& block) { return block.state == MajState::Discard; }));
    });
    majRenderHands->ForEach([&](MajTablePosition seat, IMajRenderPartX* part) {
        auto hand = ofSeat(seat, [](const MajBlock& block) { return block.state == MajState::Hand; });
        if (seat == game.playerPosition)
            majRenderPlayerHand->Set(hand);
        else
            part->Set(hand);
    });
    MajService& service = Service();
    majRenderOperations->ForEach([&](MajTablePosition seat, IMajRenderPartX* part) {
        part->Set(ofSeat(seat, [&](const MajBlock& block) {
            return (block.state == MajState::Chow || block.state == MajState::Pong || block.state == MajState::Kong) &&
                   !service.isGhost(block);
        }));
    });
    majRenderFlowerKongs->ForEach([&](MajTablePosition seat, IMajRenderPart* part) {
        part->Set(ofSeat(seat, [&](const MajBlock& block) { return block.state == MajState::Kong && service.isGhost(block); }));
    });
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
            while (self->_RenderGameRunning || self->_RenderWating || self->_RenderWating2 ||
                   FrameRate::IsAnimationRunning())
                co_await engine::NextFrame();
            self->StopMusic(MajAudio::GetAssistant(AssistantType::mingpai_beijing));
            self->PlayMusic(MajAudio::GetAssistant(AssistantType::beijing));
            if (self->uIRender) self->uIRender->OnGameOver(data);
            if (TimerScript* ts = self->Timer()) ts->clean();
        }(this, data);
    });
}

void MajRender::RenderDiscardAdded(engine::Node& node) {
    engine::Log::Trace("RenderDiscardAdded {}", node.Name());
    if (TargetFlag) TargetFlag->SetActive(false);
}

void MajRender::RenderDiscardRemoved() {
    engine::Log::Trace("RenderDiscardRemoved");
    if (TargetFlag) TargetFlag->SetActive(false);
}

// ---------------------------------------------------------------- the game start

void MajRender::OnGameStart(const MajGame& game) {
    if (engine::Log::Tracing()) engine::Log::Trace("{}onGameStart: {}", std::string(33, '>'), ToString(game.playerPosition));
    StopMusic(MajAudio::GetAssistant(AssistantType::mingpai_beijing));
    PlayMusic(MajAudio::GetAssistant(AssistantType::beijing));
    TilePool::InstantiationCacheInvalid();
    Started([this, game] { return RenderInitial(game); });
}

engine::Task<void> MajRender::RenderInitial(MajGame game) {
    try {
        if (majRenderESWN) {
            majRenderESWN->GameStart(Service().VPlayerPosition(), game.playerPosition);
            majRenderESWN->OnTurn(game.onTurn);
        }
    } catch (const std::exception& error) {
        engine::Log::Error("{}", error.what());
        co_return;
    }
    FrameRate::RunningAnimation counted;
    try {
        co_await RenderReset();
        if (uIRender) uIRender->OnGameStart(game);
        if (TimerScript* ts = Timer()) {
            ts->time(game.timeout);
            ts->Turn(game.onTurn);
        }
        co_await engine::NextFrame();
        co_await RenderInitialState(BlocksOf(game));
        co_await RenderInitialMove(game.playerPosition, game.tableData.value_or(MajTableData{}));
        if (uIRender) uIRender->OnGameStartAfter(game);
        counted.Stop();
        Service().GameStartDone();
        co_await Utils::Async::Delay(StartDoneWait);
    } catch (const std::exception& error) {
        engine::Log::Error("{}", error.what());
    }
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
