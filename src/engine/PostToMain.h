#pragma once
// How the I/O threads hand work to the main thread: the frame loop's post queue in the
// application, a plain queue in tests. The function itself must be callable from any thread.
#include <functional>

namespace engine {

using PostToMain = std::function<void(std::function<void()>)>;

}  // namespace engine
