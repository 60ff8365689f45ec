/*
 * Keeps the player's row of tiles as slots in the inherited items list, each tile a node taken
 * from TilePool. A change edits the slots first; _RenderNow or an animation then brings the nodes
 * to their places, so a node's position is worth reading only after that. A draw goes through
 * AddAsync to _TakeAnimation, a discard through RemoveAsync to _FindIndex and the insert
 * animation, and a meld through RemovesAsync without any wait. Draws and discards can overlap, so
 * each waits for running animation before it moves tiles, then looks at its slot or node again
 * because the row may have changed meanwhile.
 */
#include "hands/RenderPlayerHandsScriptX.h"
#include "table/LackingMark.h"

#include "audio/MajAudio.h"
#include "audio/SourceManager.h"
#include "engine/Async.h"
#include "engine/AsyncAnimator.h"
#include "engine/Log.h"
#include "engine/NextFrame.h"
#include "engine/Scope.h"
#include "engine/Node.h"
#include "engine/WhenAll.h"
#include "session/MajService.h"
#include "table/MajBlockScript.h"
#include "table/MajRenderExtensions.h"
#include "table/TilePool.h"
#include "util/Extensions.h"

#include <algorithm>

namespace scmj {

namespace {

using Utils::AsyncAnimator;

// How far a flying tile is lifted above the row.
constexpr glm::vec3 Lift(0.0f, 0.04f, 0.0f);

// Sound is optional: with no SourceManager the call does nothing and the animation goes on in
// silence.
void PlayEffect(const std::string& clip) {
    if (SourceManager::Ins != nullptr) SourceManager::Ins->PlayEffect(clip);
}

}  // namespace

// Gives the tile the hand's own rotation and layer. A tile made once the lacking suit is known is
// painted here, because HudController's pass over the pool reaches only the tiles that exist when
// it runs.
engine::Node& RenderPlayerHandsScriptX::CreateTile(const MajBlock& block, glm::vec3 position) {
    engine::Node& hand = GetNode();
    engine::Node& model = TilePool::Instantiate(block, position, hand.Rotation(), hand);
    model.SetLayer(hand.Layer());
    model.AddComponent<MajBlockScript>(block.index, block.id, pointSelect, hand);
    if (const auto suit = LackingMark::OwnSuit()) LackingMark::Paint(model, block, suit);
    return model;
}

// Passes over slots whose node is gone or carries no MajBlockScript, so it can run while the row
// holds gaps.
void RenderPlayerHandsScriptX::SetSelectable(bool active) {
    for (const auto& slot : items)
        if (engine::Node* node = slot->node.Get())
            if (auto* script = node->GetComponent<MajBlockScript>()) script->Active(active);
}

// Lowers the flag before emptying the row, so the reveal sounds can play again in the next game.
// Clear leaves the flag alone: a redraw through Set must not let them play twice.
void RenderPlayerHandsScriptX::Reset() {
    _ShowBlock = false;
    Clear();
}

void RenderPlayerHandsScriptX::Clear() { ClearRow(); }

// Replaces the row at once, without animation and without moving the hand node. Each slot is
// appended with zero where AddAsync passes a third of a tile width, so no tile is set apart
// afterwards.
void RenderPlayerHandsScriptX::Set(const std::vector<MajBlock>& tiles) {
    if (engine::Log::Tracing()) engine::Log::Trace("    RenderPlayerHandsScript Set: {0}", MajRenderExtensions::ToMajString(tiles));
    Clear();
    // The hand stands apart from the desk, so no tile of it casts or takes a shadow, however it
    // came into the row: a redrawn hand looks like a dealt one.
    for (const auto& tile : tiles) {
        engine::Node& model = CreateTile(tile, GetNode().Position());
        SetShadows(model, false);
        AppendSlot(tile, model, 0);
    }
    // The slots are put in order before _RenderNow places the nodes; until then they all stand at
    // the hand's own position.
    _Sort();
    _RenderNow();
    _EnableAllBlockScript();
}

// Set empties the row before it reads its argument, so Blocks must hand over a list of its own and
// not a view of the slots.
void RenderPlayerHandsScriptX::ForceUpdate() {
    Set(Blocks());
    _EnableAllBlockScript();
}

// Moves no tile. A call with show false neither plays anything nor lowers the flag, so only Reset
// makes a second reveal possible. The gender stays None when the service, the player or the user
// is absent.
engine::Task<void> RenderPlayerHandsScriptX::ShowBlockAsync(bool show) {
    if (_ShowBlock || !show) co_return;
    _ShowBlock = true;
    engine::Log::Trace("    RenderPlayerHandsScript ShowBlockAsync");
    if (SourceManager* sound = SourceManager::Ins) {
        UserGender gender = UserGender::None;
        if (MajService* service = MajService::Instance)
            if (auto player = service->GetPlayer(service->playerPosition()); player && player->user)
                gender = player->user->gender;
        sound->PlayEffect(MajAudio::GetAssistant(AssistantType::mingpai));
        sound->PlayEffect(MajAudio::GetGameAudio(MJAudioType::g_mingpai, gender));
        // One music clip is stopped before the other starts, so the two do not play over each
        // other.
        sound->StopMusic(MajAudio::GetAssistant(AssistantType::beijing));
        sound->PlayMusic(MajAudio::GetAssistant(AssistantType::mingpai_beijing), true);
    }
}

// Adds one dealt tile and starts its animation without waiting for it, so the tiles of a group
// rise together.
void RenderPlayerHandsScriptX::_InitialAdd(const MajBlock& tile) {
    engine::Node& hand = GetNode();
    engine::Node& model = CreateTile(tile, hand.Position());
    AppendSlot(tile, model, 0);
    // ChildCount already includes the new tile. With three tiles under the hand it makes the
    // fourth, and moves by -3 widths; the first one moves by 0.
    model.Translate(glm::vec3(-W() * static_cast<float>(hand.ChildCount() - 1), 0.0f, 0.0f));
    SetShadows(model, false);
    engine::Scope::Use use(Lifetime());
    engine::Spawn(_AniAdd(model));
}

// Deals the opening hand in groups, then turns the row, sorts it and turns it back. It does not
// empty the row, so that has to be done before the call.
engine::Task<void> RenderPlayerHandsScriptX::InitialAsync(std::vector<MajBlock> tiles) {
    if (engine::Log::Tracing()) engine::Log::Trace("    RenderPlayerHandsScript InitialAsync: {0}", MajRenderExtensions::ToMajString(tiles));
    engine::Node& hand = GetNode();
    const engine::NodeHandle handNode = hand;
    // Zero means no deal has been recorded yet. RemovesAsync shifts the hand node with every meld,
    // so later deals must bring it back to where the first one found it.
    if (orgPosition == glm::vec3(0.0f)) {
        orgPosition = hand.Position();
    } else {
        hand.SetPosition(orgPosition);
    }
    // This order also decides which tile is held back from a hand of fourteen: the one with the
    // highest index comes last and is drawn at the end.
    std::stable_sort(tiles.begin(), tiles.end(), [](const MajBlock& a, const MajBlock& b) { return a.index < b.index; });
    int count = 0;
    // Fourteen tiles split into 4, 4, 4 and 2. The count reaches 14 on the last one, so the final
    // group stands up a single tile and thirteen are in the row.
    for (auto group : Extensions::Split(tiles, 4)) {
        for (const MajBlock& tile : group)
            if (++count < 14) _InitialAdd(tile);
        PlayEffect(MajAudio::GetAssistant(AssistantType::fapai));
        co_await Utils::Async::Delay(0.1f);
    }
    // Nothing awaits the animations _InitialAdd starts, so this pause is the time they get before
    // the whole row turns.
    co_await Utils::Async::Delay(0.5f);
    // The row is re-sorted while it is tipped by -90 degrees. The second turn is the exact
    // opposite, so the hand ends with the rotation it began with.
    co_await AsyncAnimator::Rotate::Apply(handNode, glm::vec3(-90.0f, 0.0f, 0.0f), engine::Space::World, 360.0f);
    _Sort();
    _RenderNow();
    co_await AsyncAnimator::Rotate::Apply(handNode, glm::vec3(90.0f, 0.0f, 0.0f), engine::Space::World, 360.0f);
    _EnableAllBlockScript();
    if (tiles.size() == 14) co_await AddAsync(tiles.back());
}

// Lays the row out with the new slot before the animation starts, so the node already stands at
// its resting place. The zero position given at creation is never the final one.
engine::Task<void> RenderPlayerHandsScriptX::AddAsync(MajBlock i) {
    if (engine::Log::Tracing()) engine::Log::Trace("    RenderPlayerHandsScript AddAsync: {0}", i.ToString());
    engine::Node& model = CreateTile(i, glm::vec3(0.0f));
    SetShadows(model, false);
    auto slot = AppendSlot(i, model, W() / 3.0f);
    _RenderNow();
    co_await _TakeAnimation(std::move(slot));
}

// Drops the drawn tile in from above. The slot is shared with the row, so it stays valid across
// the waits even if the row lets go of it; its node may not, hence the repeated lookups.
engine::Task<void> RenderPlayerHandsScriptX::_TakeAnimation(std::shared_ptr<BlockHolder> slot) {
    if (AniInsertRunning() || GapRunning()) {
        // While the row is still closing, the tile is hidden rather than shown at rest and then
        // lifted for its drop.
        if (engine::Node* node = slot->node.Get()) node->SetActive(false);
        co_await RowSettled(false);
        if (engine::Node* node = slot->node.Get()) node->SetActive(true);
    }
    const engine::NodeHandle node = slot->node;
    if (!node) co_return;
    try {
        // Held until the try block is left. Reselect's destructor likewise runs on success and on
        // an exception; without it a failed animation would leave the whole hand unselectable.
        const auto running = _takes.Hold();
        struct Reselect {
            RenderPlayerHandsScriptX& hand;
            ~Reselect() { hand._EnableAllBlockScript(); }
        } reselect{*this};
        _DisableAllBlockScript();
        // The gap is set again after the wait and the row laid out once more, because the position
        // read next is the end point of the drop.
        slot->padding = slot->targetWidth / 3.0f;
        _RenderNow();
        const glm::vec3 to = node->Position();
        // Starts two tile heights up and tilted by -30 degrees; the animation turns it by +30, so
        // it lands upright.
        const glm::vec3 from = to + glm::vec3(0.0f, 2.0f * H(), 0.0f);
        node->SetPosition(from);
        node->Rotate(glm::vec3(0.0f, 0.0f, -30.0f), engine::Space::Self);
        co_await engine::WhenAll(AsyncAnimator::Position::FromTo(node, from, to, 0.2f),
                                 AsyncAnimator::Rotate::Apply(node, glm::vec3(0.0f, 0.0f, 30.0f), engine::Space::Self,
                                                              110.0f));
    } catch (const std::exception& error) {
        // The error stops here, so the deal or the draw that awaits this animation still
        // completes.
        engine::Log::Error("    RenderPlayerHandsScript _TakeAnimation: {0}", error.what());
    }
}

// Finds the last slot of the same kind, ghost or not, whose face id is no higher than the drawn
// one, and returns the place after it. In a row of one ghost and the faces 2, 5, 7, a drawn 5 gets
// 3, just before the 7. A drawn 1 finds nothing and gets 1, right after the ghost; a ghost that
// finds nothing gets 0. The drawn tile's own slot is skipped by its index, and holder.block must
// be set.
int RenderPlayerHandsScriptX::_FindIndex(const BlockHolder& holder) const {
    const MajBlock& drawn = *holder.block;
    const bool ghost = IsGhost(drawn);
    int found = -1;
    int ghosts = 0;
    for (int k = 0; k < static_cast<int>(items.size()); ++k) {
        const auto& slot = items[static_cast<std::size_t>(k)];
        if (!slot->block) continue;
        const bool slotGhost = IsGhost(*slot->block);
        if (slotGhost) ++ghosts;
        if (slotGhost == ghost && slot->block->index != drawn.index && slot->block->id <= drawn.id) found = k;
    }
    if (engine::Log::Tracing()) engine::Log::Trace("    RenderPlayerHandsScript _FindIndex: {0}, ghost={1}, after={2}", drawn.ToSimpleString(), ghost,
                       found);
    if (found >= 0) return found + 1;
    return ghost ? 0 : ghosts;
}

// Walks from the end past slots without a tile, then widens the last real tile's padding by a
// third of its width. A row with no tiles is left as it is.
void RenderPlayerHandsScriptX::_insertGap() {
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (!(*it)->block) continue;
        (*it)->padding = (*it)->targetWidth / 3.0f;
        if (engine::Log::Tracing()) engine::Log::Trace("    RenderPlayerHandsScript _insertGap: {0}", (*it)->block->ToSimpleString());
        return;
    }
}

// Removes one tile by its index and lets the drawn tile take its sorted place. An index the hand
// does not hold ends the call before any wait.
engine::Task<void> RenderPlayerHandsScriptX::RemoveAsync(MajBlock i) {
    if (engine::Log::Tracing()) engine::Log::Trace("    RenderPlayerHandsScript RemoveAsync: {0}", i.ToString());
    auto removed = FindSlot(i.index);
    if (!removed) co_return;
    co_await WaitForAnimations();
    // A Set or a RemovesAsync during the wait can have taken the slot away, so it is checked again
    // before being taken out.
    if (!HoldsSlot(removed)) {
        if (engine::Log::Tracing()) engine::Log::Trace("    RenderPlayerHandsScript Remove: {0} left the hand while waiting", i.ToSimpleString());
        co_return;
    }
    if (engine::Log::Tracing()) engine::Log::Trace("    RenderPlayerHandsScript Remove: {0}", i.ToSimpleString());
    if (auto placeholder = TakeOut(removed)) {
        engine::Log::Trace("    Remove in middle");
        const int index = _FindIndex(*placeholder);
        const int count = static_cast<int>(items.size());
        engine::Log::Trace("    RenderPlayerHandsScript insert at {0} of {1}", index, count);
        // With 14 slots, index 13 is the last one, and index 12 counts as well when that slot is
        // only a gap. The drawn tile then needs no flight: the placeholder's node is destroyed and
        // only the gap closes.
        if (index == count - 1 || (index == count - 2 && items[static_cast<std::size_t>(index)]->IsGap())) {
            TilePool::Instance->Destroy(placeholder->node.Get(), 0);
            co_await _AniRemoveGap();
        } else {
            items.insert(items.begin() + index, placeholder);
            try {
                co_await _AniInsert(index, 0.0f);
            } catch (const std::exception& error) {
                engine::Log::Error("    RenderPlayerHandsScript _AniInsert e: {0}", error.what());
            }
        }
        co_return;
    }
    engine::Log::Trace("    Removed the new added");
    co_await _AniRemoveGap();
}

// Lifts and tilts the tile, then flies it to the target, still lifted; _MoveDown undoes both the
// height and the tilt.
engine::Task<void> RenderPlayerHandsScriptX::_MoveUpAndTowards(engine::NodeHandle obj, engine::NodeHandle target) {
    if (!obj) co_return;
    co_await engine::WhenAll(
        AsyncAnimator::Position::To(obj, obj->Position() + Lift, 0.18f),
        AsyncAnimator::Rotate::Apply(obj, glm::vec3(0.0f, 0.0f, 15.0f), engine::Space::Self, 90.0f));
    // The acceleration grows until 70 percent of the way and then holds. With a frame of 0.02 s
    // the factor is 1.5: 0.2 becomes 0.3, while 1.2 would become 1.8 and is cut to 1.65.
    co_await FlyTo(obj, target, Lift, 0.2f, 25.0f, [](float accel, float done, float frameTime) {
        if (done < 0.7f) accel *= 1.0f + 25.0f * frameTime;
        return std::clamp(accel, 0.15f, 1.65f);
    });
}

// Takes back what _MoveUpAndTowards added: the turns of -5 and -10 degrees cancel its 15, and the
// tile sinks by the same Lift. The end point is fixed before the first turn.
engine::Task<void> RenderPlayerHandsScriptX::_MoveDown(engine::NodeHandle obj) {
    if (!obj) co_return;
    const glm::vec3 dest = obj->Position() - Lift;
    co_await AsyncAnimator::Rotate::Apply(obj, glm::vec3(0.0f, 0.0f, -5.0f), engine::Space::Self, 90.0f);
    co_await engine::WhenAll(
        AsyncAnimator::Rotate::Apply(obj, glm::vec3(0.0f, 0.0f, -10.0f), engine::Space::Self, 90.0f),
        AsyncAnimator::Position::To(obj, dest, 0.2f));
}

// Takes a meld's tiles out in one step, with no wait and no flight, then closes, sorts and shifts
// the row.
engine::Task<void> RenderPlayerHandsScriptX::RemovesAsync(std::vector<MajBlock> tiles) {
    if (engine::Log::Tracing()) engine::Log::Trace("    RenderPlayerHandsScript RemovesAsync: {0}", MajRenderExtensions::ToMajString(tiles));
    // Slots without a tile are kept here; _RemoveGapNow deals with gaps afterwards.
    auto drop = [this](auto&& matches) {
        std::erase_if(items, [&](const std::shared_ptr<BlockHolder>& slot) {
            if (!slot->block || !matches(*slot->block)) return false;
            TilePool::Instance->Destroy(slot->node.Get(), 0);
            return true;
        });
    };
    // Tiles go by index first. For a kong, any held tile with the first tile's face goes too, even
    // if its index was not in the list.
    for (const auto& tile : tiles) drop([&](const MajBlock& held) { return held.index == tile.index; });
    if (!tiles.empty() && tiles.front().state == MajState::Kong)
        drop([&](const MajBlock& held) { return held.id == tiles.front().id; });
    engine::Log::Trace("    RenderPlayerHandsScript RemovesAsync left: {0}", Blocks().size());
    _RemoveGapNow();
    _Sort();
    // Two tiles leave the hand when another player's discard completes the set. A discard follows
    // without a draw, so the last tile is set apart as a drawn one would be.
    if (tiles.size() == 2) _insertGap();
    _RenderNow();
    // One tile shifts the row by one width; two, three or four shift it by three, so a kong takes
    // no more room than a set of three.
    const float shift = tiles.size() == 2 ? 3.0f : static_cast<float>(std::min<std::size_t>(tiles.size(), 3));
    GetNode().Translate(glm::vec3(-W() * shift, 0.0f, 0.0f));
    co_return;
}

}  // namespace scmj
