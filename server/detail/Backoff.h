#pragma once
// The wait before retrying an operation that keeps failing: doubles from the first wait up to the
// longest, and starts over after a success.
#include <algorithm>
#include <chrono>

namespace scmj::server::detail {

class Backoff {
public:
    Backoff(std::chrono::milliseconds first, std::chrono::milliseconds longest) : _first(first), _longest(longest) {}

    // The wait after one more failure.
    std::chrono::milliseconds Next() {
        _current = _current.count() == 0 ? _first : std::min(_current * 2, _longest);
        return _current;
    }
    void Reset() { _current = std::chrono::milliseconds(0); }

private:
    std::chrono::milliseconds _first;
    std::chrono::milliseconds _longest;
    std::chrono::milliseconds _current{0};
};

}  // namespace scmj::server::detail
