// The login screen against the real server: `quorim --servidor` as a child
// process on a port of its own with the sign-in verifier's stand-in, and a
// client of the program's own road in this test's tree, whose screen the
// test presses as a person would.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "engine/core/log.hpp"
#include "engine/ui/accept_dialog.hpp"
#include "engine/ui/line_edit.hpp"
#include "src/core/character_class.hpp"
#include "src/entities/player/player.hpp"
#include "src/game_state/game_state.hpp"
#include "src/main/main.hpp"
#include "src/rede/rede.hpp"
#include "src/ui/entrar/tela_de_entrada.hpp"
#include "tests/src/rede/cliente_na_estrada.hpp"
#include "tests/src/rede/jogo_no_servidor.hpp"
#include "tests/src/rede/servidor_de_teste.hpp"
#include "tests/support/porta_livre.hpp"
#include "tests/support/processo_filho.hpp"

namespace {

// The client as the program installs it, at a login screen the test
// presses itself.
class Cliente : public cliente_na_estrada::ClienteInteiro {
public:
    Cliente(const servidor_de_teste::Maquina& m, int porta) : ClienteInteiro(m, "cliente", porta, {{800, 600}, false}) {}

    TelaDeEntrada* tela() const {
        Main* m = main();
        auto* t = m ? dynamic_cast<TelaDeEntrada*>(m->find_child(TelaDeEntrada::NOME)) : nullptr;
        return t && !t->is_queued_for_deletion() ? t : nullptr;
    }
    bool entrou() const { return eu() && rede->meu_id > 0 && !tela(); }
    bool na_fase(const char* fase) const {
        const TelaDeEntrada* t = tela();
        return t && t->fase() == fase && !t->ocupado();
    }
    // Chooses a class and a name in the creation view and creates.
    bool criar(const std::string& classe, const std::string& nome) {
        TelaDeEntrada* t = tela();
        auto* carta = t ? dynamic_cast<engine::Button*>(t->find_child("ClassCard_" + classe)) : nullptr;
        if (!carta) {
            return false;
        }
        carta->press();
        passo();
        auto* campo = dynamic_cast<engine::LineEdit*>(t->find_child("NameField"));
        campo->set_text(nome);
        campo->text_changed.emit(nome);
        auto* botao = dynamic_cast<engine::Button*>(t->find_child("CreateCharacterButton"));
        if (!botao || botao->is_disabled()) {
            return false;
        }
        botao->press();
        return true;
    }
};

TEST(TelaDeEntradaPontaAPonta, sign_in_create_enter_log_out_delete_create_and_enter_again) {
    cliente_na_estrada::JogoNoServidor jogo;
    ASSERT_TRUE(jogo.ligar());
    servidor_de_teste::Maquina& m = jogo.m;
    m.verificador.definir_identidade({"sub-rui", "rui@example.com", true});

    Cliente c(m, jogo.porta);
    ASSERT_TRUE(c.na_fase(TelaDeEntrada::CONTA));
    c.tela()->botao()->press();
    ASSERT_TRUE(cliente_na_estrada::navegar(c.os, m.verificador.porta(), [&c] { c.passo(); }, cliente_na_estrada::PRAZO));
    // A new account has no character: straight to creation, no way back to a list.
    ASSERT_TRUE(c.esperar([&] { return c.na_fase(TelaDeEntrada::CRIAR); }));
    EXPECT_EQ(c.tela()->find_child("BackToCharactersButton"), nullptr);
    ASSERT_TRUE(c.criar("knight", "  Rui "));
    bool viu_a_lista = false;
    ASSERT_TRUE(c.esperar([&] {
        viu_a_lista = viu_a_lista || c.na_fase(TelaDeEntrada::PERSONAGENS);
        return c.entrou();
    })) << "entered the world with the new character";
    EXPECT_FALSE(viu_a_lista);
    EXPECT_EQ(c.main()->jogador()->display_name(), "Rui");
    EXPECT_EQ(GameState::de(*c.main())->selected_class->id, "knight");
    const std::size_t aberturas = c.os.opened_urls.size();

    // A logout: the main scene is built anew and opens on the list at once.
    const Main* antes = c.main();
    c.rede->deslogar_personagem();
    ASSERT_TRUE(c.esperar([&] { return c.main() != antes && c.na_fase(TelaDeEntrada::PERSONAGENS); }));
    EXPECT_EQ(c.main()->jogador(), nullptr);
    EXPECT_FALSE(c.rede->voltando_aos_personagens);
    EXPECT_EQ(c.os.opened_urls.size(), aberturas);  // no new sign-in
    TelaDeEntrada* tela = c.tela();
    engine::Node* botao = tela->find_children("DeleteCharacterButton_*").front();
    dynamic_cast<engine::Button*>(botao)->press();
    ASSERT_NE(tela->dialogo(), nullptr);
    tela->dialogo()->confirm();
    ASSERT_TRUE(c.esperar([&] { return c.na_fase(TelaDeEntrada::CRIAR); })) << "the last character deleted";
    ASSERT_TRUE(c.criar("archer", "Lia"));
    ASSERT_TRUE(c.esperar([&] { return c.entrou(); }));
    EXPECT_EQ(c.main()->jogador()->display_name(), "Lia");
    EXPECT_EQ(GameState::de(*c.main())->selected_class->id, "archer");

    // And a second logout comes back to the list again, Lia on it.
    antes = c.main();
    c.rede->deslogar_personagem();
    ASSERT_TRUE(c.esperar([&] { return c.main() != antes && c.na_fase(TelaDeEntrada::PERSONAGENS); }));
    EXPECT_EQ(c.tela()->find_children("CharacterButton_*").size(), 1u);
    for (const std::string& linha : jogo.log) {
        EXPECT_EQ(linha.find("Login refused"), std::string::npos) << linha;
    }
}

}  // namespace
