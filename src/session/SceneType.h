#pragma once
// The client's full-screen scenes; each value is also the scene's load index.
#include <cstdint>

namespace scmj {

enum class SceneType : int32_t {
    Login = 0,
    Hall = 1,
    Guanqia = 2,
    Game = 3,
    SeasonMode = 10,
    Match = 11,
};

}  // namespace scmj
