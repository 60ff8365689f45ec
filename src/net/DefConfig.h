#pragma once
// Built-in defaults of the client's settings.
namespace scmj {

struct DefConfig {
    // Hours of validity from which a stored token is refreshed.
    static constexpr double TOKEN_VALID_MIN = 8.0;
    // Volumes used while none is stored.
    static constexpr float EFFECT = 1.0f;
    static constexpr float MUSIC = 1.0f;
};

}  // namespace scmj
