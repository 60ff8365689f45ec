/*
 * One mutex guards both the registration flag and the display hook across threads and repeated
 * calls.
 */
#include "wire/MPLoader.h"

#include <mutex>

#include "wire/RecordRegistry.h"

namespace scmj {
namespace {

std::mutex& LoaderMutex() {
    static std::mutex mutex;
    return mutex;
}

MPLoader::DisplayHook& Hook() {
    static MPLoader::DisplayHook hook;
    return hook;
}

}  // namespace

bool MPLoader::serializerRegistered = false;

void MPLoader::Initialize() {
    DisplayHook hook;
    {
        std::lock_guard lock(LoaderMutex());
        if (!serializerRegistered) {
            wire::RecordRegistry::RegisterBuiltinRecords();
            // Set last, so the next call retries a registration that threw.
            serializerRegistered = true;
        }
        // Copied so it can run after unlocking: a hook calling back into this class would deadlock
        // on the non-recursive mutex.
        hook = Hook();
    }
    if (hook) hook(DisplaySettings{});
}

void MPLoader::SetDisplayHook(DisplayHook hook) {
    std::lock_guard lock(LoaderMutex());
    Hook() = std::move(hook);
}

bool MPLoader::IsRegistered() {
    std::lock_guard lock(LoaderMutex());
    return serializerRegistered;
}

}  // namespace scmj
