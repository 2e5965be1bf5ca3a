// The dedicated server as it ships: `quorim --servidor` as a child process
// on a port of its own over temporary user folders, reached by a headless
// client, the operator's probe and a second server.
#include <signal.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <algorithm>
#include <chrono>
#include <map>
#include <system_error>
#include <thread>
#include <tuple>
#include <vector>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/scene_tree.hpp"
#include "engine/os/fake_os.hpp"
#include "engine/os/files.hpp"
#include "engine/os/game_fs.hpp"
#include "engine/render/image_store.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/window.hpp"
#include "engine/ui/font_text_measure.hpp"
#include "engine/ui/gui.hpp"
#include "src/core/control_audit.hpp"
#include "src/entities/components/name_plate.hpp"
#include "src/rede/persistencia/persistencia.hpp"
#include "src/rede/servidor/servidor.hpp"
#include "tests/engine/render/janela_de_teste.hpp"
#include "tests/src/rede/cliente_de_teste.hpp"
#include "tests/src/rede/servidor_de_teste.hpp"
#include "tests/support/porta_livre.hpp"
#include "tests/support/processo_filho.hpp"

using engine::Variant;
using engine::testing::ProcessoFilho;
using servidor_de_teste::Maquina;
namespace fs = std::filesystem;

namespace {

// The order of steps carries the test: the first server must hold the port before the second tries
// it, and the player must still be in the world when the signal goes out, since the stop is
// expected to save exactly one character. The saved tables are read only once the child has ended.
TEST(ServidorDeVerdade, hosts_signs_a_player_in_and_saves_the_character_when_sigterm_stops_it) {
    Maquina m;
    const int porta = engine::testing::porta_livre();
    std::unique_ptr<ProcessoFilho> servidor = m.servidor(porta, m.casa, "servidor.log");
    ASSERT_TRUE(servidor->esperar_na_saida(Maquina::de_pe(porta))) << servidor->saida();

    // A second server with its own store and the same key cannot take the port.
    const fs::path outra = m.raiz.path() / "outro";
    // The copy creates the last folder of its target but not the folders above it, so the parent
    // is made first. With the key files in place, the second server's failure comes down to the
    // port, which the message checked below confirms.
    engine::files::make_dirs(outra / "quorim");
    fs::copy(m.usuario() / "tls", outra / "quorim" / "tls", fs::copy_options::recursive);
    std::unique_ptr<ProcessoFilho> segundo = m.servidor(porta, outra, "segundo.log");
    // An empty optional is not equal to 1 either, so a child that yields no exit code fails here
    // as well as one that exits with another code.
    EXPECT_EQ(segundo->esperar(), std::optional<int>(1)) << segundo->saida();
    EXPECT_NE(segundo->saida().find("nao consegui abrir a porta"), std::string::npos) << segundo->saida();

    // The operator's check passes against it.
    ProcessoFilho sonda(QUORIM_SONDA, {"--porta=" + std::to_string(porta)}, m.ambiente(m.raiz.path() / "sonda"),
                        m.saida / "sonda.log");
    EXPECT_EQ(sonda.esperar(), std::optional<int>(0)) << sonda.saida();

    // A player signs in with Google through the stand-in, makes a knight and enters the world.
    ClienteDeTeste c(m.jogo, m.raiz.path() / "cliente");
    // The server is another process running in real time, so the client's steps need a pause
    // between them; it is set before the first wait, which is the connection itself.
    c.dormir_ms = ClienteDeTeste::PASSO_MS;
    ASSERT_TRUE(c.entrar(porta));
    Variant r = servidor_de_teste::entrar_com_google(c, m.verificador, {});
    ASSERT_EQ(engine::read_text(r, "o_que"), "entrou") << r.dump();
    r = c.responder([](Rede& rede) { rede.criar_o_personagem("Ana", "knight"); });
    ASSERT_EQ(engine::read_text(r, "o_que"), "personagem_criado") << r.dump();
    // The id the server answered with is used twice: to choose the character now, and as the key
    // of its row in the saved table after the stop.
    const int64_t ana = engine::read_int(r, "id");
    ASSERT_TRUE(servidor_de_teste::escolher(c, ana));

    // Nothing saved it since it was made at (0, 0); the stop saves where it stands.
    ASSERT_TRUE(servidor->sinalizar(SIGTERM));
    // The client is still connected and in the world here, which is why the stop reports 1
    // character; the idle server further down reports 0.
    EXPECT_EQ(servidor->esperar(), std::optional<int>(0)) << servidor->saida();
    EXPECT_NE(servidor->saida().find("Servidor: parando (SIGTERM)"), std::string::npos);
    EXPECT_NE(servidor->saida().find("parado; 1 personagem(ns) e o mundo salvos"), std::string::npos)
        << servidor->saida();
    const fs::path tabela = m.usuario() / Persistencia::PASTA / "personagens.json";
    // A file that cannot be read becomes empty text instead of an access to an empty optional, so
    // the failure shows up in the checks of the row below.
    const Variant linhas = Variant::parse(engine::files::read(tabela).value_or(""), nullptr, false);
    const Variant linha = engine::read_dict(linhas, std::to_string(ana));
    EXPECT_EQ(engine::read_text(linha, "nome"), "Ana");
    EXPECT_EQ(engine::read_text(linha, "mapa"), "src/world/maps/mundo/mundo");
    // The two coordinates are compared as a pair, so one of them may be zero: (0, 5) passes and
    // (0, 0) fails. A missing coordinate counts as 0, so a row without both fails too.
    EXPECT_NE(Variant({{"x", linha.value("x", 0)}, {"y", linha.value("y", 0)}}), Variant({{"x", 0}, {"y", 0}}));
    const Variant corpo = engine::read_dict(linha, "corpo");
    EXPECT_EQ(engine::read_text(corpo, "classe"), "knight");
    EXPECT_TRUE(engine::read_bool(corpo, "kit_inicial_recebido"));
    EXPECT_TRUE(engine::files::exists(m.usuario() / "world_time.cfg")) << "the world clock was stored too";
}

// A build tree's game data may hold another server's certificate: a client
// build made for the official server, or one that `gerar_certificado` run by
// another account wrote there. The server still serves with the certificate
// of its own key; a client built beside it that ships that certificate signs
// in, and one that ships the other is refused, as it trusts only its own.
TEST(ServidorDeVerdade, serves_with_its_own_certificate_when_the_game_data_holds_another) {
    Maquina m;
    // Read before any server runs, so this is the certificate that belongs to the prepared user
    // folder, not one a server put there later.
    const std::optional<std::string> meu = engine::files::read(m.usuario() / Segredo::CERTIFICADO_DO_USUARIO);
    engine::FakeOs outra_conta;
    // The other account gets a user folder of its own, so generating its pair leaves the one under
    // test untouched.
    outra_conta.user_data = m.raiz.path() / "outra_conta";
    ASSERT_TRUE(Segredo::gerar(outra_conta));
    const std::optional<std::string> alheio =
        engine::files::read(outra_conta.user_data / Segredo::CERTIFICADO_DO_USUARIO);
    // Without two different certificates the rest would prove nothing: a server using either one
    // would satisfy both clients.
    ASSERT_TRUE(meu && alheio && meu != alheio);
    ASSERT_TRUE(engine::files::write(m.jogo / Segredo::CERTIFICADO, *alheio));

    const int porta = engine::testing::porta_livre();
    std::unique_ptr<ProcessoFilho> servidor = m.servidor(porta);
    ASSERT_TRUE(servidor->esperar_na_saida(Maquina::de_pe(porta))) << servidor->saida();
    EXPECT_EQ(engine::files::read(m.jogo / Segredo::CERTIFICADO), alheio) << "the game data is left as it was";

    // The first client needs game data that differs from the server's in its certificate, so it
    // gets a folder holding just that file. The second client below uses `m.jogo`, where the other
    // account's certificate was written.
    const fs::path jogo_do_cliente = m.raiz.path() / "jogo_do_cliente";
    ASSERT_TRUE(engine::files::make_dirs(jogo_do_cliente / "certificados"));
    ASSERT_TRUE(engine::files::write(jogo_do_cliente / Segredo::CERTIFICADO, *meu));
    ClienteDeTeste c(jogo_do_cliente, m.raiz.path() / "cliente");
    c.dormir_ms = ClienteDeTeste::PASSO_MS;
    ASSERT_TRUE(c.entrar(porta));
    const Variant r = servidor_de_teste::entrar_com_google(c, m.verificador, {});
    EXPECT_EQ(engine::read_text(r, "o_que"), "entrou") << r.dump();

    ClienteDeTeste estranho(m.jogo, m.raiz.path() / "estranho");
    estranho.dormir_ms = ClienteDeTeste::PASSO_MS;
    bool recusado = false;
    // Connected before the attempt begins, so that a refusal cannot arrive while nobody listens
    // for it.
    estranho.rede->recusado.connect([&](const std::string&) { recusado = true; });
    // True here only means the attempt was started; the outcome comes later, through the signal or
    // the connection's state.
    ASSERT_TRUE(estranho.rede->entrar("127.0.0.1", porta));
    // The wait ends on either outcome. If the server were wrongly accepted, it would stop at once
    // and the two checks below would tell which way it went, instead of the steps running out.
    EXPECT_TRUE(estranho.esperar([&] { return recusado || estranho.rede->conexao_ativa(); }));
    EXPECT_TRUE(recusado);
    EXPECT_FALSE(estranho.rede->conexao_ativa());

    ASSERT_TRUE(servidor->sinalizar(SIGTERM));
    EXPECT_EQ(servidor->esperar(), std::optional<int>(0)) << servidor->saida();
}

TEST(ServidorDeVerdade, sigint_and_sigterm_stop_an_idle_server_cleanly) {
    Maquina m;
    // Both turns share one machine, so the second server starts over the folders the first one
    // left on stopping. Each turn has its own port and its own log, named after the signal, so the
    // text searched below cannot come from the other run.
    for (const auto& [sinal, nome] : {std::pair{SIGINT, "SIGINT"}, std::pair{SIGTERM, "SIGTERM"}}) {
        SCOPED_TRACE(nome);
        const int porta = engine::testing::porta_livre();
        std::unique_ptr<ProcessoFilho> servidor = m.servidor(porta, m.casa, std::string(nome) + ".log");
        // The signal has to wait for the server to be up: before a handler is installed, the
        // default action of either signal ends the process without an exit code of 0.
        ASSERT_TRUE(servidor->esperar_na_saida(Maquina::de_pe(porta))) << servidor->saida();
        ASSERT_TRUE(servidor->sinalizar(sinal));
        EXPECT_EQ(servidor->esperar(), std::optional<int>(0)) << servidor->saida();
        EXPECT_NE(servidor->saida().find("parado; 0 personagem(ns) e o mundo salvos"), std::string::npos)
            << servidor->saida();
    }
}

// The deployment names its owner through the environment; the owner's first
// verified Google sign-in raises its account to the highest role.
TEST(ServidorDeVerdade, the_owner_the_deployment_names_becomes_super_admin_on_signing_in) {
    Maquina m;
    const int porta = engine::testing::porta_livre();
    std::map<std::string, std::string> ambiente = m.ambiente(m.casa);
    ambiente[Servidor::VARIAVEL_DO_DONO] = " Dono@Example.com ";
    ProcessoFilho servidor(QUORIM_EXE, {"--servidor", "--porta=" + std::to_string(porta)}, ambiente,
                           m.saida / "servidor.log");
    ASSERT_TRUE(servidor.esperar_na_saida(Maquina::de_pe(porta))) << servidor.saida();

    // Looks an account up by its email in the stored table. It is called while the server still
    // runs, so the role has to be stored at sign-in and not just at the stop. The two fallback
    // texts keep an account without a role apart from an account that was not found.
    const auto papel_de = [&m](const std::string& email) {
        const Variant contas = m.tabela("contas.json");
        for (const auto& [id, conta] : contas.items()) {
            if (engine::read_text(conta, "email") == email) {
                return engine::read_text(conta, "admin_role", "?");
            }
        }
        return std::string("(no account)");
    };
    // The ordinary player signs in first, so the highest role cannot be explained by being the
    // first account created.
    for (const auto& [sub, email] : {std::pair{"sub-jogador", "jogador@example.com"}, std::pair{"sub-dono", "dono@example.com"}}) {
        ClienteDeTeste c(m.jogo, m.raiz.path() / sub);
        c.dormir_ms = ClienteDeTeste::PASSO_MS;
        ASSERT_TRUE(c.entrar(porta));
        const Variant r = servidor_de_teste::entrar_com_google(c, m.verificador, {sub, email, true});
        ASSERT_EQ(engine::read_text(r, "o_que"), "entrou") << r.dump();
    }
    EXPECT_EQ(papel_de("dono@example.com"), "SUPER_ADMIN");
    EXPECT_NE(papel_de("jogador@example.com"), "SUPER_ADMIN");
    ASSERT_TRUE(servidor.sinalizar(SIGTERM));
    EXPECT_EQ(servidor.esperar(), std::optional<int>(0)) << servidor.saida();
}

// Two scripted clients stepped together, each request waited out on both.
struct Dupla {
    // Held by reference: both clients must outlive the pair, and what they hear stays readable
    // through the clients themselves.
    ClienteDeTeste& a;
    ClienteDeTeste& b;

    template <class Cond>
    bool esperar(Cond pronto) {
        // Both clients advance before each look at the condition, because one's request often
        // changes what the other is told, and a client that is not stepped would not take it in.
        // At least one step is made even if the condition already holds; false means the steps ran
        // out.
        for (int i = 0; i < ClienteDeTeste::PASSOS; ++i) {
            a.passo();
            b.passo();
            if (pronto()) {
                return true;
            }
        }
        return false;
    }
    // The "guild_result" of a guild request `quem` sends; null when none came.
    Variant guild(ClienteDeTeste& quem, const Variant& pedido) {
        // Marks where the answers to this request can begin, so an older result is not mistaken
        // for the new one. With 5 messages already heard, the search starts at index 5. An index
        // also stays valid while the list grows during the wait.
        const std::size_t antes = quem.sociais.size();
        quem.rede->pedir_social(pedido);
        Variant r;
        // The outcome of the wait is not looked at: if the steps run out, `r` is still null, and
        // callers comparing it with an expected answer fail.
        esperar([&] {
            for (std::size_t i = antes; i < quem.sociais.size(); ++i) {
                if (engine::read_text(quem.sociais[i], "o_que") == "guild_result") {
                    r = quem.sociais[i];
                    return true;
                }
            }
            return false;
        });
        return r;
    }
};

// The newest "guild_state" the client heard; {} before any.
Variant guild_de(const ClienteDeTeste& c) {
    // An empty guild is also what a client hears once it belongs to none, so {} alone does not
    // tell "no guild" from "nothing heard yet". The guild test therefore waits for a first social
    // message before relying on it.
    for (auto it = c.sociais.rbegin(); it != c.sociais.rend(); ++it) {
        if (engine::read_text(*it, "o_que") == "guild_state") {
            return engine::read_dict(*it, "guild");
        }
    }
    return Variant::object();
}

// The newest tag the client was told for the body named `nome`; "?" before any.
std::string tag_de(const ClienteDeTeste& c, const std::string& nome) {
    // An empty text means the client was told of a body without a tag, while "?" means it has
    // heard nothing about it. Checks that a tag has gone use `empty()`, which "?" does not
    // satisfy.
    for (auto it = c.detalhes.rbegin(); it != c.detalhes.rend(); ++it) {
        if (engine::read_text(*it, "nome") == nome) {
            return engine::read_text(*it, "guild_tag", "?");
        }
    }
    return "?";
}

// Every row the server's journal in `usuario` wrote, in order.
std::vector<Variant> diario(const fs::path& usuario) {
    std::vector<Variant> linhas;
    const fs::path pasta = usuario / ControlAudit::PASTA;
    std::vector<std::string> nomes = engine::files::list_dir(pasta);
    // The rows are in order within a file; across files the order is that of the names, which the
    // directory listing need not give.
    std::sort(nomes.begin(), nomes.end());
    for (const std::string& nome : nomes) {
        if (!nome.starts_with("controle-")) {
            continue;
        }
        std::istringstream texto(engine::files::read(pasta / nome).value_or(""));
        for (std::string linha; std::getline(texto, linha);) {
            linhas.push_back(Variant::parse(linha, nullptr, false));
        }
    }
    return linhas;
}

// Draws a plate for each body of the name-plate details a client heard, as
// the client shows them over its bodies, and keeps the picture at
// `saida`; answers the tag each plate shows.
std::vector<std::string> desenhar_placas(const std::vector<Variant>& detalhes, const fs::path& saida) {
    std::vector<std::string> tags;
    // This local has the same name as the file's namespace alias. Lookup of a name before `::`
    // considers only namespaces, types and templates, so `fs::create_directories` below still
    // reaches the filesystem library.
    engine::GameFs fs;
    EXPECT_TRUE(fs.add_base(QUORIM_GAME_DATA_DIR));
    std::string erro;
    // Two plates fit side by side: each has 136 pixels, 2 × 136 = 272, and the bodies stand at x =
    // 68 and x = 204, the middle of each half. Drawing a third would need a wider window, as it
    // would stand at x = 340.
    auto janela = engine::testing::janela_de_teste({272, 96}, fs, &erro);
    EXPECT_TRUE(janela) << erro;
    // The ASSERT macros need a function returning void, so this one records the failure and leaves
    // by hand. The empty list it returns then fails the caller's comparison as well.
    if (!janela) {
        return tags;
    }
    engine::Renderer& r = janela->renderer();
    engine::SceneTree tree;
    tree.set_game_fs(fs);
    auto* gui = tree.get_root()->add_child(std::make_unique<engine::Gui>());
    // Text is measured with the renderer's own fonts, so the plates are laid out for the glyphs
    // that get drawn.
    gui->set_text_measure(std::make_shared<engine::FontTextMeasure>(r.fonts()));
    auto* mundo = tree.get_root()->add_child(std::make_unique<engine::Node2D>("World"));
    double x = 68;
    for (const Variant& d : detalhes) {
        auto* corpo = mundo->add_child(std::make_unique<engine::Node2D>(engine::read_text(d, "nome")));
        corpo->set_position({x, 80});
        x += 136;
        NamePlate* placa = corpo->add_child(std::make_unique<NamePlate>());
        placa->definir_jogador(engine::read_text(d, "nome"), engine::read_int(d, "level"),
                               engine::read_text(d, "guild_tag"));
        // A hidden label counts as no tag, whatever text it still holds. The answer is taken from
        // the labels and not from the pixels; the picture is only checked for having been read and
        // written.
        tags.push_back(placa->rotulo_da_tag()->is_visible() ? placa->rotulo_da_tag()->get_text() : "");
    }
    // Steps the tree once with no time passing, before it is drawn.
    tree.step(0.0);
    r.set_view_transform(engine::Transform2D());
    r.draw_tree(tree);
    const auto quadro = r.read_pixels(&erro);
    EXPECT_TRUE(quadro) << erro;
    fs::create_directories(saida.parent_path());
    if (quadro) {
        EXPECT_TRUE(engine::save_png(*quadro, saida, &erro)) << erro;
    }
    return tags;
}

TEST(ServidorDeVerdade, a_guilds_life_between_two_clients_with_tags_on_the_name_plates) {
    Maquina m;
    VerificadorLocal& verificador = m.verificador;
    // Two people's accounts with a character each, both of the level that
    // founds a guild; Ana carries 500 gold. Both enter at the spawn.
    const fs::path mundo = m.usuario() / Persistencia::PASTA;
    // The accounts are in place before the child starts. Their characters have ids 1 and 2, Ana
    // and Bia, and the numbers come back below: `target_id` 2 promotes Bia, and row "1" is Ana's.
    ASSERT_TRUE(servidor_de_teste::guardar_dois_fundadores(m.usuario()));
    const int porta = engine::testing::porta_livre();
    std::unique_ptr<ProcessoFilho> servidor = m.servidor(porta, m.casa, "servidor.log");
    ASSERT_TRUE(servidor->esperar_na_saida(Maquina::de_pe(porta))) << servidor->saida();

    ClienteDeTeste a(m.jogo, m.raiz.path() / "cliente_a");
    ClienteDeTeste b(m.jogo, m.raiz.path() / "cliente_b");
    // The elements of an initializer list are copied, so the tuples carry pointers to the clients
    // and the loop works on the originals.
    for (auto [c, sub, email, id] : {std::tuple{&a, "sub-ana", "ana@ex.com", 1}, std::tuple{&b, "sub-bia", "bia@ex.com", 2}}) {
        c->dormir_ms = ClienteDeTeste::PASSO_MS;
        ASSERT_TRUE(c->entrar(porta));
        ASSERT_EQ(engine::read_text(servidor_de_teste::entrar_com_google(*c, verificador, {sub, email, true}), "o_que"),
                  "entrou")
            << email;
        const Variant r = c->responder([id](Rede& rede) { rede.escolher_o_personagem(id); });
        ASSERT_EQ(engine::read_text(r, "o_que"), "no_mundo") << r.dump();
    }
    Dupla d{a, b};
    ASSERT_TRUE(d.esperar([&] { return !a.sociais.empty() && !b.sociais.empty(); })) << "each gets its state on entering";
    // Meaningful only after the wait above, since the helper gives the same {} for a client that
    // has heard nothing.
    EXPECT_EQ(guild_de(b), Variant::object());

    // Compares the whole answer, not just its `ok` field, so an answer carrying anything extra is
    // not accepted.
    const auto ok = [](const Variant& r) { return r == Variant({{"o_que", "guild_result"}, {"ok", true}}); };
    // Turns the member list into short texts that can be compared in one go, such as "Ana:leader",
    // with ":offline" added for someone who is not connected. The comparisons therefore check
    // order, role and presence together.
    const auto membros = [](const Variant& g) {
        std::vector<std::string> nomes;
        for (const Variant& membro : engine::read_array(g, "members")) {
            nomes.push_back(engine::read_text(membro, "name") + ":" + engine::read_text(membro, "role") +
                            (engine::read_bool(membro, "online") ? "" : ":offline"));
        }
        return nomes;
    };
    using Nomes = std::vector<std::string>;

    // The tag is sent in lower case and expected back as "LOB". The answer and the guild's new
    // state are separate messages, so after each accepted request the state is waited for and not
    // read straight away.
    EXPECT_PRED1(ok, d.guild(a, {{"o_que", "guild_create"}, {"name", "Lobos"}, {"tag", "lob"}}));
    EXPECT_TRUE(d.esperar([&] { return engine::read_text(guild_de(a), "tag") == "LOB"; }));
    EXPECT_TRUE(d.esperar([&] { return tag_de(a, "Ana") == "LOB" && tag_de(b, "Ana") == "LOB"; }))
        << "both see the tag on Ana's plate";

    // The character is called Bia; the lower-case name shows that an invitation finds her
    // regardless of case.
    EXPECT_PRED1(ok, d.guild(a, {{"o_que", "guild_invite"}, {"name", "bia"}}));
    // Looks only at the newest message. Bia has sent no guild request yet, so what she holds there
    // is something the server sent on its own.
    EXPECT_TRUE(d.esperar([&] {
        return !b.sociais.empty() && engine::read_array(b.sociais.back(), "invitations").size() == 1;
    })) << "the invitation shows at once";

    EXPECT_PRED1(ok, d.guild(b, {{"o_que", "guild_accept"}, {"guild_id", 1}}));
    EXPECT_TRUE(d.esperar([&] { return membros(guild_de(a)) == Nomes{"Ana:leader", "Bia:new_member"}; }))
        << Variant(membros(guild_de(a))).dump();
    EXPECT_TRUE(d.esperar([&] { return tag_de(a, "Bia") == "LOB" && tag_de(b, "Bia") == "LOB"; }));
    // Copies of what Bia's client last heard about each body, taken while both wear the tag. Later
    // messages clear the tags, so looking these up at the end of the test would find empty ones.
    std::vector<Variant> placas_de_b;
    for (const char* nome : {"Ana", "Bia"}) {
        const auto it = std::find_if(b.detalhes.rbegin(), b.detalhes.rend(),
                                     [nome](const Variant& det) { return engine::read_text(det, "nome") == nome; });
        ASSERT_NE(it, b.detalhes.rend()) << nome;
        placas_de_b.push_back(*it);
    }

    EXPECT_PRED1(ok, d.guild(a, {{"o_que", "guild_promote"}, {"target_id", 2}}));
    EXPECT_TRUE(d.esperar([&] { return engine::read_text(guild_de(b), "role") == "member"; }));

    EXPECT_PRED1(ok, d.guild(a, {{"o_que", "guild_donate"}, {"amount", 200}}));
    EXPECT_TRUE(d.esperar([&] { return engine::read_int(guild_de(a), "gold") == 200; }));
    // The hidden amount is -1 and not 0, which keeps it apart from an empty bank.
    EXPECT_EQ(engine::read_int(guild_de(b), "gold"), -1) << "a member does not see the bank";
    // The refusal must leave the bank alone: it still holds 200, so the leader's withdrawal of 50
    // brings it to 150.
    const Variant refused = d.guild(b, {{"o_que", "guild_withdraw"}, {"amount", 50}});
    EXPECT_EQ(engine::read_text(refused, "error"), "GUILD_ERROR_PERMISSION");
    EXPECT_PRED1(ok, d.guild(a, {{"o_que", "guild_withdraw"}, {"amount", 50}}));
    EXPECT_TRUE(d.esperar([&] { return engine::read_int(guild_de(a), "gold") == 150; }));

    EXPECT_PRED1(ok, d.guild(b, {{"o_que", "guild_leave"}}));
    EXPECT_TRUE(d.esperar([&] { return guild_de(b).empty() && membros(guild_de(a)) == Nomes{"Ana:leader"}; }));
    EXPECT_TRUE(d.esperar([&] { return tag_de(a, "Bia").empty() && tag_de(b, "Bia").empty(); }));

    // The unconfirmed request is refused and the guild survives it, or the confirmed one that
    // follows could not succeed.
    EXPECT_EQ(engine::read_text(d.guild(a, {{"o_que", "guild_disband"}}), "error"), "GUILD_ERROR_CONFIRM_DISBAND");
    EXPECT_PRED1(ok, d.guild(a, {{"o_que", "guild_disband"}, {"confirmed", true}}));
    // Bia has already left the guild but still sees Ana's body, so the cleared tag has to reach
    // clients outside the guild too.
    EXPECT_TRUE(d.esperar([&] { return guild_de(a).empty() && tag_de(b, "Ana").empty(); }));

    // What Bia's client was told once she joined: both plates wear the tag.
    EXPECT_EQ(desenhar_placas(placas_de_b, m.saida / "guild_name_plates.png"), (Nomes{"LOB", "LOB"}));

    // The server journaled every operation and every movement of the bank,
    // the gold lost with the guild included, and a stop saves Ana's gold.
    ASSERT_TRUE(servidor->sinalizar(SIGTERM));
    EXPECT_EQ(servidor->esperar(), std::optional<int>(0)) << servidor->saida();
    Nomes operacoes;
    std::vector<int64_t> banco;
    // The journal is read only after the server has ended, when no more rows can be added. Gold
    // rows of other wallets are passed over, so `banco` holds the guild bank's movements alone.
    for (const Variant& l : diario(m.usuario())) {
        if (engine::read_text(l, "kind") == "guild") {
            operacoes.push_back(engine::read_text(l, "operation"));
        } else if (engine::read_text(l, "kind") == "gold" && engine::read_text(l, "wallet") == "guild") {
            banco.push_back(engine::read_int(l, "amount"));
        }
    }
    // Bia's refused withdrawal and the unconfirmed disband were requested too, yet neither
    // appears: only operations that went through are expected here.
    EXPECT_EQ(operacoes, (Nomes{"guild_create", "guild_invite", "guild_accept", "guild_promote", "guild_donate",
                                "guild_withdraw", "guild_leave", "guild_disband"}));
    // The movements add up to nothing: 200 given, 50 taken back, and the remaining 150 lost when
    // the guild ended.
    EXPECT_EQ(banco, (std::vector<int64_t>{200, -50, -150}));
    const Variant linhas =
        Variant::parse(engine::files::read(mundo / "personagens.json").value_or(""), nullptr, false);
    // Ana began with 500, gave 200 and took back 50: 500 - 200 + 50 = 350. Had the 150 left in the
    // bank been returned to her on disbanding, this would read 500.
    EXPECT_EQ(engine::read_int(engine::read_dict(engine::read_dict(linhas["1"], "corpo"), "inventario"), "gold"), 350);
}

}  // namespace
