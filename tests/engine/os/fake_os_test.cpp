#include "engine/os/fake_os.hpp"

#include <gtest/gtest.h>

#include "tests/support/temp_folder.hpp"

namespace engine {
namespace {

TEST(OsFake, answers_what_the_test_set) {
    FakeOs os;
    os.env_vars["QUORIM_GAME_SERVER"] = "jogo.example";
    os.features = {"mobile", "android"};
    os.os_name_text = "Android";
    os.locale_text = "pt_BR";
    EXPECT_EQ(os.env("QUORIM_GAME_SERVER"), "jogo.example");
    // A variable that was not set gives nullopt, not an empty text.
    EXPECT_EQ(os.env("QUORIM_GOOGLE_APP_FLOW"), std::nullopt);
    EXPECT_TRUE(os.has_feature("mobile"));
    EXPECT_FALSE(os.has_feature("desktop"));
    EXPECT_EQ(os.os_name(), "Android");
    EXPECT_EQ(os.locale(), "pt_BR");
}

TEST(OsFake, records_processes_and_refuses_foreign_addresses) {
    FakeOs os;
    // Process ids start at 1000 and rise by one for each spawn, so they are predictable.
    EXPECT_EQ(os.spawn("/bin/ferramenta", {"a b", "c"}), 1000);
    EXPECT_EQ(os.spawn("/bin/ferramenta", {}), 1001);
    ASSERT_EQ(os.spawned.size(), 2u);
    EXPECT_EQ(os.spawned[0].args, (std::vector<std::string>{"a b", "c"}));

    EXPECT_TRUE(os.open_url("https://quorim.example/wiki"));
    EXPECT_FALSE(os.open_url("file:///etc/passwd"));
    // This makes an accepted address fail. The attempt is still recorded, whereas the file:
    // address was turned away before recording.
    os.open_url_result = false;
    EXPECT_FALSE(os.open_url("https://quorim.example/down"));
    EXPECT_EQ(os.opened_urls, (std::vector<std::string>{"https://quorim.example/wiki", "https://quorim.example/down"}));
}

TEST(OsFake, clock_and_rng_are_the_scriptable_ones) {
    FakeOs os;
    os.manual_clock.advance_ms(1500);
    EXPECT_EQ(os.clock().monotonic_ms(), 1500);
    os.scripted_rng.push_int(4);
    EXPECT_EQ(os.rng().randi_range(1, 6), 4);
}

TEST(OsFake, user_data_dir_is_created_on_first_use) {
    const testing::TempFolder temp;
    FakeOs os;
    EXPECT_TRUE(os.user_data_dir().empty());
    os.user_data = temp / "dados" / "quorim";
    // The call itself creates the folder and its missing parent, so it must come before the
    // is_directory check.
    EXPECT_EQ(os.user_data_dir(), temp / "dados" / "quorim");
    EXPECT_TRUE(std::filesystem::is_directory(temp / "dados" / "quorim"));
}

}  // namespace
}  // namespace engine
