/*
 * Exercises the sound director by raising the game's signals and then asking the silent device and
 * the director what they played. Effects enter through tocar() or through signals from the bus,
 * the player and the monsters, and take the voices in turn; music enters through map loads and
 * player steps. Two kinds of time are involved: the manual clock decides whether a repeated effect
 * is dropped, and tree steps carry the music's fade. A test therefore calls esperar() between
 * effects and passos() during fades.
 */
#include "src/audio_director/audio_director.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_backend.hpp"
#include "engine/audio/audio_server.hpp"
#include "engine/audio/audio_stream_player.hpp"
#include "src/core/attack_data.hpp"
#include "src/entities/components/combat_component.hpp"
#include "src/entities/components/inventory_component.hpp"
#include "src/entities/components/stats_component.hpp"
#include "src/entities/monster/monster.hpp"
#include "src/event_bus/event_bus.hpp"
#include "src/game_state/game_state.hpp"
#include "src/world/game_map/game_map.hpp"
#include "tests/src/main/partida.hpp"

namespace {

// The game's tree over the drawn sounds, on the silent device, with the
// clock stepped by hand.
struct Sons {
    Sons() {
        auto dispositivo = std::make_unique<engine::SilentAudio>();
        // The audio server takes the device over on the next line, so its address is kept to count
        // the plays.
        silencio = dispositivo.get();
        p.tree.add_singleton(std::make_unique<engine::AudioServer>(std::move(dispositivo), p.fs));
        diretor = AudioDirector::de(*p.tree.get_root());
        bus = EventBus::de(*p.tree.get_root());
    }
    // The effect the last voice started, by name ("" when none).
    std::string ultimo() const {
        // proxima_voz() is the voice to be used next, so the last one used is one step back.
        // Adding VOZES before taking the remainder keeps the number from going negative: with 12
        // voices and 0 next, (0 + 11) % 12 gives 11.
        const int v = (diretor->proxima_voz() + AudioDirector::VOZES - 1) % AudioDirector::VOZES;
        const std::string& s = diretor->voz(v)->get_stream();
        // Cuts the folder in front and the four characters of ".wav" behind, so PASTA followed by
        // "moeda.wav" becomes "moeda".
        return s.empty() ? "" : s.substr(std::string(AudioDirector::PASTA).size(), s.size() - 4 - std::string(AudioDirector::PASTA).size());
    }
    void esperar(int ms) { p.os.manual_clock.advance_ms(ms); }
    // A map scene of its own, without the game's maps, announced as loaded.
    GameMap* carregar(const char* nome, engine::Variant zonas = nullptr) {
        auto mapa = std::make_unique<GameMap>(nome);
        if (!zonas.is_null()) {
            // The regions have to be on the map before map_loaded goes out, since listeners read
            // the map during that signal. A null argument leaves the entry absent.
            mapa->set_meta("zonas", zonas);
        }
        GameMap* m = p.tree.get_root()->add_child(std::move(mapa));
        bus->map_loaded.emit(m);
        return m;
    }
    void passos(double segundos) {
        // The small margin keeps rounding in the running sum from adding a step: 0.6 s is meant to
        // be 12 steps of 0.05.
        for (double t = 0; t < segundos - 1e-9; t += 0.05) {
            p.tree.step(0.05);
        }
    }

    teste::Partida p;
    engine::SilentAudio* silencio = nullptr;
    AudioDirector* diretor = nullptr;
    EventBus* bus = nullptr;
};

engine::Variant zona(int x, int y, int w, int h, const char* trilha) {
    engine::Variant z = {{"x", x}, {"y", y}, {"w", w}, {"h", h}};
    // A null track leaves the key out altogether, which is how a region without music is
    // represented.
    if (trilha) {
        z["trilha"] = trilha;
    }
    return z;
}

// Cells are 48 px wide and the 24 leads to the middle, so cell (1, 1) becomes the point (72, 72).
engine::Vector2 na_casa(int x, int y) {
    return {x * 48.0 + 24.0, y * 48.0 + 24.0};
}

TEST(AudioDirector, repeats_within_the_window_drop_and_voices_go_round) {
    Sons s;
    ASSERT_TRUE(s.diretor->tem_som("moeda"));
    s.esperar(1000);
    s.diretor->tocar("moeda");
    const int depois_da_primeira = s.silencio->plays();
    EXPECT_EQ(depois_da_primeira, 1);
    s.esperar(30);
    s.diretor->tocar("moeda");
    EXPECT_EQ(s.silencio->plays(), 1) << "0.03 s later: one sound";
    // The calls for "moeda" fall at 0, 30 and 80 ms. The second is dropped; the third plays, 80 ms
    // after the sound that was heard and 50 ms after the dropped call.
    s.esperar(50);
    s.diretor->tocar("moeda");
    s.diretor->tocar("pegar");
    EXPECT_EQ(s.silencio->plays(), 3) << "0.05 s after the last start, and another name at the same moment";

    // Thirteen different effects: the thirteenth takes the voice of the first.
    const std::vector<std::string> treze = {"beber", "clique", "cura", "dano", "flecha", "fogo", "gelo",
                                            "golpe_fisico", "golpe_magico", "morte", "passo", "subir_nivel",
                                            "travessia"};
    s.esperar(100);
    // With 12 voices and 3 as the next, the thirteenth effect lands on (3 + 12) % 12 = 3 again,
    // and the next voice is then 4.
    const int primeira = s.diretor->proxima_voz();
    for (const std::string& nome : treze) {
        s.diretor->tocar(nome);
    }
    EXPECT_EQ(s.diretor->voz(primeira)->get_stream(), std::string(AudioDirector::PASTA) + "travessia.wav");
    EXPECT_EQ(s.diretor->proxima_voz(), (primeira + 1) % AudioDirector::VOZES);

    s.diretor->tocar("nao_existe");
    s.diretor->tocar("nao_existe");
    // Asking twice for a missing sound logs one line, so a sound used often cannot flood the log.
    EXPECT_EQ(std::count(s.p.log.begin(), s.p.log.end(), "AudioDirector: som ausente: nao_existe"), 1);
}

TEST(AudioDirector, the_local_players_numbers_play_once_per_hook) {
    Sons s;
    Main* m = s.p.comecar(Estrada::SOZINHO);
    Player* jogador = m->jogador();
    ASSERT_NE(jogador, nullptr);
    EXPECT_TRUE(jogador->has_meta(AudioDirector::LIGADO));
    // A second connection would make each change sound twice and break the counts of 1 below; the
    // LIGADO mark on the player is what tells that it is already connected. The null spawn has to
    // be ignored.
    s.bus->player_spawned.emit(jogador);  // again: not hooked twice
    s.bus->player_spawned.emit(nullptr);

    StatsComponent* stats = jogador->stats();
    InventoryComponent* mochila = jogador->inventory();
    struct Passo {
        const char* nome;
        std::function<void()> fazer;
        int sons;
        const char* efeito;
    };
    // The rows run on the same player, so their order counts: the heal needs the damage before it
    // to have something to give back, and the gold is spent after it was earned.
    const std::vector<Passo> passos = {
        {"vida cai", [&] { stats->take_damage(10); }, 1, "dano"},
        {"vida sobe", [&] { stats->heal(5); }, 0, nullptr},
        {"ouro sobe", [&] { mochila->add_gold(30); }, 1, "moeda"},
        {"ouro cai", [&] { mochila->add_gold(-10); }, 0, nullptr},
        {"sobe de nivel", [&] { stats->gain_experience(stats->experience_to_next()); }, 1, "subir_nivel"},
    };
    for (const Passo& passo : passos) {
        SCOPED_TRACE(passo.nome);
        // Moves past the repeat window, so a silent row is silent because of its change and not
        // because of the sound before it.
        s.esperar(100);
        const int antes = s.silencio->plays();
        passo.fazer();
        EXPECT_EQ(s.silencio->plays() - antes, passo.sons);
        if (passo.efeito) {
            EXPECT_EQ(s.ultimo(), passo.efeito);
        }
    }

    // The stroke sound follows the local player's attack.
    CombatComponent* combate = jogador->combat();
    ASSERT_NE(combate, nullptr);
    for (const char* impacto : {"fire", "magic", "physical"}) {
        SCOPED_TRACE(impacto);
        auto ataque = std::make_shared<AttackData>();
        ataque->impact_effect = impacto;
        combate->attack = ataque;
        s.esperar(100);
        // The signal is raised by hand with a null target, so the stroke sound depends on the
        // attack data alone and needs no fight.
        combate->attack_performed.emit(nullptr, 1);
        EXPECT_EQ(s.ultimo(), std::string(impacto) == "physical" ? "golpe_fisico" : "golpe_magico");
    }
}

TEST(AudioDirector, map_music_and_the_crossing_sound) {
    Sons s;
    const int antes = s.silencio->plays();
    s.carregar("Hunt4");
    EXPECT_EQ(s.silencio->plays(), antes) << "the first map plays no crossing";
    EXPECT_EQ(s.diretor->trilha_atual(), "campo");
    EXPECT_EQ(s.diretor->musica()->get_track(), std::string(AudioDirector::PASTA_MUSICA) + "campo.wav");
    EXPECT_FALSE(s.diretor->trocando()) << "from silence the track starts at once";

    s.esperar(100);
    s.carregar("Cidadela");
    EXPECT_EQ(s.ultimo(), "travessia");
    // trilha_atual() already names the wanted music, here none, while the old track is still
    // fading out on the player.
    EXPECT_EQ(s.diretor->trilha_atual(), "");
    EXPECT_TRUE(s.diretor->trocando()) << "fades out to silence";
    s.passos(0.6);
    EXPECT_FALSE(s.diretor->musica()->is_playing());
    // The volume goes back to 0 dB once the music has stopped; left at the faded level, the next
    // track would start inaudible.
    EXPECT_DOUBLE_EQ(s.diretor->musica()->get_volume_db(), 0.0);
}

TEST(AudioDirector, region_music_follows_the_local_player) {
    Sons s;
    // The first two regions share a track side by side. The last two overlap on cells such as (1,
    // 7), where the first of them has no track.
    engine::Variant zonas = engine::Variant::array(
        {zona(0, 0, 5, 5, "campo"), zona(5, 0, 5, 5, "campo"), zona(0, 5, 5, 5, nullptr), zona(0, 5, 10, 5, "ruinas")});
    s.carregar("Regioes", zonas);
    EXPECT_EQ(s.diretor->trilha_atual(), "") << "no local player yet: no change";
    engine::Node* local = s.p.tree.get_root()->add_child(std::make_unique<engine::Node>("Eu"));
    // Steps are matched against the registered local player, so before this call no body could
    // choose the music.
    GameState::de(*local)->register_local_player(local);

    s.bus->player_moved.emit(local, na_casa(1, 1));
    EXPECT_EQ(s.diretor->trilha_atual(), "campo");
    s.bus->player_moved.emit(local, na_casa(7, 1));
    EXPECT_EQ(s.diretor->trilha_atual(), "campo");
    EXPECT_FALSE(s.diretor->trocando()) << "the same track in the next region does not restart";
    s.bus->player_moved.emit(local, na_casa(40, 40));
    EXPECT_EQ(s.diretor->trilha_atual(), "campo") << "outside every region the music stays";

    engine::Node* outro = s.p.tree.get_root()->add_child(std::make_unique<engine::Node>("Outro"));
    // Cell (1, 7) would select "ruinas" for the local player, so the unchanged track shows that
    // the body was compared.
    s.bus->player_moved.emit(outro, na_casa(1, 7));
    EXPECT_EQ(s.diretor->trilha_atual(), "campo") << "another body's steps choose nothing";

    // A region without a track is passed over for the next that holds the cell.
    s.bus->player_moved.emit(local, na_casa(1, 7));
    EXPECT_EQ(s.diretor->trilha_atual(), "ruinas");
    EXPECT_TRUE(s.diretor->trocando());
    s.passos(0.3);
    const double meio = s.diretor->musica()->get_volume_db();
    // About 0.3 s into the fade the volume is near -20 dB; the tolerance allows for where a step
    // of 0.05 s falls.
    EXPECT_NEAR(meio, -20.0, 2.5);
    // A newer change during the fade: that fade never switches, a new one
    // runs from where the volume stands.
    s.diretor->tocar_trilha("cidade");
    s.passos(0.3);
    // The fade towards "ruinas" would be 0.6 s old by now, long enough to have finished, yet the
    // old track is still on. That fade was given up and the new one has not reached its switch.
    EXPECT_EQ(s.diretor->musica()->get_track(), std::string(AudioDirector::PASTA_MUSICA) + "campo.wav");
    EXPECT_LT(s.diretor->musica()->get_volume_db(), meio);
    s.passos(0.35);
    EXPECT_EQ(s.diretor->musica()->get_track(), std::string(AudioDirector::PASTA_MUSICA) + "cidade.wav");
    EXPECT_DOUBLE_EQ(s.diretor->musica()->get_volume_db(), 0.0);
    s.diretor->tocar_trilha("cidade");
    // Asking for the track already chosen starts no fade, so repeated requests are harmless to the
    // music.
    EXPECT_FALSE(s.diretor->trocando());
}

TEST(AudioDirector, deaths_of_the_maps_own_monsters) {
    Sons s;
    auto mapa = std::make_unique<GameMap>("Pequeno");
    Monster* dele = mapa->add_child(std::make_unique<Monster>("Lobo"));
    engine::Node* pasta = mapa->add_child(std::make_unique<engine::Node>("Objetos"));
    // This monster sits one level deeper, inside a plain node, so a walk over the map's direct
    // children does not meet it.
    Monster* fundo = pasta->add_child(std::make_unique<Monster>("Fundo"));
    GameMap* m = s.p.tree.get_root()->add_child(std::move(mapa));
    s.bus->map_loaded.emit(m);
    // Added after map_loaded, when the director has already made its connections.
    Monster* depois = m->add_child(std::make_unique<Monster>("Depois"));

    s.esperar(100);
    const int antes = s.silencio->plays();
    fundo->died.emit(fundo, nullptr);
    depois->died.emit(depois, nullptr);
    EXPECT_EQ(s.silencio->plays(), antes) << "only the map's direct children as they were at load";
    dele->died.emit(dele, nullptr);
    EXPECT_EQ(s.silencio->plays(), antes + 1);
    EXPECT_EQ(s.ultimo(), "morte");

    s.esperar(100);
    // The argument false reports a modal that is no longer open, and that change clicks as well.
    s.bus->ui_modal_changed.emit(false);
    EXPECT_EQ(s.ultimo(), "clique");
}

TEST(AudioDirector, the_starting_map_plays_its_regions_track) {
    Sons s;
    s.p.comecar(Estrada::SOZINHO);
    EXPECT_FALSE(s.diretor->trilha_atual().empty());
    EXPECT_TRUE(s.diretor->musica()->is_playing());
    // The streamed front() is evaluated only when the expectation fails, that is, when the log has
    // at least one line.
    EXPECT_TRUE(s.p.log.empty()) << s.p.log.front();
}

}  // namespace
