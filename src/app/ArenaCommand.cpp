// `scmj arena --games N --seats P1,P2,P3,P4 [--seed S]`: plays N hands of computer players (basic,
// strong or random at East, South, West and North, the seats moving on one place each game) and
// prints per policy its mean result per game in base scores with a 95 % confidence interval and its
// win rate, then one line comparing strong with basic (or the first two policies seated).
#include "app/ArenaCommand.h"

#include <fmt/format.h>

#include <chrono>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/CommandFailed.h"
#include "rules/Arena.h"

void AddArenaCommand(CLI::App& app) {
    struct Settings {
        int32_t games = 1000;
        std::string seats = "strong,basic,basic,basic";
        uint64_t seed = 1;
    };
    auto settings = std::make_shared<Settings>();
    CLI::App* command = app.add_subcommand("arena", "Computer players against each other over many deals");
    command->add_option("--games", settings->games, "Hands to play")->check(CLI::Range(1, 10'000'000));
    command->add_option("--seats", settings->seats, "Policies at East,South,West,North: basic, strong or random");
    command->add_option("--seed", settings->seed, "Seed of the first deal");
    command->callback([settings] {
        scmj::rules::ArenaOptions options;
        options.games = settings->games;
        options.seed = settings->seed;
        std::vector<std::string> names = CLI::detail::split(settings->seats, ',');
        if (names.size() != 4) throw scmj::app::CommandFailed("--seats names four policies, East to North: " + settings->seats);
        for (std::size_t s = 0; s < 4; ++s) {
            const auto policy = scmj::rules::ArenaPolicyNamed(CLI::detail::trim_copy(names[s]));
            if (!policy) throw scmj::app::CommandFailed("unknown policy \"" + names[s] + "\" (basic, strong or random)");
            options.seats[s] = *policy;
        }
        const auto start = std::chrono::steady_clock::now();
        const scmj::rules::ArenaResult result = scmj::rules::RunArena(options);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::cout << fmt::format("{} games, seed {}, seats {} (rotated each game), {:.1f} s\n", result.games, options.seed,
                                 settings->seats, seconds);
        std::cout << fmt::format("{:<8} {:>10}  {:>30}  {:>8}\n", "policy", "seat-games", "mean per game (95% CI)", "win rate");
        for (const auto& policy : result.policies) {
            const auto& r = policy.result;
            std::cout << fmt::format("{:<8} {:>10}  {:>+9.3f} ({:+.3f} to {:+.3f})  {:>7.1f}%\n", scmj::rules::NameOf(policy.policy),
                                     r.samples, r.mean, r.low, r.high, 100.0 * policy.winRate);
        }
        if (result.first) {
            const auto& d = result.difference;
            std::cout << fmt::format("{} vs {}: {:+.3f} per game (95% CI {:+.3f} to {:+.3f}) over {} games\n",
                                     scmj::rules::NameOf(*result.first), scmj::rules::NameOf(*result.second), d.mean, d.low,
                                     d.high, d.samples);
        }
    });
}
