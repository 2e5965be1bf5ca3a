/*
 * Checks the login screen's rules and then its behaviour as a client. The first group calls static
 * functions that need no tree: address, port, refusal line and name rule. The rest use the
 * fixture: they open the screen, press buttons by node name, answer through the fake transport and
 * compare phase, busy state, deadline, message and last request. Messages and deadlines change as
 * soon as a reply or signal arrives, while rebuilt views are looked up after a step. One table of
 * refusals serves both the static text rule and the test that sends them to a live screen.
 */
#include "src/ui/entrar/tela_de_entrada.hpp"

#include <gtest/gtest.h>

#include "engine/core/text_format.hpp"
#include "engine/ui/accept_dialog.hpp"
#include "engine/ui/line_edit.hpp"
#include "src/event_bus/event_bus.hpp"
#include "src/rede/nome_de_personagem.hpp"
#include "src/ui/config/config_panel.hpp"
#include "tests/src/ui/entrar/tela_de_entrada_fixture.hpp"

namespace {

using engine::Variant;
using teste::TelaDeEntradaTest;

// Reads the language in force at the call, which is English only until a test changes it.
std::string en(const char* chave) { return UiLocale::text(chave); }

TEST(TelaDeEntradaRegras, server_address_comes_from_the_variable_then_the_argument_then_the_official_host) {
    struct Caso {
        const char* nome;
        std::optional<std::string> variavel;
        std::vector<std::string> argumentos;
        std::string esperado;
    };
    // A variable of nothing but spaces counts as absent and lets the argument through. The
    // variable is trimmed, whereas the argument is kept as written, spaces included, and the first
    // of two wins.
    const Caso CASOS[] = {
        {"blank variable, argument", std::string("   "), {"--entrar=jogo.example"}, "jogo.example"},
        {"variable trimmed wins", std::string("  mundo.example "), {"--entrar=jogo.example"}, "mundo.example"},
        {"argument untrimmed", std::nullopt, {"--x", "--entrar= jogo "}, " jogo "},
        {"first argument of two", std::nullopt, {"--entrar=a", "--entrar=b"}, "a"},
        {"neither", std::nullopt, {}, Rede::SERVIDOR_OFICIAL},
    };
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.nome);
        engine::FakeOs os;
        // With no value the variable stays unset, which is a different case from a blank one.
        if (c.variavel) {
            os.env_vars[TelaDeEntrada::VARIAVEL_DO_SERVIDOR] = *c.variavel;
        }
        os.args = c.argumentos;
        EXPECT_EQ(TelaDeEntrada::onde(os), c.esperado);
    }
}

TEST(TelaDeEntradaRegras, the_port_is_the_games_unless_an_argument_names_another) {
    engine::FakeOs os;
    EXPECT_EQ(TelaDeEntrada::porta(os), 8412);
    os.args = {"--porta=9001"};
    EXPECT_EQ(TelaDeEntrada::porta(os), 9001);
    // Zero counts as no port named, so the game's own comes back.
    os.args = {"--porta=0"};
    EXPECT_EQ(TelaDeEntrada::porta(os), 8412);
}

TEST(TelaDeEntradaRegras, console_line_cleans_and_cuts_the_stage_and_never_shows_the_reason) {
    struct Caso {
        const char* onde;
        const char* porque;
        std::string esperado;
    };
    // Must outlive the table, whose third row keeps a pointer into it.
    const std::string longa(60, 'a');
    // The stage has its punctuation turned into underscores and is cut at 48 characters. Of the
    // reason, only a recognised category is printed, and anything else becomes `unspecified`.
    // Where a reason names both `invalid_grant` and `invalid_request`, the second is the one
    // reported.
    const Caso CASOS[] = {
        {"google", "error=access_denied&code=SECRET", "Login refused at stage: google; category=access_denied"},
        {"a.b:c@d/e\"f%g", "nothing known", "Login refused at stage: a_b_c_d_e_f_g; category=unspecified"},
        {longa.c_str(), "invalid_grant then invalid_request",
         "Login refused at stage: " + std::string(48, 'a') + "; category=invalid_request"},
        {"tempo", "temporarily_unavailable", "Login refused at stage: tempo; category=temporarily_unavailable"},
        {"conectar", "redirect_uri_mismatch", "Login refused at stage: conectar; category=redirect_uri_mismatch"},
        {"x", "invalid_client", "Login refused at stage: x; category=invalid_client"},
    };
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.onde);
        const std::string linha = TelaDeEntrada::linha_de_recusa(c.onde, c.porque);
        EXPECT_EQ(linha, c.esperado);
        // A reason may carry an authorization code, as the first row does, and it must not reach
        // the console.
        EXPECT_EQ(linha.find("SECRET"), std::string::npos);
    }
}

TEST(TelaDeEntradaRegras, the_create_rule_over_names) {
    struct Caso {
        const char* nome;
        bool valido;
    };
    // Length is counted after trimming, from 3 to 20: `Ab` falls short, the twenty letters up to
    // `t` pass and the twenty-first fails. The first character must be a letter. Digits,
    // underscores and single spaces may follow, but not a double space or a hyphen.
    const Caso CASOS[] = {
        {"Ab", false},           {"Abc", true},          {"  Abc  ", true},       {"Ab  cd", false},
        {"1abc", false},         {"_abc", false},        {"ab_1 cd", true},       {"abcdefghijklmnopqrst", true},
        {"abcdefghijklmnopqrstu", false}, {"ab-cd", false}, {"", false},          {"   ", false},
    };
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(NomeDePersonagem::valido(c.nome), c.valido);
    }
}

TEST_F(TelaDeEntradaTest, account_view_at_start_and_without_a_client_id_nothing_is_sent) {
    os.env_vars.erase("QUORIM_GOOGLE_CLIENT_ID");
    abrir();
    EXPECT_EQ(tela->fase(), TelaDeEntrada::CONTA);
    ASSERT_NE(tela->botao(), nullptr);
    // Button captions are compared as translation keys, whereas the status message already holds
    // translated text and is compared through `en`.
    EXPECT_EQ(tela->botao()->get_text(), "LOGIN_GOOGLE_CONTINUE");
    apertar("GoogleButton");
    EXPECT_EQ(recado(), en("TEXT_GOOGLE_SIGN_IN_IS_NOT_ENABLED_YET_TRY_AGAIN_LATER"));
    EXPECT_EQ(cor_do_recado(), TelaDeEntrada::RECUSA);
    EXPECT_FALSE(tela->ocupado());
    EXPECT_FALSE(tela->botao()->is_disabled());
    EXPECT_FALSE(achar("CancelButton")->is_visible());
    // The refusal comes from the screen itself, before any connection is tried.
    EXPECT_TRUE(transporte.chamadas.empty());
}

TEST_F(TelaDeEntradaTest, the_gear_opens_the_settings_overlay_once_and_its_close_button_shuts_it) {
    std::vector<bool> modal;
    EventBus::de(*tree.get_root())->ui_modal_changed.connect([&](bool aberto) { modal.push_back(aberto); });
    abrir();
    const auto painel = [this] { return dynamic_cast<ConfigPanel*>(tela->get_node_or_null(ConfigPanel::NOME)); };
    // The second round shows that closing leaves the screen able to open the panel again.
    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez);
        apertar("SettingsButton");
        ConfigPanel* c = painel();
        ASSERT_NE(c, nullptr);
        achar("SettingsButton")->press();  // a second press while it is open
        passo();
        EXPECT_EQ(tela->find_children(ConfigPanel::NOME).size(), 1u);
        engine::Button* fechar = nullptr;
        for (engine::Node* n : c->find_children("*")) {
            // The close button is recognised by its caption key among everything the panel
            // contains.
            if (auto* b = dynamic_cast<engine::Button*>(n); b && b->get_text() == "TEXT_CLOSE") {
                fechar = b;
            }
        }
        ASSERT_NE(fechar, nullptr);
        fechar->press();
        passo();
        EXPECT_EQ(painel(), nullptr);
    }
    // Two openings and two closings: the extra press made while the panel was open adds no event.
    EXPECT_EQ(modal, (std::vector<bool>{true, false, true, false}));
    EXPECT_EQ(tela->fase(), TelaDeEntrada::CONTA);
    EXPECT_TRUE(transporte.chamadas.empty());
}

TEST_F(TelaDeEntradaTest, sign_in_road_through_each_deadline_to_the_list) {
    abrir();
    apertar("GoogleButton");
    EXPECT_TRUE(tela->ocupado());
    // The deadline counts down, and the frame run by `apertar` has already taken about 0.017 s
    // from it, hence the tolerance.
    EXPECT_NEAR(tela->prazo(), TelaDeEntrada::PRAZO_CONECTAR, 0.1);
    EXPECT_TRUE(tela->esperando_servidor());
    EXPECT_TRUE(tela->botao()->is_disabled());
    EXPECT_EQ(tela->botao()->get_text(), "TEXT_CONNECTING");
    EXPECT_TRUE(achar("CancelButton")->is_visible());
    EXPECT_TRUE(disse("Login: connecting to mundo.example:8412"));
    EXPECT_EQ(transporte.chamadas.back(), "entrar mundo.example:8412");
    EXPECT_EQ(recado(), en("TEXT_CONNECTING_TO_THE_WORLD_OF_QUORIM"));
    EXPECT_EQ(cor_do_recado(), TelaDeEntrada::MUTED);
    // The mark gives way to the spinner while busy.
    EXPECT_FALSE(achar<engine::Control>("GoogleMark")->is_visible());
    EXPECT_TRUE(achar<engine::Control>("LoginActivity")->is_visible());

    transporte.conectar();
    transporte.responder({{"o_que", "google_desafio"}, {"nonce", "N"}});
    passo();
    // From the challenge on, the wait is for the person in the browser, with a deadline of its
    // own.
    EXPECT_FALSE(tela->esperando_servidor());
    EXPECT_NEAR(tela->prazo(), TelaDeEntrada::PRAZO_GOOGLE, 0.1);
    EXPECT_EQ(tela->botao()->get_text(), "TEXT_WAITING_FOR_GOOGLE");
    EXPECT_EQ(os.opened_urls.size(), 1u);  // the desktop flow opened the browser
    EXPECT_EQ(recado(), en("TEXT_FINISH_SIGNING_IN_IN_YOUR_BROWSER_THEN_RETURN_TO_THE_GAME"));

    tela->oauth()->autorizado.emit("code", "verifier", "http://127.0.0.1/cb");
    // No step since the signal: the deadline and the message must change within the handler.
    EXPECT_NEAR(tela->prazo(), TelaDeEntrada::PRAZO_VERIFICAR, 0.1);
    EXPECT_EQ(recado(), en("TEXT_VERIFYING_YOUR_GOOGLE_ACCOUNT"));
    EXPECT_EQ(o_ques().back(), "google_entrar");

    transporte.responder({{"o_que", "entrou"}, {"personagens", Variant::array({registro(7, "Ana", "mage", 4)})}});
    passo();
    EXPECT_EQ(tela->fase(), TelaDeEntrada::PERSONAGENS);
    EXPECT_FALSE(tela->ocupado());
    // Zero means that no request is pending.
    EXPECT_DOUBLE_EQ(tela->prazo(), 0.0);
    ASSERT_NE(achar("CharacterButton_7"), nullptr);
    EXPECT_EQ(achar("CharacterButton_7")->get_text(), "Ana\nMage · " + engine::format_printf(en("LOGIN_CHARACTER_LEVEL"), {4}));
    EXPECT_NE(achar<engine::Control>("AuthenticatedCaption"), nullptr);
}

TEST_F(TelaDeEntradaTest, an_account_without_characters_goes_straight_to_creation_without_a_way_back) {
    abrir();
    na_lista(Variant::array());
    EXPECT_EQ(tela->fase(), TelaDeEntrada::CRIAR);
    // The button is absent from the tree, not merely hidden, because there is no list to return
    // to.
    EXPECT_EQ(achar("BackToCharactersButton"), nullptr);
    EXPECT_NE(achar("SwitchAccountButton"), nullptr);
}

TEST_F(TelaDeEntradaTest, list_create_button_follows_the_count_and_the_server) {
    struct Caso {
        const char* nome;
        int quantos;
        bool pode;
        bool ativo;
    };
    // The button needs both fewer than three characters and the server's permission; either one
    // missing disables it.
    const Caso CASOS[] = {
        {"two, server allows", 2, true, true},
        {"three", 3, true, false},
        {"two, server refuses", 2, false, false},
    };
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.nome);
        Variant lista = Variant::array();
        for (int i = 0; i < c.quantos; ++i) {
            lista.push_back(registro(i + 1, "Nome" + std::to_string(i), "knight", 1));
        }
        abrir();
        desafiado();
        // Sent by hand because `na_lista` does not carry the server's permission. The screen
        // accepts this reply straight after the challenge, with no word from Google in between.
        transporte.responder({{"o_que", "entrou"}, {"personagens", lista}, {"pode_criar_personagem", c.pode}});
        passo();
        engine::Button* criar = achar("CreateNewCharacterButton");
        ASSERT_NE(criar, nullptr);
        EXPECT_EQ(!criar->is_disabled(), c.ativo);
        // The notice appears exactly when the button is disabled, and so does the tooltip.
        EXPECT_EQ(achar<engine::Label>("CharacterLimitNotice") != nullptr, !c.ativo);
        EXPECT_EQ(criar->get_tooltip_text().empty(), c.ativo);
        // Each pass frees its screen, so the next lookup by name starts from a new one.
        tela->queue_free();
        passo();
        tela = nullptr;
    }
}

TEST_F(TelaDeEntradaTest, short_records_draw_with_the_defaults) {
    abrir();
    // The first record has nothing but its id; the second has a number for a name and text for a
    // level. Both names become `?`, and the missing level reads as 1.
    Variant curto = Variant::array({Variant{{"id", 3}}, Variant{{"id", 4}, {"nome", 12}, {"level", "x"}}});
    na_lista(curto);
    ASSERT_NE(achar("CharacterButton_3"), nullptr);
    const std::string nivel = engine::format_printf(en("LOGIN_CHARACTER_LEVEL"), {1});
    EXPECT_TRUE(achar("CharacterButton_3")->get_text().starts_with("?\n"));
    EXPECT_TRUE(achar("CharacterButton_3")->get_text().ends_with(nivel));
    EXPECT_TRUE(achar("CharacterButton_4")->get_text().starts_with("?\n"));
    // A list that is no list is an empty one.
    transporte.responder({{"o_que", "personagem_excluido"}, {"personagens", "nada"}});
    passo();
    EXPECT_EQ(tela->fase(), TelaDeEntrada::CRIAR);
}

TEST_F(TelaDeEntradaTest, choosing_enters_the_world_and_tells_the_main_scene_once) {
    abrir();
    // Bia's class is empty on purpose: it must reach the signal as it is, giving `bia/`.
    na_lista(Variant::array({registro(7, "Ana", "archer", 4), registro(8, "Bia", "", 2)}));
    std::vector<std::string> entradas;
    tela->entrou.connect([&](const std::string& n, const std::string& c) { entradas.push_back(n + "/" + c); });
    apertar("CharacterButton_8");
    EXPECT_TRUE(tela->ocupado());
    EXPECT_NEAR(tela->prazo(), TelaDeEntrada::PRAZO_ENTRAR, 0.1);
    EXPECT_EQ(transporte.pedidos.back(), Rede::pedido_de_escolher(8));
    EXPECT_EQ(recado(), en("TEXT_ENTERING_THE_WORLD"));
    // A second choice while busy is ignored.
    achar("CharacterButton_7")->press();
    EXPECT_EQ(transporte.pedidos.back(), Rede::pedido_de_escolher(8));
    // The reply's `bia` matches the listed `Bia` without regard to case, and the signal carries
    // the server's spelling. It is sent twice to show that only the first one emits.
    transporte.responder({{"o_que", "no_mundo"}, {"nome", "bia"}});
    transporte.responder({{"o_que", "no_mundo"}, {"nome", "bia"}});
    EXPECT_EQ(entradas, std::vector<std::string>{"bia/"});
    passo();
    EXPECT_EQ(tree.get_root()->find_child(TelaDeEntrada::NOME), nullptr);
    // The screen has removed itself from the tree, so the fixture's pointer would dangle.
    tela = nullptr;
}

TEST_F(TelaDeEntradaTest, a_world_reply_for_an_unknown_name_is_refused) {
    abrir();
    na_lista(Variant::array({registro(7, "Ana", "archer", 4)}));
    apertar("CharacterButton_7");
    transporte.responder({{"o_que", "no_mundo"}, {"nome", "Zed"}});
    EXPECT_FALSE(tela->ocupado());
    EXPECT_EQ(recado(), en("TEXT_UNABLE_TO_LOAD_THIS_CHARACTER"));
    // `personagem` is a stage the screen raises by itself when the name is not in its list; the
    // server sent no error here.
    EXPECT_TRUE(disse("Login refused at stage: personagem; category=unspecified"));
}

TEST_F(TelaDeEntradaTest, creation_sends_the_trimmed_name_and_enters_with_the_new_character_unseen) {
    abrir();
    na_lista(Variant::array({registro(7, "Ana", "archer", 4)}));
    apertar("CreateNewCharacterButton");
    EXPECT_EQ(tela->fase(), TelaDeEntrada::CRIAR);
    ASSERT_FALSE(tela->classes().empty());
    // Creation goes in two steps within one view: the class cards first, and the name section only
    // once a card is pressed.
    EXPECT_FALSE(achar<engine::Control>("NameSection")->is_visible());
    apertar("ClassCard_archer");
    EXPECT_EQ(tela->classe_escolhida(), "archer");
    EXPECT_FALSE(achar<engine::Control>("ClassRow")->is_visible());
    EXPECT_TRUE(achar<engine::Control>("NameSection")->is_visible());
    EXPECT_EQ(achar<engine::Label>("Heading")->get_text(), "LOGIN_NAME_TITLE");
    EXPECT_EQ(achar<engine::Label>("StepCaption")->get_text(), "LOGIN_STEP_CHARACTER");
    EXPECT_EQ(achar<engine::Label>("ChosenLabel")->get_text(), "Archer");
    auto* campo = achar<engine::LineEdit>("NameField");
    // The spaces stay in the field; only the request further down carries the trimmed `Rui`.
    campo->set_text("  Rui  ");
    campo->text_changed.emit(campo->get_text());
    EXPECT_FALSE(achar("CreateCharacterButton")->is_disabled());
    apertar("CreateCharacterButton");
    EXPECT_TRUE(tela->ocupado());
    EXPECT_TRUE(tela->aguardando_personagem());
    EXPECT_NEAR(tela->prazo(), TelaDeEntrada::PRAZO_CRIAR, 0.1);
    EXPECT_EQ(transporte.pedidos.back(), Rede::pedido_de_criar("Rui", "archer"));
    EXPECT_TRUE(achar("CreateCharacterButton")->is_disabled());
    EXPECT_FALSE(campo->is_editable());
    // The reply brings the whole list and does not say which record is new. The screen finds it by
    // the name it sent, ignoring case, so `RUI` with id 9 is the one chosen.
    transporte.responder({{"o_que", "personagem_criado"},
                          {"personagens", Variant::array({registro(7, "Ana", "archer", 4), registro(9, "RUI", "archer", 1)})}});
    passo();
    // Straight into the world: the list is never shown.
    EXPECT_EQ(tela->fase(), TelaDeEntrada::CRIAR);
    EXPECT_TRUE(tela->ocupado());
    // Entering starts a deadline of its own in place of the creation's.
    EXPECT_NEAR(tela->prazo(), TelaDeEntrada::PRAZO_ENTRAR, 0.1);
    EXPECT_EQ(transporte.pedidos.back(), Rede::pedido_de_escolher(9));
}

TEST_F(TelaDeEntradaTest, back_to_the_list_and_class_choice_dropped) {
    abrir();
    na_lista(Variant::array({registro(7, "Ana", "archer", 4)}));
    apertar("CreateNewCharacterButton");
    apertar("ClassCard_mage");
    apertar("ChangeClassButton");
    // An empty string stands for no class chosen.
    EXPECT_EQ(tela->classe_escolhida(), "");
    EXPECT_TRUE(achar<engine::Control>("ClassRow")->is_visible());
    EXPECT_EQ(achar<engine::Label>("Heading")->get_text(), "LOGIN_CHOOSE_PATH");
    apertar("BackToCharactersButton");
    EXPECT_EQ(tela->fase(), TelaDeEntrada::PERSONAGENS);
    EXPECT_NE(achar("CharacterButton_7"), nullptr);
}

TEST_F(TelaDeEntradaTest, the_create_button_follows_the_name_the_class_and_the_server) {
    struct Caso {
        const char* nome;
        const char* classe;
        bool pode;
        bool ativo;
    };
    const Caso CASOS[] = {
        {"Ab", "knight", true, false},    {"Abc", "knight", true, true},  {"Ab  cd", "knight", true, false},
        {"1abc", "knight", true, false},  {"Abc", "", true, false},       {"Abc", "knight", false, false},
    };
    abrir();
    na_lista(Variant::array());
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(std::string(c.nome) + "/" + c.classe);
        // The permission normally comes with the server's reply; here it is set directly on the
        // sign-in client.
        tela->entrada()->pode_criar_personagem = c.pode;
        // The rows share one screen, so the class chosen in one is still there in the next. The
        // row without a class therefore has to press the change button to drop `knight`.
        if (*c.classe) {
            if (engine::Button* carta = achar(std::string("ClassCard_") + c.classe)) {
                carta->press();
            }
        } else if (engine::Button* trocar = achar("ChangeClassButton")) {
            trocar->press();
        }
        auto* campo = achar<engine::LineEdit>("NameField");
        campo->set_text(c.nome);
        campo->text_changed.emit(campo->get_text());
        EXPECT_EQ(!achar("CreateCharacterButton")->is_disabled(), c.ativo);
        // Enter in the field creates only by the same rule, the server's word aside.
        const std::size_t antes = transporte.pedidos.size();
        campo->text_submitted.emit(campo->get_text());
        // The last row shows the difference: permission is withheld and the button is disabled,
        // yet Enter still sends the request and leaves the refusal to the server.
        EXPECT_EQ(transporte.pedidos.size() > antes, *c.classe && NomeDePersonagem::valido(c.nome));
        // A request that was sent leaves the screen busy, and the next row needs it idle again.
        if (tela->ocupado()) {
            transporte.responder({{"o_que", "erro"}, {"onde", "criar_personagem"}, {"porque", "x"}});
        }
    }
}

struct CasoDeRecusa {
    const char* onde;
    const char* porque;
    const char* chave;  // null: the reason itself
};
// Used both for the static text rule and on a live screen, so a new stage added here is tested in
// both. `escolher` and `conta` share one text, and `excluir_personagem` shows the server's own
// sentence.
const CasoDeRecusa RECUSAS[] = {
    {"google", "access_denied", "LOGIN_AUTH_ERROR"},
    {"conectar", "x", "TEXT_THE_SERVER_IS_UNAVAILABLE_TRY_AGAIN_SHORTLY"},
    {"criar_personagem", "x", "TEXT_THIS_NAME_IS_TAKEN_OR_INVALID_CHOOSE_ANOTHER"},
    {"limite_personagens", "x", "TEXT_CHARACTER_LIMIT_REACHED"},
    {"excluir_online", "x", "TEXT_CHARACTER_DELETE_ONLINE"},
    {"excluir_guild", "x", "TEXT_CHARACTER_DELETE_GUILD"},
    {"excluir_personagem", "The store said no.", nullptr},
    {"escolher", "x", "TEXT_UNABLE_TO_LOAD_THIS_CHARACTER"},
    {"conta", "x", "TEXT_UNABLE_TO_LOAD_THIS_CHARACTER"},
};

TEST(TelaDeEntradaRegras, each_refusal_stage_has_its_text) {
    for (const CasoDeRecusa& c : RECUSAS) {
        SCOPED_TRACE(c.onde);
        // The function returns a translation key, or the reason itself where the stage has no text
        // of its own.
        EXPECT_EQ(TelaDeEntrada::texto_da_recusa(c.onde, c.porque), c.chave ? c.chave : c.porque);
    }
    EXPECT_EQ(TelaDeEntrada::texto_da_recusa("tempo", "x"), "TEXT_THE_REQUEST_TIMED_OUT_TRY_AGAIN");
}

TEST_F(TelaDeEntradaTest, a_server_refusal_in_the_list_leaves_the_view_idle_with_the_text_in_the_refusal_colour) {
    abrir();
    na_lista(Variant::array({registro(7, "Ana", "archer", 4)}));
    for (const CasoDeRecusa& c : RECUSAS) {
        if (std::string_view(c.onde) == "conectar") {
            continue;  // the transport's own word, below
        }
        SCOPED_TRACE(c.onde);
        // The same screen goes through the whole table, so each refusal must leave the character
        // button usable for the next pass.
        apertar("CharacterButton_7");
        ASSERT_TRUE(tela->ocupado());
        transporte.responder({{"o_que", "erro"}, {"onde", c.onde}, {"porque", c.porque}});
        EXPECT_FALSE(tela->ocupado());
        EXPECT_DOUBLE_EQ(tela->prazo(), 0.0);
        EXPECT_EQ(tela->fase(), TelaDeEntrada::PERSONAGENS);
        EXPECT_EQ(recado(), c.chave ? en(c.chave) : std::string(c.porque));
        EXPECT_EQ(cor_do_recado(), TelaDeEntrada::RECUSA);
        EXPECT_TRUE(disse(TelaDeEntrada::linha_de_recusa(c.onde, c.porque)));
    }
    // The server's sentence is shown to the player but must stay out of the console, where only
    // the category belongs.
    for (const std::string& linha : log) {
        EXPECT_EQ(linha.find("The store said no."), std::string::npos) << linha;
    }
}

TEST_F(TelaDeEntradaTest, a_server_that_never_answers_times_out_with_its_address_and_retry_connects_again) {
    abrir();
    apertar("GoogleButton");
    // With the frame run by the press this makes about 19.52 s, just inside the 20 s limit; the
    // next 0.6 s bring it to about 20.12.
    esperar(19.5);
    EXPECT_TRUE(tela->ocupado());
    esperar(0.6);
    EXPECT_FALSE(tela->ocupado());
    EXPECT_EQ(transporte.chamadas.back(), "desligar");
    // The wait ended before any challenge, so the text names the host and port instead of the
    // general time-out.
    EXPECT_EQ(recado(), engine::format_printf(en("LOGIN_SERVER_TIMEOUT"), {"mundo.example", 8412}));
    EXPECT_EQ(cor_do_recado(), TelaDeEntrada::RECUSA);
    EXPECT_EQ(tela->botao()->get_text(), "LOGIN_RETRY");
    EXPECT_FALSE(achar("CancelButton")->is_visible());
    EXPECT_FALSE(achar<engine::Control>("LoginActivity")->is_visible());
    EXPECT_TRUE(disse("Login refused at stage: tempo; category=unspecified"));
    // The retry button is the same node under another caption.
    apertar("GoogleButton");
    EXPECT_EQ(transporte.chamadas.back(), "entrar mundo.example:8412");
    EXPECT_TRUE(tela->ocupado());
}

TEST_F(TelaDeEntradaTest, a_failed_connection_before_the_challenge_is_a_connection_time_out) {
    abrir();
    apertar("GoogleButton");
    // No time passes here: a refused connection gives the time-out's message at once.
    transporte.recusar();
    passo();
    EXPECT_FALSE(tela->ocupado());
    EXPECT_EQ(recado(), engine::format_printf(en("LOGIN_SERVER_TIMEOUT"), {"mundo.example", 8412}));
    EXPECT_EQ(tela->botao()->get_text(), "LOGIN_RETRY");
}

TEST_F(TelaDeEntradaTest, google_failure_while_waiting_shows_the_auth_error_and_stops_the_flow) {
    abrir();
    desafiado();
    ASSERT_TRUE(tela->oauth()->em_fluxo());
    tela->oauth()->falhou.emit("error=access_denied");
    EXPECT_FALSE(tela->ocupado());
    // The signal alone does not prove the flow has ended, so the test checks that the screen
    // stopped it.
    EXPECT_FALSE(tela->oauth()->em_fluxo());
    EXPECT_EQ(recado(), en("LOGIN_AUTH_ERROR"));
    EXPECT_TRUE(disse("Login refused at stage: google; category=access_denied"));
}

TEST_F(TelaDeEntradaTest, cancel_while_waiting_for_google_closes_the_connection_and_starts_over) {
    abrir();
    desafiado();
    // Leaves only what the cancellation itself calls.
    transporte.chamadas.clear();
    apertar("CancelButton");
    EXPECT_EQ(transporte.chamadas, std::vector<std::string>{"desligar"});
    EXPECT_FALSE(tela->oauth()->em_fluxo());
    EXPECT_FALSE(tela->ocupado());
    // A cancellation brings back the first caption, where a failure would offer a retry.
    EXPECT_EQ(tela->botao()->get_text(), "LOGIN_GOOGLE_CONTINUE");
    EXPECT_FALSE(achar("CancelButton")->is_visible());
    EXPECT_EQ(recado(), "");
}

TEST_F(TelaDeEntradaTest, the_site_flow_shows_its_code_in_the_language_of_the_moment) {
    // Set before the screen opens; with these the challenge starts the site flow, the one
    // `em_fluxo_app` reports.
    os.env_vars[TelaDeEntrada::VARIAVEL_DO_SITE] = "1";
    os.env_vars["QUORIM_GOOGLE_APP_LOGIN_SITE"] = "https://site.example";
    struct Caso {
        const char* locale;
        const char* palavra;
    };
    for (const Caso& c : {Caso{"en", "Code"}, Caso{"pt_BR", "Código"}, Caso{"es", "Código"}}) {
        SCOPED_TRACE(c.locale);
        abrir();
        // Changed once the screen is already open, so the message has to follow the language in
        // force when the code arrives.
        Settings::de(*tree.get_root())->definir_idioma(c.locale);
        desafiado();
        ASSERT_TRUE(tela->oauth()->em_fluxo_app());
        // The code travels as text, so its leading zero survives.
        tela->oauth()->app_iniciado.emit("0427");
        EXPECT_TRUE(recado().ends_with(std::string("  ·  ") + c.palavra + " 0427")) << recado();
        EXPECT_TRUE(recado().starts_with(en("TEXT_FINISH_SIGNING_IN_IN_YOUR_BROWSER_THEN_RETURN_TO_THE_GAME")));
        tela->queue_free();
        passo();
        tela = nullptr;
    }
}

TEST_F(TelaDeEntradaTest, the_site_polls_pass_through_and_a_pending_answer_polls_again) {
    os.env_vars[TelaDeEntrada::VARIAVEL_DO_SITE] = "1";
    os.env_vars["QUORIM_GOOGLE_APP_LOGIN_SITE"] = "https://site.example";
    abrir();
    desafiado();
    const std::size_t antes = transporte.pedidos.size();
    // Each poll becomes one more `google_entrar` request on the open connection.
    tela->oauth()->app_sondar.emit("V");
    ASSERT_EQ(transporte.pedidos.size(), antes + 1);
    EXPECT_EQ(engine::read_text(transporte.pedidos.back(), "o_que"), "google_entrar");
    // A pending answer is not a refusal: the flow and the busy state both carry on.
    transporte.responder({{"o_que", "google_pendente"}});
    EXPECT_TRUE(tela->oauth()->em_fluxo_app());
    EXPECT_TRUE(tela->ocupado());
}

TEST_F(TelaDeEntradaTest, deletion_asks_first_and_its_own_timer_never_times_out_a_later_request) {
    abrir();
    na_lista(Variant::array({registro(7, "Ana", "archer", 4), registro(8, "Bia", "mage", 2)}));
    apertar("DeleteCharacterButton_7");
    engine::ConfirmationDialog* dialogo = tela->dialogo();
    ASSERT_NE(dialogo, nullptr);
    EXPECT_EQ(dialogo->get_label().get_text(), engine::format_printf(en("TEXT_CONFIRM_DELETE_CHARACTER"), {"Ana"}));
    // Stands for the dialog's OK button; the deletion request is expected only after it.
    dialogo->confirm();
    passo();
    EXPECT_TRUE(tela->ocupado());
    EXPECT_EQ(transporte.pedidos.back(), Rede::pedido_de_excluir(7));
    EXPECT_EQ(recado(), en("TEXT_DELETING_CHARACTER"));
    transporte.responder({{"o_que", "erro"}, {"onde", "excluir_guild"}, {"porque", "x"}});
    EXPECT_FALSE(tela->ocupado());
    EXPECT_EQ(recado(), en("TEXT_CHARACTER_DELETE_GUILD"));
    // If the refusal left the deletion's 20 s timer running, it would go off about 15 s into the
    // choice that follows.
    esperar(5);
    apertar("CharacterButton_8");
    // Past the refused deletion's 20 s, within the choice's own 25 s.
    esperar(18);
    EXPECT_TRUE(tela->ocupado());
    EXPECT_EQ(recado(), en("TEXT_ENTERING_THE_WORLD"));
    // Eight more seconds make 26 since the choice, past its own 25.
    esperar(8);
    EXPECT_FALSE(tela->ocupado());
    EXPECT_EQ(recado(), en("TEXT_THE_REQUEST_TIMED_OUT_TRY_AGAIN"));
}

TEST_F(TelaDeEntradaTest, deleting_the_last_character_opens_creation) {
    abrir();
    na_lista(Variant::array({registro(7, "Ana", "archer", 4)}));
    apertar("DeleteCharacterButton_7");
    tela->dialogo()->confirm();
    passo();
    // The reply carries the list that remains, and an empty one leads to creation just as it does
    // at sign-in.
    transporte.responder({{"o_que", "personagem_excluido"}, {"personagens", Variant::array()}});
    passo();
    EXPECT_EQ(tela->fase(), TelaDeEntrada::CRIAR);
    EXPECT_FALSE(tela->ocupado());
    EXPECT_EQ(tela->dialogo(), nullptr);
}

TEST_F(TelaDeEntradaTest, an_unanswered_deletion_times_out_once_and_frees_its_dialog) {
    abrir();
    na_lista(Variant::array({registro(7, "Ana", "archer", 4)}));
    apertar("DeleteCharacterButton_7");
    tela->dialogo()->confirm();
    passo();
    esperar(20.2);
    // One more frame for a dialog that was only queued to be freed.
    passo();
    EXPECT_FALSE(tela->ocupado());
    EXPECT_EQ(tela->dialogo(), nullptr);
    EXPECT_EQ(recado(), en("TEXT_THE_REQUEST_TIMED_OUT_TRY_AGAIN"));
    // One line exactly: two timers reporting the same deletion would leave two.
    EXPECT_EQ(std::count(log.begin(), log.end(), "Login refused at stage: tempo; category=unspecified"), 1);
}

TEST_F(TelaDeEntradaTest, a_language_change_re_captions_the_list_and_re_renders_the_status) {
    abrir();
    na_lista(Variant::array({registro(7, "Ana", "mage", 4)}));
    apertar("CharacterButton_7");
    transporte.responder({{"o_que", "erro"}, {"onde", "escolher"}, {"porque", "x"}});
    Settings::de(*tree.get_root())->definir_idioma("pt_BR");
    passo();
    EXPECT_EQ(achar("CharacterButton_7")->get_text(), TelaDeEntrada::character_caption(registro(7, "Ana", "mage", 4)));
    EXPECT_EQ(achar("CharacterButton_7")->get_text(),
              "Ana\n" + UiLocale::class_name_for("mage") + " · " + UiLocale::text("LOGIN_CHARACTER_LEVEL", Variant::array({4})));
    // The comparisons above compute both sides in the current language and would agree in English
    // too. A literal Portuguese word proves that the language really changed.
    EXPECT_NE(achar("CharacterButton_7")->get_text().find("Nível"), std::string::npos);
    EXPECT_EQ(recado(), UiLocale::text("TEXT_UNABLE_TO_LOAD_THIS_CHARACTER"));
    EXPECT_NE(recado(), "Unable to load this character.");
}

TEST_F(TelaDeEntradaTest, the_return_after_a_logout_shows_the_list_and_clears_the_flag) {
    Rede* rede = Rede::de(*tree.get_root());
    // This is the state a logout leaves for the next screen: the flag and the list already
    // received, so no new sign-in is needed.
    rede->voltando_aos_personagens = true;
    rede->personagens_apos_logout = Variant::array({registro(7, "Ana", "mage", 4)});
    abrir();
    EXPECT_EQ(tela->fase(), TelaDeEntrada::PERSONAGENS);
    EXPECT_NE(achar("CharacterButton_7"), nullptr);
    // The screen uses up the flag and the list as it opens; left behind, they would send a later
    // opening to an old list.
    EXPECT_FALSE(rede->voltando_aos_personagens);
    EXPECT_TRUE(rede->personagens_apos_logout.empty());
    // No reply has granted this on the new screen, so the return itself must set it, or the create
    // button would be disabled.
    EXPECT_TRUE(tela->entrada()->pode_criar_personagem);
    EXPECT_FALSE(achar("CreateNewCharacterButton")->is_disabled());
}

TEST_F(TelaDeEntradaTest, switching_account_from_the_list_forgets_the_name_and_the_class) {
    abrir();
    // With an empty list the creation view opens, and there a class and a name can be left half
    // entered.
    na_lista(Variant::array());
    apertar("ClassCard_knight");
    auto* campo = achar<engine::LineEdit>("NameField");
    campo->set_text("Rui");
    campo->text_changed.emit("Rui");
    transporte.chamadas.clear();
    apertar("SwitchAccountButton");
    EXPECT_EQ(transporte.chamadas, std::vector<std::string>{"desligar"});
    EXPECT_EQ(tela->fase(), TelaDeEntrada::CONTA);
    EXPECT_EQ(tela->nick(), "");
    EXPECT_EQ(tela->classe_escolhida(), "");
    // The previous account's records go too, along with what was typed.
    EXPECT_TRUE(tela->entrada()->personagens.empty());
}

}  // namespace
