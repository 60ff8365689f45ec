#pragma once
// The hall's mode buttons and the resume of a running game: once the game socket is open it asks
// the server to resume, and a resume notification hands the game to the game scene. A component
// of the hall's UI node; it holds the notification only while it exists.
#include "engine/Component.h"
#include "engine/Task.h"
#include "engine/ui/Button.h"
#include "wire/Records.h"

namespace scmj {

class HallScene : public engine::Component {
public:
    HallScene();

    engine::ui::Element* mainUI = nullptr;
    engine::ui::Button* normalBtn = nullptr;
    engine::ui::Button* crazyBtn = nullptr;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void RegisterResume();
    engine::Task<void> LoadGamePlaying();
    void OnMatchResume(const NMatchResume& resume);

    bool _registered = false;
};

}  // namespace scmj
