/*
 * Runs the login screen on a scene tree with a fake OS, a temporary user folder and a scripted
 * transport. A test calls `abrir` first; `apertar`, `desafiado` and `na_lista` then act on the
 * screen in `tela`, inject the server's replies and step a frame so the view can follow. Requests
 * and calls pile up in the one transport, and console lines in `log`, for the test to read back.
 * The constructor also changes process-wide state (locale, text source, log sink), which the
 * destructor puts back.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/translation_server.hpp"
#include "engine/os/fake_os.hpp"
#include "engine/os/game_fs.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "src/core/papel.hpp"
#include "src/main/singletons.hpp"
#include "src/rede/cliente/entrada.hpp"
#include "src/rede/cliente/google_oauth.hpp"
#include "src/rede/rede.hpp"
#include "src/settings/settings.hpp"
#include "src/ui/entrar/tela_de_entrada.hpp"
#include "src/ui/ui_locale.hpp"
#include "tests/src/rede/cliente/transporte_falso.hpp"
#include "tests/support/temp_folder.hpp"

namespace teste {

// A client tree over the build's game data with the login screen on a fake
// transport: the test plays the server through the transport and Google
// through the screen's own `GoogleOAuth` signals, and steps the clock.
class TelaDeEntradaTest : public ::testing::Test {
protected:
    TelaDeEntradaTest() {
        fs.add_base(QUORIM_GAME_DATA_DIR);
        os.user_data = pasta.path();
        os.env_vars = {{"QUORIM_GOOGLE_CLIENT_ID", "test-client"}, {"QUORIM_GAME_SERVER", "mundo.example"}};
        tree.set_os(os);
        tree.set_game_fs(fs);
        UiLocale::set_game_fs(&fs);
        UiLocale::reset();
        engine::TranslationServer::set_locale("en");
        Singletons::criar(tree);
        engine::Log::set_sink([this](engine::LogLevel, std::string_view m) { log.emplace_back(m); });
    }
    ~TelaDeEntradaTest() override {
        // The sink captures `this` and writes to `log`, so it must go here, while the members
        // still exist.
        engine::Log::set_sink({});
        engine::TranslationServer::set_locale("en");
        Papel::definir(Papel::Qual::SOZINHO);
        UiLocale::set_game_fs(nullptr);
        UiLocale::reset();
    }

    TelaDeEntrada* abrir() {
        auto nova = std::make_unique<TelaDeEntrada>();
        // The transport is handed over before the screen enters the tree, so it is in place from
        // the first frame.
        nova->usar_transporte(transporte);
        tela = tree.get_root()->add_child(std::move(nova));
        if (GoogleOAuth* g = tela->oauth()) {
            g->definir_porta_de_retorno(0);
        }
        passo();
        return tela;
    }
    void passo(double segundos = 1.0 / 60.0) { tree.step(segundos); }
    // Whole seconds in steps of a tenth.
    void esperar(double segundos) {
        // Ten additions of 0.1 fall just short of 1.0; without the tolerance `esperar(1.0)` would
        // take an eleventh step.
        for (double t = 0.0; t < segundos - 1e-9; t += 0.1) {
            tree.step(0.1);
        }
    }
    template <class T = engine::Button>
    T* achar(std::string_view nome) const {
        return tela ? dynamic_cast<T*>(tela->find_child(nome)) : nullptr;
    }
    void apertar(std::string_view nome) {
        engine::Button* b = achar(nome);
        // A failed ASSERT leaves only this helper, and the calling test goes on.
        ASSERT_NE(b, nullptr) << nome;
        ASSERT_FALSE(b->is_disabled()) << nome;
        b->press();
        passo();
    }
    // Signed in up to the server's challenge.
    void desafiado() {
        apertar("GoogleButton");
        transporte.conectar();
        transporte.responder({{"o_que", "google_desafio"}, {"nonce", "N"}});
        passo();
    }
    // Signed in with the account's list `lista`.
    void na_lista(const engine::Variant& lista) {
        desafiado();
        tela->oauth()->autorizado.emit("code", "verifier", "http://127.0.0.1/cb");
        transporte.responder({{"o_que", "entrou"}, {"personagens", lista}});
        passo();
    }
    std::string recado() const {
        // A hidden label and a closed screen both read as an empty message.
        engine::Label* l = tela ? tela->recado() : nullptr;
        return l && l->is_visible() ? l->get_text() : std::string();
    }
    engine::Color cor_do_recado() const { return tela->recado()->get_theme_color("font_color"); }
    bool disse(std::string_view linha) const { return std::find(log.begin(), log.end(), linha) != log.end(); }
    std::vector<std::string> o_ques() const {
        std::vector<std::string> r;
        for (const engine::Variant& p : transporte.pedidos) {
            r.push_back(engine::read_text(p, "o_que"));
        }
        return r;
    }
    static engine::Variant registro(int64_t id, const std::string& nome, const std::string& classe, int64_t level) {
        return {{"id", id}, {"nome", nome}, {"classe", classe}, {"level", level}};
    }

    engine::testing::TempFolder pasta;
    engine::FakeOs os;
    engine::GameFs fs;
    TransporteFalso transporte;
    // Declared after the OS, the files and the transport, so it is destroyed before them.
    engine::SceneTree tree;
    // Owned by the tree. A test that frees the screen must null this, because the helpers check
    // only for null.
    TelaDeEntrada* tela = nullptr;
    std::vector<std::string> log;
};

}  // namespace teste
