/*
 * Decides, for each social request or line a player sends, whether it may pass, who receives it
 * and in what shape. A chat line runs through `_chat` as announcement, then admin command, then
 * ordinary talk; talk is cleaned, `_ouvintes` turns the channel into a list of peers, and each
 * gets the line through `_nucleo`. Speech and local chat share `_perto_de`. The class keeps no
 * state of its own: sessions and bodies come from `_nucleo`, accounts and friends from the
 * `Persistencia` of `_tree`, asked anew at each call.
 */
#include "src/rede/servidor/conversa_no_servidor.hpp"

#include <algorithm>
#include <optional>

#include "engine/core/node.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/text_format.hpp"
#include "engine/core/utf8.hpp"
#include "src/core/oculto.hpp"
#include "src/core/grid.hpp"
#include "src/rede/conversa.hpp"
#include "src/rede/servidor/nucleo_social.hpp"
#include "src/rede/persistencia/persistencia.hpp"
#include "src/rede/persistencia/persistencia_texto.hpp"
#include "src/ui/ui_locale.hpp"

using engine::Node;
using engine::Variant;

namespace {

constexpr std::string_view CANAIS[] = {"local", "global", "privado", "guild"};
constexpr std::string_view ANUNCIO = "/m";
constexpr std::string_view ANUNCIO_COM_TEXTO = "/m ";

}  // namespace

ConversaNoServidor::ConversaNoServidor(NucleoSocial& nucleo, engine::SceneTree& tree) : _nucleo(nucleo), _tree(tree) {}

bool ConversaNoServidor::atender(int peer, const Variant& pedido) {
    const std::string o_que = engine::read_text(pedido, "o_que");
    if (o_que == "quem") {
        _quem_e(peer, engine::read_int(pedido, "id", 0));
    } else if (o_que == "amigos") {
        _mandar_amigos(peer, _nucleo.conta_de(peer));
    } else if (o_que == "amigo_mudar") {
        _mudar_amigo(peer, _nucleo.conta_de(peer), engine::read_text(pedido, "nome"),
                     engine::read_bool(pedido, "juntar", true));
    } else {
        return false;
    }
    return true;
}

void ConversaNoServidor::_chat(int peer, Node& corpo, const Variant& pedido) {
    const std::string texto = engine::read_text(pedido, "texto");
    const std::string_view bruto = engine::utf8::trim(texto);
    // Tested on the trimmed text and before `comando`, so an announcement is never looked up as an
    // admin command.
    if (bruto.starts_with(ANUNCIO)) {
        _anunciar(peer, bruto);
        return;
    }
    if (const NucleoSocial::Comando comando = _nucleo.comando(texto); comando.e_comando) {
        if (!comando.erro.empty()) {
            _nucleo.recado(peer, comando.erro);
            return;
        }
        Variant resposta = _nucleo.admin(peer, comando.pedido);
        // An answer that is not an object cannot take the named fields set below, so it is
        // replaced by an empty one.
        if (!resposta.is_object()) {
            resposta = Variant::object();
        }
        resposta["o_que"] = "admin";
        resposta["command_request"] = comando.pedido;
        _nucleo.avisar(peer, resposta);
        return;
    }
    // Placed after the two command branches: a hidden administrator can still give commands and
    // has to become visible only to talk.
    if (Oculto::por_admin(&corpo)) {
        _nucleo.recado(peer, SEM_INVISIVEL);
        return;
    }
    const std::string canal = engine::read_text(pedido, "chat");
    if (std::find(std::begin(CANAIS), std::end(CANAIS), canal) == std::end(CANAIS)) {
        return;
    }
    const std::string limpo = Conversa::limpar(texto);
    if (limpo.empty()) {
        return;
    }
    const int64_t personagem = _nucleo.personagem_de(peer);
    const std::string destino(engine::utf8::trim(engine::read_text(pedido, "destino")));
    int64_t guild = 0;
    // Looked up before the listeners: a sender without a guild is refused, so the guild channel
    // never runs with the placeholder 0.
    if (canal == "guild") {
        const std::optional<int64_t> dele = _nucleo.guild_de(personagem);
        if (!dele) {
            _recusar(peer, UiLocale::source("GUILD_ERROR_NO_GUILD"));
            return;
        }
        guild = *dele;
    }
    std::vector<int> ouvintes = _ouvintes(corpo, canal, destino, guild);
    if (canal == "privado") {
        // Must come before the sender is added below: afterwards the list would never be empty and
        // an offline target would go unnoticed.
        if (ouvintes.empty()) {
            _recusar(peer, engine::format_printf(UiLocale::source("TEXT_PLAYER_IS_OFFLINE_S"), {Variant(destino)}));
            return;
        }
        // Someone writing to their own character is already the listener, and this check keeps the
        // line from reaching them twice.
        if (std::find(ouvintes.begin(), ouvintes.end(), peer) == ouvintes.end()) {
            ouvintes.push_back(peer);  // the sender sees its own private line
        }
    }
    // Sent as a positional array: channel, speaker, cleaned text, target.
    const Variant linha = Variant::array({canal, _nucleo.nome_de(personagem), limpo, destino});
    const Variant bolha = {{"tipo", "fala"}, {"id", _nucleo.id_de(corpo)}, {"texto", limpo}};
    for (const int ouvinte : ouvintes) {
        _nucleo.chamar(ouvinte, "receber_chat", linha);
        if (canal == "local") {
            _nucleo.evento(ouvinte, bolha);
        }
    }
}

std::vector<int> ConversaNoServidor::_ouvintes(Node& corpo, const std::string& canal,
                                               const std::string& destino, int64_t guild) {
    if (canal == "local") {
        return _perto_de(corpo);
    }
    std::vector<int> ouvintes;
    if (canal == "privado") {
        // One look-up in the name index, whoever is online.
        const std::optional<Persistencia::Cadastro> alvo = Persistencia::of(_tree).cadastro_por_nome(destino);
        // 0 stands for no such character or no session; a peer that is connected but has no body
        // counts as offline too.
        const int dele = alvo ? _nucleo.peer_de(alvo->id) : 0;
        if (dele != 0 && _nucleo.corpo_do_peer(dele)) {
            ouvintes.push_back(dele);
        }
        return ouvintes;
    }
    for (const auto& [outro, _] : _com_corpo()) {
        // Only global and guild get here, as `_chat` admits no other channel. A peer without a
        // guild yields an empty optional, which equals no guild id.
        if (canal == "global" || _nucleo.guild_de(_nucleo.personagem_de(outro)) == guild) {
            ouvintes.push_back(outro);
        }
    }
    return ouvintes;
}

void ConversaNoServidor::_anunciar(int peer, std::string_view bruto) {
    const std::string dono = persistencia_texto::minusculas(engine::utf8::trim(_nucleo.email_do_dono()));
    const std::string email = Persistencia::of(_tree).email_da_conta(_nucleo.conta_de(peer));
    // An owner nobody configured is nobody: an account without an e-mail
    // must not match an empty setting.
    if (dono.empty() || email != dono) {
        _recusar(peer, SO_O_DONO);
        return;
    }
    // `/m` has 2 characters, not more than 3, so the rest is empty and the usage is shown; `/m oi`
    // has 5 and leaves `oi`. The length test keeps `substr` from starting past the end, which
    // would throw.
    const std::string_view resto = bruto.size() > ANUNCIO_COM_TEXTO.size() ? bruto.substr(ANUNCIO_COM_TEXTO.size()) : "";
    if (!bruto.starts_with(ANUNCIO_COM_TEXTO) || engine::utf8::trim(resto).empty()) {
        _recusar(peer, USO_DO_ANUNCIO);
        return;
    }
    const std::string anuncio = Conversa::limpar(resto);
    if (anuncio.empty()) {
        return;
    }
    const Variant evento = {{"tipo", "evento_global"},
                            {"categoria", "GLOBAL_ANNOUNCEMENT"},
                            {"text", anuncio},
                            {"duration", DURACAO_ANUNCIO_GLOBAL}};
    for (const auto& [outro, _] : _com_corpo()) {
        _nucleo.evento(outro, evento);
    }
}

void ConversaNoServidor::_atender_fala(int peer, const std::string& texto) {
    Node* corpo = _nucleo.corpo_do_peer(peer);
    // A hidden speaker is dropped before `pegar_ficha` spends a token, and the body is tested
    // before it is dereferenced below. No refusal here is reported to the peer.
    if (Oculto::por_admin(corpo) || !_nucleo.pegar_ficha(peer) || !corpo) {
        return;
    }
    const std::string limpo = Conversa::limpar(texto);
    if (limpo.empty()) {
        return;
    }
    const Variant fala = Variant::array({_nucleo.nome_de(_nucleo.personagem_de(peer)), limpo});
    for (const int ouvinte : _perto_de(*corpo)) {
        _nucleo.chamar(ouvinte, "ouvir", fala);
    }
}

void ConversaNoServidor::_quem_e(int peer, int64_t entidade) {
    // The same silence as for an entity without a character, so the asker cannot tell that a
    // hidden one is there.
    if (Oculto::por_admin(_nucleo.entidade(entidade))) {
        return;
    }
    const int64_t personagem = _nucleo.personagem_do_corpo(entidade);
    if (personagem <= 0) {
        return;
    }
    const std::optional<Persistencia::Cadastro> c = Persistencia::of(_tree).cadastro_de(personagem);
    // A character missing from the store still gets an answer, with `?`, level 1 and no class.
    _nucleo.avisar(peer, {{"o_que", "quem"},
                          {"id", entidade},
                          {"nome", c ? c->nome : "?"},
                          {"level", c ? c->level : 1},
                          {"classe", c ? c->classe : ""}});
}

void ConversaNoServidor::_mandar_amigos(int peer, int64_t conta) {
    if (conta < 0) {
        return;
    }
    Persistencia& loja = Persistencia::of(_tree);
    Variant lista = Variant::array();
    for (const Variant& nome : loja.amigos_de(conta)) {
        if (!nome.is_string()) {
            continue;
        }
        const std::optional<Persistencia::Cadastro> c = loja.cadastro_por_nome(nome.get_ref<const std::string&>());
        // A friend whose name no longer resolves stays in the list with level 1, no class and
        // offline; testing `c` first keeps `c->id` from being read on an empty optional.
        lista.push_back({{"nome", nome},
                         {"level", c ? c->level : 1},
                         {"classe", c ? c->classe : ""},
                         {"online", c && _nucleo.peer_de(c->id) != 0}});
    }
    _nucleo.avisar(peer, {{"o_que", "amigos"}, {"lista", lista}});
}

void ConversaNoServidor::_mudar_amigo(int peer, int64_t conta, const std::string& nome, bool juntar) {
    if (conta < 0) {
        return;
    }
    Persistencia& loja = Persistencia::of(_tree);
    const std::size_t antes = loja.amigos_de(conta).size();
    loja.mudar_amigo(conta, nome, juntar);
    // Counted from the table again: a failed write left it as it was.
    if (juntar && loja.amigos_de(conta).size() == antes) {
        _nucleo.recado(peer, UiLocale::source("TEXT_NO_CHARACTER_WITH_THAT_NAME_WAS_FOUND"));
    }
    // Sent after a failed change too, so the client's list ends up equal to the stored one.
    _mandar_amigos(peer, conta);
}

void ConversaNoServidor::_recusar(int peer, const std::string& texto) {
    _nucleo.evento(peer, {{"tipo", "recusa"}, {"texto", texto}});
}

std::vector<std::pair<int, Node*>> ConversaNoServidor::_com_corpo() const {
    std::vector<std::pair<int, Node*>> com;
    for (const int peer : _nucleo.peers()) {
        if (Node* corpo = _nucleo.corpo_do_peer(peer)) {
            com.emplace_back(peer, corpo);
        }
    }
    return com;
}

std::vector<int> ConversaNoServidor::_perto_de(Node& corpo) const {
    std::vector<Conversa::Candidato> candidatos;
    for (const auto& [peer, outro] : _com_corpo()) {
        // Cells are compared only within one map, since equal coordinates on another map say
        // nothing about distance.
        if (Grid::mesmo_mapa(&corpo, outro)) {
            candidatos.push_back({peer, Grid::celula_logica_de(outro)});
        }
    }
    return Conversa::quem_ouve(Grid::celula_logica_de(&corpo), candidatos);
}
