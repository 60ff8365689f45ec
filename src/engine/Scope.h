#pragma once
// engine::Scope: a lifetime that tasks and callbacks belong to. A scene is a scope; process-wide
// services live in the frame loop's process scope. Closing a scope destroys its suspended tasks
// without resuming them and turns every callback bound to it into a no-op. Tasks belong to the
// scope that is current when they start (Scope::Current(), set by Scope::Use and by the loop).
#include "engine/TaskErrors.h"
#include "engine/detail/HookList.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

namespace detail {
struct PromiseBase;
struct ScopeLife;
}  // namespace detail

class Scope {
public:
    explicit Scope(std::string name = "scope");
    // A child scope closes with its parent at the latest.
    Scope(Scope& parent, std::string name);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

    const std::string& Name() const { return _name; }
    bool IsOpen() const { return _open; }
    // Suspended tasks this scope owns (held by task objects or adopted).
    std::size_t TaskCount() const { return _tasks.Size(); }

    // Closes child scopes, then destroys every suspended task of this scope without resuming it.
    // Calling it from one of this scope's own running tasks is misuse (TaskMisuse): close at a
    // frame boundary instead (FrameLoop::LoadScene). Idempotent.
    void Close();

    // A callable that runs `callback` with this scope current while the scope is open, and does
    // nothing once it closed. Hand these to process-wide services (socket handlers, HTTP callbacks).
    // A callback with a result returns std::optional of it, empty when the scope was gone.
    template <typename Callback>
    auto Bind(Callback&& callback) const;

    // Bind to the current scope: what a component hands to a service from inside its own code.
    template <typename Callback>
    static auto BindCurrent(Callback&& callback);

    // The scope new tasks belong to; null when none was set on this thread.
    static Scope* Current();

    // Makes a scope current for the lifetime of the guard.
    class Use {
    public:
        explicit Use(Scope& scope);
        explicit Use(Scope* scope);
        ~Use();
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;

    private:
        Scope* _previous;
    };

private:
    friend struct detail::PromiseBase;
    template <typename Callback>
    friend class BoundCallback;

    std::string _name;
    Scope* _parent = nullptr;
    std::vector<Scope*> _children;
    detail::HookList _tasks;
    std::shared_ptr<detail::ScopeLife> _life;
    bool _open = true;
};

namespace detail {
struct ScopeLife {
    Scope* scope;
};
// Used where a task resumes another directly; the frame loop restores the previous scope after.
void SetCurrentScope(Scope* scope);
}  // namespace detail

// What Scope::Bind returns: copyable when the callback is, so it fits std::function.
template <typename Callback>
class BoundCallback {
public:
    BoundCallback(std::weak_ptr<detail::ScopeLife> life, Callback callback)
        : _life(std::move(life)), _callback(std::move(callback)) {}

    // Whether calling now would run the callback.
    bool IsAlive() const { return !_life.expired(); }

    template <typename... Args>
    auto operator()(Args&&... args) -> std::conditional_t<
        std::is_void_v<std::invoke_result_t<Callback&, Args...>>, void,
        std::optional<std::invoke_result_t<Callback&, Args...>>> {
        using Result = std::invoke_result_t<Callback&, Args...>;
        const std::shared_ptr<detail::ScopeLife> life = _life.lock();
        if constexpr (std::is_void_v<Result>) {
            if (!life) return;
            Scope::Use use(*life->scope);
            std::invoke(_callback, std::forward<Args>(args)...);
        } else {
            if (!life) return std::nullopt;
            Scope::Use use(*life->scope);
            return std::optional<Result>(std::invoke(_callback, std::forward<Args>(args)...));
        }
    }

private:
    std::weak_ptr<detail::ScopeLife> _life;
    Callback _callback;
};

template <typename Callback>
auto Scope::Bind(Callback&& callback) const {
    return BoundCallback<std::decay_t<Callback>>(_life, std::forward<Callback>(callback));
}

template <typename Callback>
auto Scope::BindCurrent(Callback&& callback) {
    Scope* current = Current();
    if (current == nullptr) throw TaskMisuse("Scope::BindCurrent called with no current scope");
    return current->Bind(std::forward<Callback>(callback));
}

}  // namespace engine
