/*
 * Names the entries that one scene stores and the next looks up. Both sides must also agree on the
 * value's type, because Transfer::Get returns null when the entry holds another one.
 */
#pragma once
// Keys of the scene hand-off map (`Transfer::data`).
namespace scmj {

struct TransKey {
    static constexpr const char* TOKEN = "token";
    static constexpr const char* PROFILE = "profile";
    static constexpr const char* SEASON = "season";
    static constexpr const char* SEAT = "seat";
    static constexpr const char* PLAYID = "playId";
    static constexpr const char* SEASONINFO = "seasonInfo";
    static constexpr const char* PLAYERS = "players";
    static constexpr const char* GAMEID = "gameId";
    static constexpr const char* POSITION = "position";
    static constexpr const char* GHOSTS = "ghosts";
    static constexpr const char* GUANQIA = "guanqia";
};

}  // namespace scmj
