/*
 * Answers platform questions from the fields a test fills in, and logs process and address
 * requests instead of acting on them; only user_data_dir touches the real disk.
 */
#include "engine/os/fake_os.hpp"

#include <system_error>

namespace engine {

std::optional<std::string> FakeOs::env(std::string_view name) const {
    const auto achado = env_vars.find(name);
    if (achado == env_vars.end()) {
        return std::nullopt;
    }
    return achado->second;
}

std::filesystem::path FakeOs::user_data_dir() const {
    if (user_data.empty()) {
        return {};
    }
    std::error_code ec;
    std::filesystem::create_directories(user_data, ec);
    return ec ? std::filesystem::path() : user_data;
}

int64_t FakeOs::spawn(const std::string& program, const std::vector<std::string>& spawn_args) {
    // Recorded before the failure check, so a refused spawn still shows up; it uses up no pid.
    spawned.push_back({program, spawn_args});
    if (spawn_fails) {
        return -1;
    }
    return next_pid++;
}

bool FakeOs::open_url(const std::string& url) {
    if (!is_web_address(url)) {
        return false;
    }
    opened_urls.push_back(url);
    return open_url_result;
}

}  // namespace engine
