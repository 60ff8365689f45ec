#pragma once
// Names of the values the client keeps in the preference store.
namespace scmj {

struct LocalKey {
    // Integer, 1 once the user has accepted the privacy terms.
    static constexpr const char* AGREEPRIVACY = "local_key_agree_privacy";
    // String: the session token; never logged.
    static constexpr const char* TOKEN = "local_key_token";
    // String: the token's expiry as the server sent it.
    static constexpr const char* TOKENEXPIRE = "local_key_token_expire";
    // Floats, 0 to 1.
    static constexpr const char* EFFECT = "local_key_effect_volume";
    static constexpr const char* MUSIC = "local_key_music_volume";
    // String: the drawing's quality tier, "auto" (light on a software GL driver), "high" or "light".
    static constexpr const char* RENDERQUALITY = "local_key_render_quality";
};

}  // namespace scmj
