// Guild data and the gold transfers between a character and its guild's
// bank, with their redo journal.
//
// The journal holds only the records a transfer changes: the new character
// row and guild record, and a digest of the character row as it was before.
// Once the journal is on disk the transfer is committed: the caller hands the
// new inventory to the body, and recovery (before any later guild operation,
// or at start) lays the records onto the tables as they are then. A character
// row that was saved again since carries the body's state, which already holds
// the transfer, so recovery keeps it; nothing else in the tables is touched.
#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/crypto/digest.hpp"
#include "engine/os/durable_files.hpp"
#include "src/rede/persistencia/persistencia.hpp"
#include "src/rede/persistencia/persistencia_texto.hpp"

using namespace persistencia_texto;

namespace {

constexpr const char* JOURNAL_CHARACTERS = "characters";
constexpr const char* JOURNAL_GUILDS = "guilds";
constexpr const char* JOURNAL_DIGESTS = "character_digests";

std::string digest_da_linha(const Persistencia::Tabela& linha) {
    return engine::sha256_hex(linha.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

// The guild's movements without those older than the history keeps, the new
// one last, at most the newest `HISTORICO_MAXIMO`.
Persistencia::Tabela historico_com(const Persistencia::Tabela& guild, Persistencia::Tabela movimento, int64_t agora) {
    Persistencia::Tabela historico = Persistencia::Tabela::array();
    if (const Persistencia::Tabela* antigos = campo(guild, "donations"); antigos && antigos->is_array()) {
        for (const Persistencia::Tabela& entrada : *antigos) {
            if (inteiro(entrada, "created_at", 0) >= agora - Persistencia::HISTORICO_SEGUNDOS) {
                historico.push_back(entrada);
            }
        }
    }
    historico.push_back(std::move(movimento));
    if (historico.size() > Persistencia::HISTORICO_MAXIMO) {
        historico.erase(historico.begin(),
                        historico.begin() + static_cast<std::ptrdiff_t>(historico.size() - Persistencia::HISTORICO_MAXIMO));
    }
    return historico;
}

engine::Variant recusa(const char* erro = nullptr) {
    engine::Variant resultado = {{"ok", false}};
    if (erro) {
        resultado["error"] = erro;
    }
    return resultado;
}

}  // namespace

engine::Variant Persistencia::guild_data() {
    const std::lock_guard<std::recursive_mutex> trava(_guild_lock);
    if (!recuperar_transacao_guild()) {
        return engine::Variant::object();
    }
    return engine::Variant(_ler(GUILDS));
}

bool Persistencia::salvar_guild_data(const engine::Variant& guilds) {
    const std::lock_guard<std::recursive_mutex> trava(_guild_lock);
    return guilds.is_object() && recuperar_transacao_guild() && _gravar(GUILDS, Tabela(guilds));
}

bool Persistencia::_limpar_diario() {
    if (!_gravar(DIARIO_DE_GUILD, Tabela::object())) {
        return false;
    }
    // An applied journal rotated into the backup must never be read back.
    const std::filesystem::path copia = pasta() / (std::string(DIARIO_DE_GUILD) + ".json.bak");
    if (_arquivos->exists(copia)) {
        _arquivos->remove(copia);
    }
    return true;
}

bool Persistencia::recuperar_transacao_guild() {
    const std::lock_guard<std::recursive_mutex> trava(_guild_lock);
    const Tabela diario = _ler(DIARIO_DE_GUILD);
    // A journal that reads as nothing because neither it nor its backup
    // parses may still hold a committed transfer: guild writes wait for it.
    const bool ilegivel = travada(DIARIO_DE_GUILD);
    if (diario.empty() && !ilegivel) {
        return true;
    }
    const Tabela personagens_do_diario = dicionario(diario, JOURNAL_CHARACTERS);
    const Tabela guilds_do_diario = dicionario(diario, JOURNAL_GUILDS);
    if (ilegivel || personagens_do_diario.empty() || guilds_do_diario.empty()) {
        engine::Log::error("Persistencia: diario de Guild invalido; operacoes sociais bloqueadas.");
        return false;
    }
    const Tabela digests = dicionario(diario, JOURNAL_DIGESTS);
    Mudancas personagens;
    for (const auto& [id, nova] : personagens_do_diario.items()) {
        const std::optional<Tabela> atual = _linha(PERSONAGENS, id);
        const Tabela* antes = campo(digests, id);
        // Without a digest (a journal of whole tables) every record is laid
        // down, as that journal always meant.
        const bool intocada = !antes || !antes->is_string() || !atual ||
                              digest_da_linha(*atual) == antes->get<std::string>();
        if (intocada) {
            personagens.emplace_back(id, nova);
        }
    }
    Mudancas guilds;
    for (const auto& [id, nova] : guilds_do_diario.items()) {
        guilds.emplace_back(id, nova);
    }
    return _mudar(PERSONAGENS, personagens) && _mudar(GUILDS, guilds) && _limpar_diario();
}

engine::Variant Persistencia::doar_gold_guild(int64_t guild_id, int64_t personagem_id,
                                              const engine::Variant& registro_atual, int64_t quantia) {
    return _transferir(Sentido::DOACAO, guild_id, personagem_id, registro_atual, quantia);
}

engine::Variant Persistencia::retirar_gold_guild(int64_t guild_id, int64_t personagem_id,
                                                 const engine::Variant& registro_atual, int64_t quantia) {
    return _transferir(Sentido::RETIRADA, guild_id, personagem_id, registro_atual, quantia);
}

engine::Variant Persistencia::_transferir(Sentido sentido, int64_t guild_id, int64_t personagem_id,
                                          const engine::Variant& registro_atual, int64_t quantia) {
    const std::lock_guard<std::recursive_mutex> trava(_guild_lock);
    if (quantia <= 0 || !recuperar_transacao_guild()) {
        return recusa();
    }
    const std::string id_guild = chave(guild_id);
    const std::string id_personagem = chave(personagem_id);
    const std::optional<Tabela> guild = _linha(GUILDS, id_guild);
    const std::optional<Tabela> linha = _linha(PERSONAGENS, id_personagem);
    // A locked table could take the journal but never the records: refuse
    // before anything is committed.
    if (!guild || !guild->is_object() || !linha || !viva(*linha) || travada(GUILDS) || travada(PERSONAGENS)) {
        return recusa();
    }
    const Tabela membros = dicionario(*guild, "members");
    const Tabela* membro = campo(membros, id_personagem);
    engine::Variant inventario = dicionario(registro_atual, "inventario");
    const int64_t ouro_da_guild = inteiro(*guild, "gold", 0);
    const int64_t ouro_levado = inteiro(inventario, "gold", 0);
    int64_t nova_guild = 0;
    int64_t novo_levado = 0;
    if (sentido == Sentido::DOACAO) {
        if (!membro) {
            return recusa();
        }
        if (!TetosDeOuro::cabe(std::max<int64_t>(0, ouro_da_guild), quantia, TetosDeOuro::BANCO_DA_GUILD)) {
            return recusa("GUILD_ERROR_GOLD_LIMIT");
        }
        if (ouro_levado < quantia) {
            return recusa();
        }
        nova_guild = std::max<int64_t>(0, ouro_da_guild) + quantia;
        novo_levado = ouro_levado - quantia;
    } else {
        if (!membro || texto(*membro, "role") != "leader" || inteiro(*guild, "leader", -1) != personagem_id) {
            return recusa("GUILD_ERROR_PERMISSION");
        }
        if (ouro_da_guild < quantia) {
            return recusa("GUILD_ERROR_GOLD_AMOUNT");
        }
        if (!TetosDeOuro::cabe(ouro_levado, quantia, TetosDeOuro::MOCHILA)) {
            return recusa("GUILD_ERROR_GOLD_LIMIT");
        }
        nova_guild = ouro_da_guild - quantia;
        novo_levado = ouro_levado + quantia;
    }
    inventario["gold"] = novo_levado;

    const int64_t agora = _agora();
    Tabela nova_linha = *linha;
    Tabela corpo = registro_atual.is_object() ? Tabela(registro_atual) : Tabela::object();
    corpo["inventario"] = inventario;
    nova_linha["corpo"] = std::move(corpo);
    Tabela novo_registro = *guild;
    novo_registro["gold"] = nova_guild;
    novo_registro["donations"] = historico_com(*guild,
                                               {{"character_id", personagem_id},
                                                {"amount", quantia},
                                                {"created_at", agora},
                                                {"type", sentido == Sentido::DOACAO ? "deposit" : "withdrawal"}},
                                               agora);

    Tabela diario = Tabela::object();
    diario[JOURNAL_CHARACTERS][id_personagem] = nova_linha;
    diario[JOURNAL_GUILDS][id_guild] = novo_registro;
    diario[JOURNAL_DIGESTS][id_personagem] = digest_da_linha(*linha);
    if (!_gravar(DIARIO_DE_GUILD, diario)) {
        return recusa();
    }
    // Committed: whatever fails below, recovery finishes it before the next
    // guild operation, and the body must take the new gold now, or its next
    // save would undo the transfer on one side only.
    if (!_mudar(PERSONAGENS, {{id_personagem, nova_linha}}) || !_mudar(GUILDS, {{id_guild, novo_registro}}) ||
        !_limpar_diario()) {
        engine::Log::warning("Persistencia: transferencia da guild " + id_guild +
                             " ficou no diario; sera concluida na proxima operacao de Guild.");
    }
    return {{"ok", true}, {"inventory", inventario}, {"guild", engine::Variant(novo_registro)}};
}
