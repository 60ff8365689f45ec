/*
 * Checks a web address, then hands it to an installed hook or, without one, to xdg-open in a child
 * process. The check runs first on both paths, so a hook only sees addresses that passed it. True
 * means the address was handed over, not that a page opened.
 */
#include "engine/OpenUrl.h"

#include "engine/Log.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <thread>

extern char** environ;

namespace engine {
namespace {

OpenUrlHook& Hook() {
    static OpenUrlHook hook;
    return hook;
}

bool StartsWithIgnoringCase(const std::string& text, const std::string& prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

// Starts xdg-open and reaps it on a detached thread, so the caller never waits for the browser.
bool OpenWithDesktop(const std::string& url) {
    std::string program = "xdg-open";
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    const int failed = posix_spawnp(&child, "xdg-open", nullptr, nullptr, argv, environ);
    if (failed != 0) {
        Log::Warning("cannot start xdg-open: error {}", failed);
        return false;
    }
    // `child` is captured by value because this function may return before the thread runs.
    // Without the wait, the finished child would stay a zombie.
    std::thread([child] {
        int status = 0;
        waitpid(child, &status, 0);
    }).detach();
    return true;
}

}  // namespace

bool IsOpenableUrl(const std::string& url) {
    const bool schemeFits = StartsWithIgnoringCase(url, "https://") || StartsWithIgnoringCase(url, "http://");
    if (!schemeFits) return false;
    const size_t hostAt = url.find("//") + 2;
    if (hostAt >= url.size() || url[hostAt] == '/') return false;
    return std::none_of(url.begin(), url.end(), [](unsigned char c) { return c <= ' ' || c == 0x7F; });
}

bool OpenUrl(const std::string& url) {
    if (!IsOpenableUrl(url)) {
        Log::Warning("not opening \"{}\": only http and https addresses are opened", url);
        return false;
    }
    Log::Trace("open url {}", url);
    if (Hook()) {
        Hook()(url);
        return true;
    }
    return OpenWithDesktop(url);
}

void SetOpenUrlHook(OpenUrlHook hook) { Hook() = std::move(hook); }

}  // namespace engine
