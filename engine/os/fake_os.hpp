#pragma once

#include <map>
#include <set>

#include "engine/os/manual_clock.hpp"
#include "engine/os/os.hpp"
#include "engine/os/scripted_rng.hpp"

namespace engine {

// A platform for tests: every answer is a public field the test sets, the
// clock is a ManualClock and the generator a ScriptedRng, and processes and
// addresses are recorded instead of started. open_url refuses what SystemOs
// refuses, so a test sees the same refusals the player would.
class FakeOs final : public Os {
public:
    struct Spawned {
        std::string program;
        std::vector<std::string> args;
    };

    FakeOs() = default;
    explicit FakeOs(std::vector<std::string> cmdline) : args(std::move(cmdline)) {}

    const std::vector<std::string>& cmdline_args() const override { return args; }
    std::optional<std::string> env(std::string_view name) const override;
    bool has_feature(std::string_view tag) const override { return features.contains(std::string(tag)); }
    std::string os_name() const override { return os_name_text; }
    std::string locale() const override { return locale_text; }
    std::string executable_path() const override { return executable; }
    // Created on first use, like the real one, when set.
    std::filesystem::path user_data_dir() const override;
    std::filesystem::path game_data_dir() const override { return game_data; }

    // Records the call; answers the next pid, or -1 when `spawn_fails`.
    int64_t spawn(const std::string& program, const std::vector<std::string>& spawn_args) override;
    // Records only addresses that pass is_web_address, and answers `open_url_result` for them.
    bool open_url(const std::string& url) override;

    Clock& clock() override { return manual_clock; }
    Rng& rng() override { return scripted_rng; }

    std::vector<std::string> args;
    std::map<std::string, std::string, std::less<>> env_vars;
    std::set<std::string, std::less<>> features{"desktop", "linux"};
    std::string os_name_text = "Linux";
    std::string locale_text = "en";
    std::string executable = "/opt/quorim/quorim";
    std::filesystem::path user_data;
    std::filesystem::path game_data;

    bool spawn_fails = false;
    int64_t next_pid = 1000;
    bool open_url_result = true;
    std::vector<Spawned> spawned;
    std::vector<std::string> opened_urls;

    ManualClock manual_clock;
    ScriptedRng scripted_rng;
};

}  // namespace engine
