#include "engine/Animator.h"

#include "engine/Log.h"
#include "engine/Node.h"

namespace engine {

void Animator::AddState(std::string name, State state) { _states[std::move(name)] = std::move(state); }

bool Animator::HasState(std::string_view name) const { return _states.find(name) != _states.end(); }

Task<void> Animator::Play(std::string_view name) {
    const auto found = _states.find(name);
    if (found == _states.end()) {
        Log::Warning("Animator on '{}' has no state '{}'", GetNode().Name(), name);
        return []() -> Task<void> { co_return; }();
    }
    _current = found->first;
    ++_running;
    NodeHandle node(GetNode());
    return RunState(node, this, found->second(node));
}

Task<void> Animator::RunState(NodeHandle node, Animator* self, Task<void> state) {
    struct CountDown {
        NodeHandle node;
        Animator* self;
        // The animator lives as long as its node; once the node is gone there is nothing to count.
        ~CountDown() {
            if (node.IsAlive()) --self->_running;
        }
    } countDown{node, self};
    co_await state;
}

}  // namespace engine
