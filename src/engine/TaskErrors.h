#pragma once
// Errors raised by the task machinery itself, as opposed to errors of the work a task does.
#include <stdexcept>

namespace engine {

// A task used against its contract: awaited twice at once, read before it ended, an empty task
// awaited, a frame awaited on a thread without a frame loop, a scope closed by its own running task.
class TaskMisuse : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// Raised at the awaiter of a task whose scope was closed while the task was suspended.
class TaskCancelled : public std::runtime_error {
public:
    TaskCancelled() : std::runtime_error("the awaited task was cancelled with its scope") {}
};

}  // namespace engine
