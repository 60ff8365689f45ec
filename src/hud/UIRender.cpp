/*
 * Turns table snapshots and notices into banners, effects, tips and HUD updates. OnGameUpdate
 * stores the turn, settlement and effect of a snapshot; OnKong and OnWin copy these on entry, so
 * it has to run before them. OnGameUpdateAfter then offers the operations and replays fund states,
 * provided the turn is still the stored one. Work that nobody awaits goes through Started, which
 * binds it to this component's lifetime, and delayed steps compare the turn again before acting.
 */
#include "hud/UIRender.h"
#include "model/OrEmpty.h"

#include "audio/MJAudioType.h"
#include "audio/MajAudio.h"
#include "audio/SourceManager.h"
#include "engine/Async.h"
#include "engine/Log.h"
#include "engine/NextFrame.h"
#include "engine/Node.h"
#include "engine/Resources.h"
#include "model/MajExtensions.h"
#include "session/MajService.h"
#include "util/Extensions.h"
#include "util/FrameRate.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>

namespace scmj {

namespace {


// Maps seat values 1 to 4 to slots 0 to 3. Other values fall outside that range, so a seat taken
// from received data needs a bounds check before it is used as an index.
int SeatIndex(MajTablePosition seat) { return static_cast<int>(seat) - 1; }

}  // namespace

void UIRender::Start() {
    effectRenderSet.emplace(std::vector<MajEffectScript*>{EffectScript1, EffectScript2, EffectScript3, EffectScript4},
                            MajTablePosition::Center);
}

MajEffectScript* UIRender::EffectOf(MajTablePosition seat) {
    // An event may arrive before the scene has called Start, so the set is built on first use. The
    // lookup can throw for a seat it does not know, which is why the fund state loops catch
    // exceptions.
    if (!effectRenderSet) Start();
    return effectRenderSet->Of(seat);
}

void UIRender::BlockCounterText(const std::string& text) {
    if (hudController && hudController->blockCounter) hudController->blockCounter->SetText(text);
}

void UIRender::StartTip(std::string text, float duration) {
    // Started calls the lambda before it returns, so capturing the parameters by reference is
    // enough; ShowTips takes the text by value and keeps it for its whole run.
    Started([&] { return ShowTips(std::move(text), duration); });
}

void UIRender::OnGameStart(const MajGame& game) {
    StartTip("游戏开始", 2);
    // Whatever the last game left pending is dropped here, so a late banner cannot pick up its
    // settlement and a fund state cannot be replayed into the new game.
    mNFundUpdate.reset();
    tempTradeData.reset();
    tempEffect.reset();
    _bankruptcies = 0;
    for (auto* effect : {EffectScript1, EffectScript2, EffectScript3, EffectScript4})
        if (effect) effect->Reset();
    if (hudController) hudController->OnGameStart();
    // The scoring names of the last game's last settlement do not carry into this one.
    if (tempText) tempText->SetText("");
    BlockCounterText("");
    turn = game.turn;
}

void UIRender::OnGameStartAfter(const MajGame& game) {
    if (hudController) {
        hudController->Options(game.options);
        hudController->SeatStates(game);
    }
}

void UIRender::OnGameUpdate(const MajGame& game, const std::optional<MajGame>&) {
    engine::Log::Trace("UIRender OnGameUpdate turn={}", game.turn);
    if (game.trade && engine::Log::Tracing()) engine::Log::Trace("UIRender OnGameUpdate trade={}", game.trade->ToString());
    tempTradeData = game.trade;
    tempEffect = game.effect;
    turn = game.turn;
    if (game.trade && game.trade->bills && !game.trade->bills->empty() && tempText) {
        // The scoring names come from the first bill entry alone. An entry without names empties
        // the text, while a snapshot without bills leaves the earlier names standing.
        const auto& combines = game.trade->bills->front().combines;
        tempText->SetText(combines ? fmt::format("{}", fmt::join(*combines, ", ")) : std::string());
    }
    if (hudController) hudController->WinState(game.winState);
}

void UIRender::OnGameUpdateAfter(const MajGame& game, const std::optional<MajGame>&) {
    engine::Log::Trace("UIRender OnGameUpdateAfter turn={}", game.turn);
    // If another snapshot has changed the turn since OnGameUpdate, this one is out of date and
    // must not bring back its options or tile count.
    if (turn != game.turn) return;
    if (mNFundUpdate && mNFundUpdate->turn == turn) {
        const MajTablePosition own = MajService::Instance ? MajService::Instance->playerPosition()
                                                          : MajTablePosition::Center;
        for (const auto& fund : OrEmpty(mNFundUpdate->funds)) {
            // Opponents only: the local player's state is not replayed. Without a service, own is
            // Center and none of the four seats is skipped.
            if (fund.seat == own) continue;
            MajEffectScript* effect = nullptr;
            try {
                effect = EffectOf(fund.seat);
            } catch (const std::exception& error) {
                engine::Log::Error("UIRender fund state {}: {}", fund.ToString(), error.what());
                // A seat that cannot be resolved is logged and skipped, so the remaining seats
                // still get their state.
                continue;
            }
            const auto action = fund.action;
            Started([&] {
                // The inner lambda runs after the delay, when the loop variables are gone, so it
                // holds copies of the effect pointer and the action.
                return Utils::Async::Delay(FundReplayDelay, [effect, action] { effect->StateUpdate(action); });
            });
        }
        // Cleared once scheduled, so a further update of the same turn does not replay the states.
        mNFundUpdate.reset();
    }
    if (hudController) {
        hudController->Options(game.options);
        hudController->SeatStates(game);
    }
    int wall = 0;
    if (game.tableData && game.tableData->majBlocks) {
        // Blocks still in the Init state make up the remaining wall. Missing table data shows as
        // 0.
        wall = static_cast<int>(std::count_if(game.tableData->majBlocks->begin(), game.tableData->majBlocks->end(),
                                              [](const MajBlock& block) { return block.state == MajState::Init; }));
    }
    BlockCounterText(std::to_string(wall));
    if (game.options && game.options->size() == 1) {
        const MajOption& lone = game.options->front();
        const float delay =
            lone.op == MajOperation::Draw || lone.op == MajOperation::Discard ? QuickSubmitDelay : SubmitDelay;
        // The turn is passed along as it is now, so the delayed submission can tell whether the
        // offer still stands.
        Started([&] { return MaybeSubmitOption(turn, lone, delay); });
    }
}

engine::Task<void> UIRender::MaybeSubmitOption(int beforeTurn, MajOption opt, float delay) {
    co_await Utils::Async::Delay(delay);
    // An option offered in turn 7 is dropped if turn 8 arrives during the delay. The turn number
    // is the sole check, so a choice the player makes by hand within the same turn does not cancel
    // it.
    if (turn != beforeTurn || !MajService::Instance) co_return;
    // The callback uses this component, so it is bound to its lifetime. The options are hidden
    // only on success; after a refusal they remain for the player to choose from.
    MajService::Instance->SubmitOption(opt, Lifetime().Bind([this](const SubmitOptionResp& answer) {
        if (answer.success && hudController) hudController->hideAllOption();
    }));
}

engine::Task<void> UIRender::OnPong(MajTablePosition pos) {
    if (engine::Log::Tracing()) engine::Log::Trace("UIRender OnPong {}", ToString(pos));
    UserGender gender = UserGender::None;
    if (MajService::Instance) {
        if (auto player = MajService::Instance->GetPlayer(pos); player && player->user) gender = player->user->gender;
    }
    // The call is started before the banner is awaited, so sound and picture run together. An
    // unknown player or one without user data is voiced with gender None.
    if (SourceManager::Ins) SourceManager::Ins->PlayEffect(MajAudio::GetGameAudio(MJAudioType::g_peng, gender));
    co_await EffectOf(pos)->Pong();
}

engine::Task<void> UIRender::OnKong(MajTablePosition pos) {
    // Copied before the first wait, because a newer snapshot may overwrite the members while the
    // banner plays.
    auto trade = tempTradeData;
    auto effect = tempEffect;
    if (engine::Log::Tracing()) engine::Log::Trace("UIRender OnKong {}", ToString(pos));
    co_await EffectOf(pos)->Kong();
    // The amounts follow the banner. OnTrade does not wait for them to finish, so the effect clip
    // starts while they are still sliding.
    co_await OnTrade(std::move(trade));
    co_await OnEffect(std::move(effect));
}

engine::Task<void> UIRender::OnWin(MajTablePosition pos) {
    auto trade = tempTradeData;
    auto effect = tempEffect;
    if (engine::Log::Tracing()) engine::Log::Trace("UIRender OnWin {}", ToString(pos));
    co_await EffectOf(pos)->Win();
    if (engine::Log::Tracing()) engine::Log::Trace("UIRender OnWin trade={}", trade ? trade->ToString() : "null");
    if (engine::Log::Tracing()) engine::Log::Trace("UIRender OnWin effect={}", effect ? effect->ToString() : "null");
    co_await OnTrade(std::move(trade));
    co_await OnEffect(std::move(effect));
}

engine::Task<void> UIRender::EffectRain() {
    engine::Log::Trace("UIRender EffectRain");
    // This object lives until the coroutine ends, so it covers the whole animation and not just
    // its start.
    FrameRate::RunningAnimation counted;
    if (RainAnimation) co_await RainAnimation->Play();
}

engine::Task<void> UIRender::EffectWind(MajTablePosition pos) {
    if (engine::Log::Tracing()) engine::Log::Trace("EffectWind {}", ToString(pos));
    FrameRate::RunningAnimation counted;
    ESWNSet<SpriteFrameAnimation*> winds({WindAnimation, WindAnimation2, WindAnimation3, WindAnimation4},
                                         MajTablePosition::Center);
    if (auto* wind = winds.Of(pos)) co_await wind->Play();
}

std::string UIRender::AmountText(int64_t amount) {
    const std::string display = Extensions::ToDisplayString(std::to_string(amount), 2);
    // A negative amount already carries its sign; other non-empty texts get a plus.
    return display.empty() || display.front() == '-' ? display : "+" + display;
}

engine::Task<void> UIRender::OnTrade(std::optional<Trade> tradeData) {
    if (!tradeData || !tradeData->bills || tradeData->bills->empty()) co_return;
    engine::Log::Trace("UIRender OnTrade bills={}", tradeData->bills->size());
    // Declared outside the loop on purpose: the lists grow from entry to entry. A seat with 100 in
    // the first entry and 200 in the second gets one line, then two, because the later text
    // replaces the earlier one in the same field.
    std::array<std::vector<MajBill>, 4> perSeat;
    for (const auto& entry : *tradeData->bills) {
        for (const auto& bill : OrEmpty(entry.bills)) {
            const int index = SeatIndex(bill.seat);
            if (index >= 0 && index < 4) perSeat[static_cast<size_t>(index)].push_back(bill);
        }
        std::array<std::string, 4> texts;
        for (size_t seat = 0; seat < 4; ++seat) {
            std::vector<std::string> lines;
            for (const auto& bill : perSeat[seat]) lines.push_back(AmountText(bill.amount));
            texts[seat] = fmt::format("{}", fmt::join(lines, "\n"));
        }
        for (auto seat : {MajTablePosition::East, MajTablePosition::South, MajTablePosition::North,
                          MajTablePosition::West}) {
            MajEffectScript* effect = EffectOf(seat);
            // All four seats get a banner, with an empty text where a seat has no bill. Trade
            // receives its own copy of the string, so the array may go out of scope while the
            // banner runs.
            Started([&] { return effect->Trade(texts[static_cast<size_t>(SeatIndex(seat))]); });
        }
    }
    // Reached while the amounts are still showing, so the balances change alongside them and not
    // afterwards.
    if (hudController) hudController->OnBalanceUpdate(OrEmpty(tradeData->balances));
}

engine::Task<void> UIRender::OnEffect(std::optional<MajEffect> effect) {
    if (!effect || !effect->show || effect->show->empty()) co_return;
    engine::Log::Trace("UIRender OnEffect count={}", effect->show->size());
    for (const auto& name : *effect->show) {
        // Effects play one after another, since they share one video player and one fallback
        // picture and text. Null names are skipped.
        if (name) co_await PlayEffect(*name);
    }
}

engine::Task<void> UIRender::PlayEffect(std::string name) {
    engine::Log::Trace("PlayEffect, name={}", name);
    auto clip = engine::Resources::LoadVideoClip("Effects/" + name);
    // A missing clip or player leads to the fallback, so the effect is still announced.
    if (!clip || !effectVideo) {
        co_await PlayEffectFallback(std::move(name));
        co_return;
    }
    auto* video = effectVideo;
    auto view = effectVideoView;
    video->SetClip(clip);
    video->Play();
    // The view is revealed one frame after Play, so it does not appear in the same frame in which
    // the clip was switched.
    co_await engine::NextFrame();
    if (view) view->SetVisible(true);
    // A 5 s clip is cut at 3 s, while a 1.2 s clip ends after 1.2 s.
    co_await Utils::Async::Delay(std::min(static_cast<float>(video->Length()), MaxClipSeconds));
    video->Stop();
    if (view) view->SetVisible(false);
}

engine::Task<void> UIRender::PlayEffectFallback(std::string name) {
    engine::Log::Trace("PlayEffectFallback, name={}", name);
    if (SourceManager::Ins) SourceManager::Ins->PlayEffect("Game/f-" + name);
    const std::string picture = "Effects/Fallback/" + name;
    // The picture is preferred and the effect's name is shown as text otherwise. With neither
    // available, the task ends right after starting the sound.
    if (engine::Resources::LoadPicture(picture) && EffectFallbackImage) {
        auto image = EffectFallbackImage;
        image->SetUrl(picture);
        image->SetVisible(true);
        co_await Utils::Async::Delay(1);
        image->SetVisible(false);
    } else if (EffectFallbackText) {
        auto text = EffectFallbackText;
        text->SetText(name);
        text->SetVisible(true);
        co_await Utils::Async::Delay(1);
        text->SetText("");
        text->SetVisible(false);
    }
}

void UIRender::OnGameFundState(const NFundUpdate& data) {
    // Kept for OnGameUpdateAfter, which replays it when the snapshot with the same turn arrives.
    mNFundUpdate = data;
    for (const auto& fund : OrEmpty(data.funds)) {
        // Waiting for a recharge is not shown at once; for opponents it appears with the replay.
        // Other states show immediately.
        if (fund.action == SeatFundMsg::Action::WaitCharging) continue;
        try {
            EffectOf(fund.seat)->StateUpdate(fund.action);
        } catch (const std::exception& error) {
            engine::Log::Error("UIRender OnGameFundState {}: {}", fund.ToString(), error.what());
        }
    }
    if (hudController) hudController->OnGameFundState(data);
}

engine::Task<void> UIRender::OnBankrupt(NBankrupt data) {
    co_await Utils::Async::Delay(2);
    // The announcement waits for the table: the drawing of the snapshot that made the seat pay.
    if (tableIdle) co_await tableIdle();
    // Counted after both waits, so the number passed on is 1 for the first announcement of a game.
    if (hudController) hudController->OnBankrupt(data, ++_bankruptcies);
}

void UIRender::OnPlayresUpdate(const std::vector<Player>& players) {
    std::vector<MajSeatBalance> balances;
    for (const auto& player : players) {
        MajSeatBalance balance;
        balance.seat = player.seat;
        balance.balance = player.balance;
        balances.push_back(std::move(balance));
    }
    if (hudController) hudController->OnBalanceUpdate(balances);
}

void UIRender::OnGameOver(const GameOver& data) {
    if (hudController) {
        // The offered operations are withdrawn before the settlement is shown, so none stays on
        // screen after the end.
        hudController->Options(std::nullopt);
        hudController->OnGameOver(data);
    }
    StartTip("游戏结束", 2);
}

engine::Task<void> UIRender::ShowTips(std::string text, float duration) {
    // Local copies keep the tip's elements alive until it is hidden again. Without a view the tip
    // is dropped, text included.
    auto view = TipView;
    auto field = TipText;
    if (!view) co_return;
    view->SetVisible(true);
    if (field) field->SetText(std::move(text));
    co_await Utils::Async::Delay(duration);
    view->SetVisible(false);
}

void UIRender::ToggleShowBlock(bool show) {
    engine::Log::Trace("ToggleShowBlock: {}", show);
    if (MajService::Instance) MajService::Instance->ShowBlock = show;
}

void UIRenderGameOver::ClickClose() { GetNode().SetActive(false); }

}  // namespace scmj
