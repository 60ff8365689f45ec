/*
 * Keeps a tree of scopes and ends the tasks and callbacks tied to them. Close drops the shared
 * life token that bound callbacks test, then closes the children, then cancels this scope's own
 * tasks. The destructor runs Close before it detaches from the tree. The current scope is a
 * per-thread pointer that Use guards save and restore, so guards must end in reverse order.
 */
#include "engine/Scope.h"

#include "engine/Log.h"
#include "engine/detail/PromiseBase.h"

#include <algorithm>
#include <exception>

namespace engine {
namespace {
thread_local Scope* currentScope = nullptr;
}

Scope::Scope(std::string name)
    : _name(std::move(name)), _life(std::make_shared<detail::ScopeLife>(detail::ScopeLife{this})) {}

Scope::Scope(Scope& parent, std::string name) : Scope(std::move(name)) {
    _parent = &parent;
    parent._children.push_back(this);
    // A child of a closed parent starts closed, so callbacks bound to it do nothing.
    if (!parent._open) Close();
}

Scope::~Scope() {
    try {
        Close();
    } catch (const std::exception& error) {
        // A scope destroyed from inside its own running task would leave that task's frame in use.
        Log::Error("Scope '{}' destroyed while in use: {}", _name, error.what());
        std::terminate();
    }
    // Children may outlive this object; clearing their parent pointer keeps their destructors from
    // touching it.
    while (!_children.empty()) {
        _children.back()->_parent = nullptr;
        _children.pop_back();
    }
    if (_parent != nullptr) {
        auto& siblings = _parent->_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    if (currentScope == this) currentScope = _parent;
}

void Scope::Close() {
    // Checked before anything changes, so a throw here leaves this scope open and its tasks
    // intact.
    for (detail::ListHook* hook = _tasks.Front(); hook != nullptr; hook = _tasks.Next(hook))
        if (static_cast<detail::PromiseHook*>(hook)->promise->running)
            throw TaskMisuse("scope '" + _name +
                             "' was closed by one of its own running tasks; request the close for the "
                             "frame boundary instead (FrameLoop::LoadScene)");
    _open = false;
    _life.reset();
    // Children copy: a child may unregister while closing.
    const std::vector<Scope*> children = _children;
    for (Scope* child : children) child->Close();
    while (detail::ListHook* hook = _tasks.Front()) static_cast<detail::PromiseHook*>(hook)->promise->Cancel();
}

Scope* Scope::Current() { return currentScope; }

void detail::SetCurrentScope(Scope* scope) { currentScope = scope; }

Scope::Use::Use(Scope& scope) : _previous(currentScope) { currentScope = &scope; }
Scope::Use::Use(Scope* scope) : _previous(currentScope) { currentScope = scope; }
Scope::Use::~Use() { currentScope = _previous; }

}  // namespace engine
