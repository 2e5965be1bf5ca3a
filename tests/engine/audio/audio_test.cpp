/*
 * Tests audio playback from bus volumes down to the backend. The fixture writes two short WAV
 * files to a temporary folder, mounts it on a GameFs and registers an AudioServer over a
 * SilentAudio backend, so play counts and gains can be read back without sound. Bus volumes in dB
 * become a linear gain that reaches the backend on play, while music fades advance with tree.step.
 * The last two tests work without the fixture: one has no server at all, the other opens the mixer
 * backend directly.
 */
#include "engine/audio/audio_server.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>

#include "engine/audio/audio_stream_player.hpp"
#include "engine/audio/mixer_audio.hpp"
#include "engine/audio/wav.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/os/files.hpp"
#include "engine/os/game_fs.hpp"
#include "tests/support/temp_folder.hpp"

namespace engine {
namespace {

std::vector<int16_t> bip() {
    std::vector<int16_t> s(2205);
    // A phase step of 0.1 radian at 22050 Hz gives a tone of about 351 Hz, and 2205 samples last
    // 0.1 s. The peak of 8000 fits in int16_t.
    for (std::size_t i = 0; i < s.size(); ++i) {
        s[i] = static_cast<int16_t>(8000 * std::sin(static_cast<double>(i) * 0.1));
    }
    return s;
}

class AudioFixture : public ::testing::Test {
protected:
    void SetUp() override {
        files::write(pasta / "hit.wav", encode_wav(bip(), 22050));
        files::write(pasta / "theme.wav", encode_wav(bip(), 22050));
        fs.add_base(pasta.path());
        tree.set_game_fs(fs);
        auto silencio = std::make_unique<SilentAudio>();
        // The raw pointer is taken before the move below empties silencio. The server owns the
        // backend from then on, so mudo is valid only while the server lives.
        mudo = silencio.get();
        audio = tree.add_singleton(std::make_unique<AudioServer>(std::move(silencio), fs));
    }

    // Members are destroyed in reverse order: the tree goes first, then fs, and the folder last.
    testing::TempFolder pasta;
    GameFs fs;
    SceneTree tree;
    SilentAudio* mudo = nullptr;
    AudioServer* audio = nullptr;
};

TEST_F(AudioFixture, buses_combine_with_master_in_db_and_mute) {
    const int sfx = audio->get_bus_index("SFX");
    const int master = audio->get_bus_index("Master");
    ASSERT_GE(sfx, 0);
    EXPECT_GE(audio->get_bus_index("Musica"), 0);
    EXPECT_EQ(audio->get_bus_index("Voz"), -1);
    struct Caso {
        const char* nome;
        double master_db;
        double sfx_db;
        bool sfx_mudo;
        double ganho;
    };
    // Gain is 10^(dB/20), so -6.0206 dB gives 0.5. Volumes in dB add up: two buses at -6.0206 make
    // -12.0412 dB, which is 0.25.
    const Caso casos[] = {
        {"both at 0 dB", 0, 0, false, 1.0},
        {"-6 dB halves", 0, -6.0206, false, 0.5},
        {"master and bus multiply", -6.0206, -6.0206, false, 0.25},
        {"floor is silence", 0, -200, false, 0.0},
        {"mute", 0, 0, true, 0.0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        audio->set_bus_volume_db(master, c.master_db);
        audio->set_bus_volume_db(sfx, c.sfx_db);
        audio->set_bus_mute(sfx, c.sfx_mudo);
        EXPECT_NEAR(audio->bus_gain(sfx), c.ganho, 1e-4);
    }
    audio->set_bus_volume_db(sfx, -200);
    EXPECT_DOUBLE_EQ(audio->get_bus_volume_db(sfx), AudioServer::MIN_DB) << "clamped";
    // NaN is refused outright, whereas a volume that is merely too low is clamped.
    EXPECT_FALSE(audio->set_bus_volume_db(sfx, std::numeric_limits<double>::quiet_NaN()));
    EXPECT_FALSE(audio->set_bus_volume_db(7, 0));
    EXPECT_NEAR(AudioServer::linear_to_db(0.5), -6.0206, 1e-3);
    EXPECT_EQ(AudioServer::linear_to_db(0.0), AudioServer::MIN_DB);
}

TEST_F(AudioFixture, players_play_on_their_bus_and_music_fades) {
    audio->set_bus_volume_db(audio->get_bus_index("SFX"), -6.0206);
    auto* som = tree.get_root()->add_child(std::make_unique<AudioStreamPlayer>("Golpe"));
    som->set_stream("hit.wav");
    som->set_bus("SFX");
    EXPECT_TRUE(som->play());
    EXPECT_EQ(mudo->plays(), 1);
    EXPECT_NEAR(mudo->last_gain(), 0.5, 1e-4);
    som->set_stream("missing.wav");
    EXPECT_FALSE(som->play());

    auto* musica = tree.get_root()->add_child(std::make_unique<MusicPlayer>("Musica"));
    ASSERT_TRUE(musica->play("theme.wav", 2.0));
    EXPECT_DOUBLE_EQ(mudo->music_gain(), 0.0);
    // Sixty steps of 1/60 s cover 1 s of the 2 s fade-in, so the gain is near 0.5. One step moves
    // it by about 0.008, well inside the 0.02 tolerance.
    for (int i = 0; i < 60; ++i) {
        tree.step(1.0 / 60);
    }
    EXPECT_NEAR(musica->get_fade(), 0.5, 0.02);
    EXPECT_NEAR(mudo->music_gain(), 0.5, 0.02);
    musica->stop(0.5);
    // Forty steps last about 0.67 s, which runs past the 0.5 s fade-out.
    for (int i = 0; i < 40; ++i) {
        tree.step(1.0 / 60);
    }
    EXPECT_FALSE(musica->is_playing());
    EXPECT_FALSE(mudo->is_music_playing());
}

TEST(Audio, players_without_a_server_stay_silent) {
    SceneTree tree;
    auto* som = tree.get_root()->add_child(std::make_unique<AudioStreamPlayer>("Golpe"));
    som->set_stream("hit.wav");
    EXPECT_FALSE(som->play());
    EXPECT_FALSE(som->is_playing());
}

TEST(MixerAudio, plays_a_wav_on_the_dummy_driver_or_falls_back_to_silence) {
    // The last argument, 0, keeps a driver already set in the environment. The variable must be
    // set before open() so that SDL can see it.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    auto backend = MixerAudio::open();
    ASSERT_TRUE(backend);
    const auto som = backend->load(encode_wav(bip(), 22050), false);
    ASSERT_NE(som, 0u);
    EXPECT_EQ(backend->load("not a sound", false), 0u);
    // Loading must yield a nonzero id even on the silent fallback, but voices are checked only on
    // a real mixer.
    if (!backend->is_silent()) {
        const auto voz = backend->play(som, 0.5);
        EXPECT_NE(voz, 0u);
        backend->stop(voz);
        EXPECT_FALSE(backend->is_playing(voz));
    }
}

}  // namespace
}  // namespace engine
