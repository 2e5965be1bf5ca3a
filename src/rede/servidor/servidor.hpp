#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/node.hpp"
#include "engine/core/variant.hpp"
#include "engine/core/vector2.hpp"
#include "engine/core/weak_ref.hpp"
#include "src/admin/admin_service.hpp"
#include "src/core/control_audit.hpp"
#include "src/rede/servidor/google_no_servidor.hpp"
#include "src/rede/identidades.hpp"
#include "src/rede/servidor/nucleo_social.hpp"
#include "src/rede/rede.hpp"

class ConversaNoServidor;
class CorpoDoJogador;
class GuildNoServidor;
class GuildService;
class Npc;
class NpcData;
class Persistencia;
class Player;
class Rede;
class TrocaNoServidor;

// The authority's core: one session per connected peer with its request and
// sign-in budgets, the bodies of chosen characters and their respawn, the
// periodic saves, the portal status file, the periodic clean-ups, and the
// account and social requests. `servir` installs its handlers into `Rede`
// and `PvpCombat` as callables, so neither names it. Idle until `servir`.
//
// Every role that plays a game has one: the dedicated server, and under
// `Main` as "Servidor" the client and the solo game. Only the dedicated
// server writes files from here (the store, the journal, the portal status
// file) and installs the process-wide hooks (PvP deaths, absent earners'
// shares, the world's events): a client or a solo game runs the same core
// with no sessions, writes nothing, and leaves the hooks to a dedicated core
// that may share its process. Main thread only.
namespace engine {
class HttpClient;
}  // namespace engine

class Servidor final : public engine::Node,
                       public ControlAudit::EconomySource,
                       public NucleoSocial,
                       public NucleoAdmin,
                       public SessoesDoGoogle {
public:
    static constexpr const char* NOME = "Servidor";
    // The environment variable through which a deployment names its owner's
    // e-mail; unset, nobody is the owner.
    static constexpr const char* VARIAVEL_DO_DONO = "QUORIM_EMAIL_DONO";

    static constexpr double PEDIDOS_POR_SEGUNDO = 10.0;
    static constexpr int RAJADA = 8;
    static constexpr double SENHAS_POR_SEGUNDO = 0.5;
    static constexpr int RAJADA_DE_SENHA = 2;
    static constexpr double SALVAR_A_CADA = 30.0;
    static constexpr double FAXINA_DOS_NOMES = 10.0;
    static constexpr double FAXINA_CONVITES_GUILD = 3600.0;
    static constexpr double DURACAO_ANUNCIO_GLOBAL = 15.0;
    static constexpr double PORTAL_A_CADA = 5.0;
    static constexpr const char* PORTAL = "mundo/portal_status.json";
    static constexpr const char* CLASSE_PADRAO = "knight";
    static constexpr const char* NAO_LIGADO = "Servidor: nao fui ligado ao mundo.";
    static constexpr const char* GUILD_INDISPONIVEL =
        "Servidor: Guild indisponivel; diario de Gold nao pode ser recuperado.";

    Servidor();
    ~Servidor() override;

    static Servidor* de(const engine::Node& node);

    // Starts the core over the node that holds the server-side bodies and the
    // player body scene's path. Only the dedicated server's road passes
    // `dedicado`: the files written here are its own.
    void servir(engine::Node* mundo, const std::string& cena_do_jogador, bool dedicado = false);
    bool servindo() const { return _servindo; }
    bool dedicado() const { return _dedicado; }

    // Sessions.
    void _ao_entrar(int peer);
    void _ao_sair(int peer);
    // The peer's session record ({"conta", "personagem", ...}); null when none.
    engine::Variant* sessao(int peer) override;
    std::vector<int> peers_com_sessao() const;
    bool _pegar_ficha(int peer);
    bool _pegar_ficha_de_senha(int peer);
    double fichas(int peer) const;

    // Bodies.
    bool _encarnar(int peer, const engine::Variant& registro);
    void _renascer_jogador(int peer);
    bool _guardar(int peer);

    // Look-ups.
    int _peer_de(int64_t personagem) const;
    int64_t _personagem_do_corpo(int64_t entidade);
    engine::Node* _corpo_de_personagem(int64_t personagem) const;
    std::string _nome_de(int64_t personagem);
    std::string _nome_do_personagem(int peer);
    engine::Variant _registro_de(int64_t personagem, engine::Node* corpo) const;
    void _recado(int peer, const std::string& texto);

    // Requests.
    void _atender_conta(int peer, const engine::Variant& o_que);
    void _deslogar(int peer, engine::Variant& sessao);
    void _atender_social(int peer, const engine::Variant& pedido);

    // PvP hooks.
    bool _persist_pvp_death(engine::Node& victim, engine::Node& killer);
    void _announce_black_skull(const std::string& nome);

    void _publicar_portal();
    void _medir_quadro(double delta);

    // The snapshot loop's view of the world (servidor_quadros.cpp).
    // With `com_detalhes`, each record carries its details' signature.
    std::vector<Rede::Entidade> _juntar_entidades(bool com_detalhes = false);
    // `donos`: each player body's peer, when the caller has them (else the
    // table is searched).
    void _talvez(std::vector<Rede::Entidade>& tudo, engine::Node* no, bool com_detalhes = false,
                 const std::unordered_map<const engine::Node*, int>* donos = nullptr);
    // The details dictionary of one body: "id", "passo" when it moves, and
    // for a player "pvp", "nome", "guild_tag", "outfit" and "level" (the
    // guild tag through the session of `peer`, searched for when not given).
    engine::Variant _detalhes(engine::Node& corpo, int64_t id, std::optional<int> peer);
    void _ligar_feedback(engine::Node& corpo);
    void _emitir_feedback(engine::Node& corpo, engine::Variant evento);
    // The world's own events (`EventosDoMundo`), from their origin node.
    void _emitir_do_mundo(engine::Node& origem, const engine::Variant& evento);
    engine::Variant _drops_visiveis(engine::Node& jogador);
    engine::Variant _posses(engine::Node& corpo);
    // Changes whenever the content of `_posses` does, read straight from the
    // components: the loop checks it four times a second for every player.
    uint64_t _assinatura_das_posses(engine::Node& corpo);
    engine::Variant _estado_proprio(int peer, engine::Node& corpo, bool com_posses);

    // World requests (servidor_mundo.cpp).
    void _atender(int peer, const engine::Variant& pedido);
    void _andar(engine::Node& corpo, engine::Vector2i destino);
    void _atacar(engine::Node& corpo, int64_t id);
    void _habilidade(engine::Node& corpo, int64_t slot, std::optional<engine::Vector2i> celula);
    void _interagir(engine::Node& corpo, engine::Node* preferido);
    void _operacao_npc(int peer, Player& jogador, const engine::Variant& pedido);
    void _operacao_npc_impl(int peer, Player& jogador, const engine::Variant& pedido);
    void _operacao_item(int peer, Player& jogador, const engine::Variant& pedido);
    void _operacao_item_impl(int peer, Player& jogador, const engine::Variant& pedido);
    // Installs on a body made for `peer` the authority's door with this
    // core's save of the character: every move of its possessions asked
    // through the door is saved at once, or put back as it was. The body
    // keeps it until it goes, or until this core does.
    void dar_a_porta(int peer, Player& corpo);

    // The dedicated server's clean stop (`motivo` names what asked for it):
    // saves every character in the world and the world clock, says so, and
    // ends the tree with 0, or with 1 when anything could not be saved.
    void parar(const std::string& motivo);

    // The economy checkpoint's view of the world.
    std::vector<ControlAudit::StoredCharacter> stored_characters() const override;
    std::vector<std::pair<std::string, const engine::Node*>> live_characters() const override;
    std::vector<int64_t> guild_gold() const override;
    std::vector<ControlAudit::GroundPile> ground_piles() const override;

    // What trade and chat ask of the core.
    std::vector<int> peers() const override;
    int64_t conta_de(int peer) const override;
    int64_t personagem_de(int peer) const override;
    engine::Node* corpo_do_peer(int peer) const override;
    int peer_de(int64_t personagem) const override { return _peer_de(personagem); }
    int64_t personagem_do_corpo(int64_t entidade) const override;
    engine::Node* corpo_de_personagem(int64_t personagem) const override { return _corpo_de_personagem(personagem); }
    std::string nome_de(int64_t personagem) override { return _nome_de(personagem); }
    engine::Node* entidade(int64_t id) override { return identidades.no_de(id); }
    int64_t id_de(engine::Node& corpo) override { return identidades.nome_de(&corpo); }
    bool pegar_ficha(int peer) override { return _pegar_ficha(peer); }
    engine::Variant registro_de(int64_t personagem, engine::Node& corpo) override {
        return _registro_de(personagem, &corpo);
    }
    void avisar(int peer, const engine::Variant& o_que) override { _avisar(peer, o_que); }
    void evento(int peer, const engine::Variant& evento) override;
    void chamar(int peer, const std::string& nome, const engine::Variant& args) override;
    std::optional<int64_t> guild_de(int64_t personagem) override;
    Comando comando(const std::string& linha) override;
    engine::Variant admin(int peer, const engine::Variant& pedido) override;
    std::string email_do_dono() const override { return email_dono; }

    // What the Google sign-in asks of the sessions.
    bool gastar_ficha_de_entrada(int peer) override { return _pegar_ficha_de_senha(peer); }
    void responder(int peer, const engine::Variant& resposta) override { _responder(peer, resposta); }

    // What the administration asks of the core.
    bool guardar(int peer) override { return _guardar(peer); }
    bool em_troca(int64_t personagem) override;
    void cancelar_troca(int64_t personagem) override { _cancelar_troca(personagem); }
    void desconectar_no_fim(int peer) override;
    engine::Node* mundo() const override { return _mundo.get(); }
    int64_t inicio_ms() const override { return started_msec; }
    int64_t entidades() override;
    double fps() const override { return _fps; }
    double process_ms() const override { return _process_ms; }
    // The administration service, made on first use.
    AdminService& _admin();
    // Ends the peer's connection; the usual disconnection follows.
    void _admin_disconnect(int peer);

    TrocaNoServidor* trocas() const { return _trocas.get(); }

    Identidades identidades;
    int64_t started_msec = 0;
    // The owner account's e-mail, the only sender of global announcements;
    // a deployment setting, "" when the deployment names none.
    std::string email_dono;

private:
    void _enter_tree() override;
    void _process(double delta) override;

    Rede* _rede() const;
    Persistencia* _loja() const;
    CorpoDoJogador* _corpo(int peer) const;
    int _peer_do_corpo(const engine::Node* corpo) const;
    void _responder(int peer, const engine::Variant& o_que);
    void _avisar(int peer, const engine::Variant& o_que);
    void _registrar(const std::string& etapa, int peer);
    bool _guardar_ao_sair(int peer);

    void _criar_personagem(int peer, const engine::Variant& sessao, const engine::Variant& o_que);
    void _excluir_personagem(int peer, const engine::Variant& sessao, const engine::Variant& o_que);
    void _recusar_exclusao(int peer, const std::string& onde, const std::string& chave);
    void _escolher(int peer, engine::Variant& sessao, const engine::Variant& o_que);
    engine::Variant _linha_da_conta(int64_t conta, int64_t personagem);
    bool _em_uso(int64_t personagem) const;

    void _outfit_save(int peer, const engine::Variant& pedido);
    void _pvp_mode(int peer, const engine::Variant& pedido);

    GuildService* _guilds() const;
    void _cancelar_troca(int64_t personagem);
    // Tells the character's guild mates that it entered or left the world.
    void _guild_presence_changed(int64_t personagem);

    // Installs the snapshot loop's sources and the world requests.
    void _ligar_o_mundo(Rede& rede);
    // The dedicated core's process-wide hooks; the destructor clears them.
    void _ligar_os_ganchos();
    engine::Node* _mapa_atual() const;
    double _agora_unix() const;
    int64_t _id_ou_zero(engine::Node* no);
    void _emitir_perto(engine::Node& origem, const engine::Variant& evento);
    void _enviar_props(int peer);
    static std::string _caminho_no_mapa(const engine::Node& mapa, const engine::Node& no);
    void _recusar_ao_dono(engine::Node& corpo, const std::string& texto);
    Npc* _npc_ao_alcance(Player& jogador);
    // The merchant's or the banker's part of a request, through the body's
    // door once the request names what the body still holds; "" when done.
    std::string _servico_do_npc(const NpcData& dados, Player& jogador, const std::string& acao, int64_t valor,
                                const std::string& item);
    // A backpack or worn-set request through the body's door: its answer,
    // or nothing when the slot no longer holds what the peer saw (its window
    // already shows the change) or the request names no such move.
    std::optional<std::string> _mover_item(Player& jogador, const std::string& acao, int64_t indice,
                                           const std::string& item, int64_t quantidade);
    void _guardar_no_fim_do_quadro(int peer);

    std::unique_ptr<engine::HttpClient> _http;
    GoogleNoServidor* _google = nullptr;
    std::unique_ptr<TrocaNoServidor> _trocas;
    std::unique_ptr<ConversaNoServidor> _conversa;
    std::unique_ptr<GuildNoServidor> _guild;
    std::unique_ptr<AdminService> _admin_service;
    double _fps = 0.0;
    double _process_ms = 0.0;
    engine::WeakRef<engine::Node> _mundo;
    engine::WeakRef<Rede> _rede_dos_ganchos;  // the transport `servir` installed its handlers into
    std::string _cena_do_jogador;
    bool _servindo = false;
    bool _dedicado = false;
    std::map<int, double> _fichas;
    std::map<int, double> _fichas_de_senha;
    std::map<int, double> _ate_salvar;
    std::map<int, engine::Variant> _sessoes;
    double _ate_a_faxina = FAXINA_DOS_NOMES;
    double _ate_faxina_convites_guild = FAXINA_CONVITES_GUILD;
    double _ate_portal = 0.0;
    // The last state of each dungeon prop, by the prop's instance id.
    std::map<engine::ObjectId, std::pair<engine::WeakRef<engine::Node>, engine::Variant>> _estado_das_props;
    std::set<int> _a_guardar;  // peers saved at the end of this frame
};
