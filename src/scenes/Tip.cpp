/*
 * Shows short toasts that remove themselves and one reusable loading overlay, both made from the
 * same UI package item. Each toast is a new element whose fade runs as a coroutine in the process
 * scope. The overlay is a single static element that is attached to and detached from the UI root.
 */
#include "scenes/Tip.h"

#include "engine/Async.h"
#include "engine/FrameLoop.h"
#include "engine/Log.h"
#include "engine/Task.h"
#include "engine/ui/Controller.h"
#include "engine/ui/Loader.h"
#include "engine/ui/Package.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Root.h"
#include "engine/ui/Tween.h"

#include <algorithm>

namespace scmj {

using engine::ui::Element;
using engine::ui::Package;
using engine::ui::Root;

std::shared_ptr<Element> Tip::loadingTips;

namespace {

// The component is taken by value, so the coroutine keeps the toast alive through the wait and the
// fade, even when the caller drops the pointer it got.
engine::Task<void> HideAfter(float seconds, std::shared_ptr<Element> component) {
    co_await Utils::Async::Delay(seconds);
    co_await engine::ui::FadeTo(component, 0.0f, 0.3f);
    component->RemoveFromParent();
}

void WriteTitle(Element& tips, const std::string& text) { tips.Require<engine::ui::Text>("title").SetText(text); }

}  // namespace

// Counts lead bytes and skips continuation bytes: "a" gives 1, the three-byte "中" gives 1 and a
// four-byte emoji gives 2.
size_t Tip::Utf16Length(const std::string& utf8) {
    size_t units = 0;
    for (unsigned char c : utf8) {
        if ((c & 0xC0) == 0x80) continue;  // continuation byte
        units += (c >= 0xF0) ? 2 : 1;       // a four-byte sequence is a surrogate pair
    }
    return units;
}

std::shared_ptr<Element> Tip::ShowText(const std::optional<std::string>& text, bool warning) {
    if (!text || text->empty()) return nullptr;
    auto tips = Package::CreateObject("Basic", "Tips");
    if (!tips) return nullptr;
    WriteTitle(*tips, *text);
    if (warning) {
        if (auto* icon = tips->GetChild<engine::ui::Loader>("icon")) icon->SetUrl("ui://Basic/img_tips_error_bg");
    }
    Root& root = Root::Instance();
    root.AddChild(tips);
    root.Center(*tips);
    // 10 units stay for 2 s and 25 units for 2.5 s; 40 units ask for 4 s, which DelayHide cuts to
    // 3.
    float seconds = std::max(2.0f, 0.1f * static_cast<float>(Utf16Length(*text)));
    DelayHide(seconds, tips);
    return tips;
}

void Tip::ShowLoading(const std::string& text, bool blockTouch) {
    Root& root = Root::Instance();
    if (!loadingTips) {
        loadingTips = Package::CreateObject("Basic", "Tips");
        if (!loadingTips) return;
    }
    loadingTips->SetSize(root.Width(), root.Height());
    WriteTitle(*loadingTips, text);
    // Pages 1 and 2 are used below, so a controller with fewer than three pages is left alone.
    if (auto* type = loadingTips->GetController("type"); type && type->PageCount() > 2) {
        type->SetSelectedIndex(blockTouch ? 2 : 1);
    }
    root.AddChild(loadingTips);
    root.Center(*loadingTips);
}

void Tip::HideLoading() {
    // The parent check makes hiding harmless when the overlay was never shown or is already
    // detached.
    if (loadingTips && loadingTips->Parent() == &Root::Instance()) loadingTips->RemoveFromParent();
}

void Tip::DelayHide(float seconds, std::shared_ptr<Element> component) {
    if (!component) return;
    engine::FrameLoop* loop = engine::FrameLoop::Current();
    if (!loop) {
        // Without a frame loop nothing would ever hide it.
        engine::Log::Warning("no frame loop to hide a toast; removing it now");
        component->RemoveFromParent();
        return;
    }
    engine::Scope::Use process(loop->ProcessScope());
    // Started without waiting; the process scope owns it until the toast is gone.
    engine::Spawn(HideAfter(std::min(3.0f, seconds), std::move(component)));
}

}  // namespace scmj
