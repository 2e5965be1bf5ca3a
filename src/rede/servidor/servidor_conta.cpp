// Account and character requests: creating, deleting, choosing and leaving a
// character. Password sign-in is refused on this road; a person signs in with
// a Google account only.
#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "src/core/control_audit.hpp"
#include "src/parties/parties.hpp"
#include "src/rede/persistencia/persistencia.hpp"
#include "src/rede/rede.hpp"
#include "src/rede/servidor/servidor.hpp"
#include "src/ui/ui_locale.hpp"

using engine::Variant;

namespace {

// Builds the refusal shape used by this road: "onde" names the step that failed and "porque"
// carries what UiLocale gives for the key, not the key itself.
Variant erro(const std::string& onde, const char* chave) {
    return Variant{{"o_que", "erro"}, {"onde", onde}, {"porque", UiLocale::source(chave)}};
}

std::string peer_txt(int peer) { return std::to_string(peer); }

}  // namespace

// Without a Rede the stage is dropped without a word, so an account request never depends on the
// record being kept.
void Servidor::_registrar(const std::string& etapa, int peer) {
    if (Rede* rede = _rede()) {
        rede->_registrar_conta(etapa, peer, "");
    }
}

// Gate for account requests: session first, then the rate check, then the choice by "o_que".
// Deletion is the one kind whose stages are recorded on the way ("received", "no_session",
// "rate_limited", and more in its handler), so a new early return here needs its own stage for
// deletion too.
void Servidor::_atender_conta(int peer, const Variant& o_que) {
    const std::string tipo = engine::read_text(o_que, "o_que");
    const bool exclusao = tipo == "excluir_personagem";
    if (exclusao) {
        _registrar("received", peer);
    }
    // A pointer to the session, not a copy: _escolher and _deslogar receive it by reference and
    // write "personagem" through it.
    Variant* s = sessao(peer);
    if (!s) {
        engine::Log::warning("Servidor: pedido de conta sem sessao ativa; peer " + peer_txt(peer) + ".");
        if (exclusao) {
            _registrar("no_session", peer);
        }
        _responder(peer, erro(exclusao ? "excluir_personagem" : "conta", "TEXT_SIGN_IN_TO_YOUR_ACCOUNT_FIRST"));
        return;
    }
    if (!_pegar_ficha(peer)) {
        if (exclusao) {
            _registrar("rate_limited", peer);
        }
        _responder(peer, erro("conta", "TEXT_TOO_MANY_REQUESTS_TRY_AGAIN_SHORTLY"));
        return;
    }
    // Refused only after the rate check, so repeated password attempts use up the peer's allowance
    // like any other request.
    if (tipo == "entrar" || tipo == "criar_conta") {
        _responder(peer, erro("conta", "TEXT_USE_YOUR_GOOGLE_ACCOUNT_TO_SIGN_IN"));
        return;
    }
    // A kind that matches no branch below gets no answer, and neither does a Google request while
    // _google is not set.
    if (tipo == "google_desafio" || tipo == "google_entrar") {
        if (_google) {
            _google->atender(peer, o_que);
        }
    } else if (tipo == "criar_personagem") {
        _criar_personagem(peer, *s, o_que);
    } else if (exclusao) {
        _excluir_personagem(peer, *s, o_que);
    } else if (tipo == "escolher") {
        _escolher(peer, *s, o_que);
    } else if (tipo == "deslogar") {
        _deslogar(peer, *s);
    }
}

// The account comes from the session and not from the request, so a peer creates characters only
// for the account it signed in with.
void Servidor::_criar_personagem(int peer, const Variant& s, const Variant& o_que) {
    const int64_t conta = engine::read_int(s, "conta", -1);
    Persistencia* loja = _loja();
    if (conta < 0 || !loja) {
        _responder(peer, erro("criar_personagem", "TEXT_SIGN_IN_TO_YOUR_ACCOUNT_FIRST"));
        return;
    }
    const int64_t id = loja->criar_personagem(conta, engine::read_text(o_que, "nome"),
                                              engine::read_text(o_que, "classe", CLASSE_PADRAO));
    // A negative id says only that creation failed. The limit is asked afterwards to choose the
    // cause: with the account full the reply is "limite_personagens" and pode_criar_personagem is
    // false; otherwise the name is blamed and the flag stays true, so the peer may try again.
    if (id < 0) {
        const bool cheia = loja->limite_personagens_atingido(conta);
        Variant r = cheia ? erro("limite_personagens", "TEXT_CHARACTER_LIMIT_REACHED")
                          : erro("criar_personagem", "TEXT_NAME_ALREADY_TAKEN_OR_INVALID");
        r["pode_criar_personagem"] = !cheia;
        _responder(peer, r);
        return;
    }
    _responder(peer, Variant{{"o_que", "personagem_criado"},
                             {"id", id},
                             {"personagens", loja->personagens_de(conta)},
                             {"pode_criar_personagem", !loja->limite_personagens_atingido(conta)}});
}

// The live row of a character of the account; empty when it is missing,
// deleted or someone else's.
Variant Servidor::_linha_da_conta(int64_t conta, int64_t personagem) {
    // Three cases end in the same empty row, so callers can't tell a stranger's character from one
    // that doesn't exist. A row without "conta_id" reads as -1, which matches no account because
    // both callers turn away a negative conta first.
    Persistencia* loja = _loja();
    const Variant linha = loja ? loja->carregar_personagem(personagem) : Variant::object();
    if (linha.empty() || engine::read_int(linha, "conta_id", -1) != conta || engine::read_bool(linha, "deleted")) {
        return Variant::object();
    }
    return linha;
}

// _peer_de gives 0 when no peer holds the character. The peer asking counts as well, so one's own
// character in the world is also in use.
bool Servidor::_em_uso(int64_t personagem) const { return _peer_de(personagem) != 0; }

// Unlike the plain erro reply, a refused deletion also carries the raw key in "erro_codigo", next
// to the text in "porque", and leaves a warning in the log.
void Servidor::_recusar_exclusao(int peer, const std::string& onde, const std::string& chave) {
    engine::Log::warning("Servidor: exclusao de personagem recusada para peer " + peer_txt(peer) + " (" + chave +
                         ").");
    Variant r = erro(onde, chave.c_str());
    r["erro_codigo"] = chave;
    _responder(peer, r);
}

// The checks run from ownership to use to guild, and the first that fails answers. Ownership comes
// first so that the online and guild refusals are given only about characters of the peer's own
// account.
void Servidor::_excluir_personagem(int peer, const Variant& s, const Variant& o_que) {
    engine::Log::info("Servidor: pedido de exclusao de personagem recebido do peer " + peer_txt(peer) + ".");
    _registrar("handler", peer);
    const int64_t conta = engine::read_int(s, "conta", -1);
    if (conta < 0) {
        _recusar_exclusao(peer, "excluir_personagem", "TEXT_SIGN_IN_TO_YOUR_ACCOUNT_FIRST");
        return;
    }
    // A missing "id" becomes -1 and goes through the same ownership check as any other.
    const int64_t id = engine::read_int(o_que, "id", -1);
    if (_linha_da_conta(conta, id).empty()) {
        _recusar_exclusao(peer, "excluir_personagem", "TEXT_THIS_CHARACTER_DOES_NOT_BELONG_TO_YOU");
        return;
    }
    if (_em_uso(id)) {
        _recusar_exclusao(peer, "excluir_online", "CHARACTER_DELETE_ONLINE");
        return;
    }
    if (guild_de(id)) {
        _recusar_exclusao(peer, "excluir_guild", "CHARACTER_DELETE_GUILD");
        return;
    }
    // No null check is needed here: without a store _linha_da_conta returns an empty row, and the
    // request has already been refused above.
    Persistencia* loja = _loja();
    if (!loja->excluir_personagem(conta, id)) {
        _registrar("persistence_failed", peer);
        _recusar_exclusao(peer, "excluir_personagem", "TEXT_UNABLE_TO_LOAD_THIS_CHARACTER");
        return;
    }
    engine::Log::info("Servidor: exclusao de personagem concluida para peer " + peer_txt(peer) + ".");
    _responder(peer, Variant{{"o_que", "personagem_excluido"},
                             {"personagens", loja->personagens_de(conta)},
                             {"pode_criar_personagem", !loja->limite_personagens_atingido(conta)}});
    // Recorded after the reply is handed over, so this stage marks the end of the whole path and
    // not just the deletion in the store.
    _registrar("deleted_and_replied", peer);
}

// Moves the session from "signed in" (personagem -1) to "in the world" (personagem >= 0).
// _deslogar is the way back, and a second choice is refused until then.
void Servidor::_escolher(int peer, Variant& s, const Variant& o_que) {
    const int64_t conta = engine::read_int(s, "conta", -1);
    if (conta < 0) {
        _responder(peer, erro("escolher", "TEXT_SIGN_IN_TO_YOUR_ACCOUNT_FIRST"));
        return;
    }
    if (engine::read_int(s, "personagem", -1) >= 0) {
        _responder(peer, erro("escolher", "TEXT_YOU_ARE_ALREADY_IN_THE_WORLD"));
        return;
    }
    const int64_t id = engine::read_int(o_que, "id", -1);
    const Variant linha = _linha_da_conta(conta, id);
    if (linha.empty()) {
        _responder(peer, erro("escolher", "TEXT_THIS_CHARACTER_DOES_NOT_BELONG_TO_YOU"));
        return;
    }
    // The session check above covers only this peer; this one finds the character held by another
    // session, such as the same account signed in twice.
    if (_em_uso(id)) {
        _responder(peer, erro("escolher", "TEXT_THIS_CHARACTER_IS_ALREADY_IN_THE_WORLD"));
        return;
    }
    s["personagem"] = id;
    if (!_encarnar(peer, linha)) {
        // Without a body the session must not claim the character, or every
        // later logout would fail to save it.
        s["personagem"] = -1;
        _responder(peer, erro("escolher", "TEXT_UNABLE_TO_LOAD_THIS_CHARACTER"));
        return;
    }
    Rede* rede = _rede();
    ControlAudit::attach(rede ? rede->corpo_de(peer) : nullptr, std::to_string(id), std::to_string(conta), peer,
                         rede ? rede->endereco_de(peer) : std::string());
    _responder(peer, Variant{{"o_que", "no_mundo"}, {"nome", engine::read_text(linha, "nome")}});
}

// Leaves the world but not the account: "conta" is untouched, so the peer can choose another
// character from the list in the reply. A session with no character skips the block and still gets
// that list.
void Servidor::_deslogar(int peer, Variant& s) {
    const int64_t conta = engine::read_int(s, "conta", -1);
    if (conta < 0) {
        return;
    }
    Rede* rede = _rede();
    if (engine::read_int(s, "personagem", -1) >= 0) {
        // Saving comes before anything is undone. When it fails, the body, the party and the
        // session stay as they are and the peer can ask again; removing the body first would lose
        // the state still to be saved.
        if (!_guardar(peer)) {
            _responder(peer, erro("deslogar", "LOGOUT_SAVE_FAILED"));
            return;
        }
        _cancelar_troca(engine::read_int(s, "personagem", -1));
        if (Parties* grupos = Parties::de(*this)) {
            grupos->sair(peer);
        }
        ControlAudit::logout(peer);
        if (rede) {
            rede->retirar_corpo(peer);
        }
        // The id is kept aside because the next line clears it, and the guild notice must name the
        // character that left after the session has stopped claiming it.
        const int64_t saiu = engine::read_int(s, "personagem", -1);
        s["personagem"] = -1;
        _publicar_portal();
        _guild_presence_changed(saiu);
    }
    Persistencia* loja = _loja();
    _responder(peer, Variant{{"o_que", "deslogou"},
                             {"personagens", loja ? loja->personagens_de(conta) : Variant::array()}});
}
