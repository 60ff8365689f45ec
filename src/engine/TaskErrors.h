#pragma once
// Errors raised by the task machinery itself, as opposed to errors of the work a task does.
#include <stdexcept>
#include <string>

namespace engine {

// A task used against its contract: awaited twice at once, read before it ended, an empty task
// awaited, a frame awaited on a thread without a frame loop, a scope closed by its own running task.
class TaskMisuse : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// Raised at the awaiter of what can no longer end: a task whose scope was closed while it was
// suspended, a task dropped by its owner while awaited, a signal destroyed before it was set.
class TaskCancelled : public std::runtime_error {
public:
    TaskCancelled() : std::runtime_error("the awaited task was cancelled with its scope") {}
    explicit TaskCancelled(const std::string& why) : std::runtime_error(why) {}
};

}  // namespace engine
