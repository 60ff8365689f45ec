#!/usr/bin/env bash
# scripts/check-layers passes on the repository and, on a planted tree, names each file and
# include against the layer order and nothing else.
set -euo pipefail
root=$1
check="$root/scripts/check-layers"
fail() { echo "LayerCheckTest: $*" >&2; exit 1; }

"$check" "$root" >/dev/null || fail "the repository itself breaks the layer order"

tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
plant() { mkdir -p "$tree/$(dirname "$1")"; printf '%s\n' "${@:2}" >"$tree/$1"; }
# Against the order: each of these must be reported.
plant src/net/MajHttp.cpp '#include "net/MajHttp.h"' '#include "session/SceneType.h"'
plant src/model/MajGame.h '#include "engine/Log.h"'
plant server/Store.cpp '#include "net/Connection.h"'
plant src/session/MajService.cpp '#include "scenes/Login.h"'
plant src/ghost/Thing.h '#include "engine/Log.h"'
plant src/render/UiDrawer.cpp '#include "render/Window.h"' '#include "scenes/Tip.h"'
plant src/app/WindowApp.cpp '#include "bot/BotDriver.h"'
# Within the order: none of these may be reported.
plant src/session/MatchService.cpp '#include "scenes/Tip.h"' '#include "net/Connection.h"' '#include <vector>'
plant src/table/MajRender.cpp '#include "hud/UIRender.h"' '#include "hands/PlayerHand.h"'
plant src/hud/HudController.cpp '#include "table/TurnTimer.h"'
plant src/model/MajModel.cpp '#include "detail/EnumNames.h"' '#include "MajGame.h"'
plant server/GameRoom.h '#include "rules/Game.h"' '#include "wire/Codec.h"' '#include "model/MajGame.h"'
plant src/app/main.cpp '#include "server/Server.h"' '#include "scenes/Login.h"'
plant src/render/SceneRenderer.cpp '#include "engine/Node.h"' '#include "render/gl/GlProgram.h"'
plant src/bot/BotRun.cpp '#include "app/WindowApp.h"' '#include "table/MajRender.h"'
plant src/app/BotCommand.cpp '#include "bot/BotRun.h"' '#include "app/CommandFailed.h"'

if output=$("$check" "$tree" 2>&1); then fail "a tree against the order passed"; fi
expected=(
  'src/net/MajHttp.cpp:2 includes "session/SceneType.h", a layer above its own'
  'src/model/MajGame.h:1 includes "engine/Log.h": model builds on model only'
  'server/Store.cpp:1 includes "net/Connection.h": server builds on server, model, wire only'
  'src/session/MajService.cpp:1 includes "scenes/Login.h", a layer above its own'
  'folder ghost (src/ghost/Thing.h) has no layer in scripts/check-layers'
  'src/render/UiDrawer.cpp:2 includes "scenes/Tip.h", a layer above its own'
  'src/app/WindowApp.cpp:1 includes "bot/BotDriver.h", a layer above its own'
)
for line in "${expected[@]}"; do
  grep -qF "check-layers: $line" <<<"$output" || fail "not reported: $line"$'\n'"$output"
done
reported=$(grep -c '^check-layers: .*\(includes\|has no layer\)' <<<"$output")
[ "$reported" -eq "${#expected[@]}" ] || fail "$reported reports for ${#expected[@]} problems:"$'\n'"$output"
echo "LayerCheckTest: passed"
