#include "engine/AudioBackend.h"

#include "engine/FrameLoop.h"
#include "engine/SilentAudioBackend.h"

#include <chrono>

namespace engine {

namespace {

// Frame time of this thread's loop, so tests that step the loop also step the sounds; real time
// where no loop runs.
std::shared_ptr<AudioBackend> MakeDefault() {
    auto start = std::chrono::steady_clock::now();
    return std::make_shared<SilentAudioBackend>([start] {
        if (FrameLoop* loop = FrameLoop::Current()) return loop->Time();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    });
}

std::shared_ptr<AudioBackend>& Storage() {
    static std::shared_ptr<AudioBackend> backend = MakeDefault();
    return backend;
}

}  // namespace

AudioBackend& AudioBackend::Current() { return *Storage(); }

std::shared_ptr<AudioBackend> AudioBackend::CurrentShared() { return Storage(); }

std::shared_ptr<AudioBackend> AudioBackend::Install(std::shared_ptr<AudioBackend> backend) {
    auto previous = std::move(Storage());
    Storage() = backend ? std::move(backend) : MakeDefault();
    return previous;
}

}  // namespace engine
