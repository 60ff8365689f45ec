#pragma once
// Plays named states on its node. A state is a task that animates nodes (the desk rising, a
// banner sliding in); states are registered by the code that builds the model.
#include "engine/Component.h"
#include "engine/NodeHandle.h"
#include "engine/Task.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace engine {

class Animator : public Component {
public:
    using State = std::function<Task<void>(NodeHandle node)>;

    void AddState(std::string name, State state);
    bool HasState(std::string_view name) const;

    // Starts the named state on this animator's node; the task ends with the state's animation.
    // An unknown state is logged as a warning and ends at once. States are not cancelled: playing
    // another state while one runs lets both run, the later one writing last.
    Task<void> Play(std::string_view name);

    bool IsPlaying() const { return _running > 0; }
    // The state played last; empty before the first Play.
    const std::string& CurrentState() const { return _current; }

private:
    static Task<void> RunState(NodeHandle node, Animator* self, Task<void> state);

    std::map<std::string, State, std::less<>> _states;
    std::string _current;
    int _running = 0;
};

}  // namespace engine
