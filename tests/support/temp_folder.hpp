#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

namespace engine::testing {

// A fresh folder, named after the test and the process so parallel CTest runs
// never share one, and numbered so two folders in one test never share one
// either; removed with everything in it at the end.
class TempFolder {
public:
    TempFolder() {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string nome = "quorim-";
        // Appended piece by piece: gcc 12 sees a false overlap in "-" + string.
        if (info) {
            nome += info->test_suite_name();
            nome += '-';
            nome += info->name();
        } else {
            nome += "test";
        }
        nome += '-';
        nome += std::to_string(::getpid());
        nome += '-';
        nome += std::to_string(_seguinte()++);
        _raiz = std::filesystem::path(::testing::TempDir()) / nome;
        std::error_code ec;
        std::filesystem::remove_all(_raiz, ec);
        std::filesystem::create_directories(_raiz, ec);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(_raiz, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return _raiz; }
    std::filesystem::path operator/(const std::filesystem::path& resto) const { return _raiz / resto; }

private:
    static int& _seguinte() {
        static int n = 0;
        return n;
    }

    std::filesystem::path _raiz;
};

}  // namespace engine::testing
