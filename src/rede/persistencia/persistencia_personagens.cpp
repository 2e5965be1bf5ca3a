// Characters and friends lists of the world store.
#include <algorithm>
#include <limits>
#include <set>

#include "engine/core/log.hpp"
#include "src/core/character_class.hpp"
#include "src/core/definitions.hpp"
#include "src/entities/components/stats_component.hpp"
#include "src/rede/nome_de_personagem.hpp"
#include "src/rede/persistencia/persistencia.hpp"
#include "src/rede/persistencia/persistencia_texto.hpp"

using namespace persistencia_texto;

namespace {

constexpr std::string_view CLASSES_JOGAVEIS[] = {"knight", "archer", "mage"};

// Saturates where a plain cast would wrap: with a 32-bit int, 3000000000 becomes 2147483647.
int celula(int64_t valor) {
    return static_cast<int>(std::clamp<int64_t>(valor, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// "casa" of a save record: {"x", "y"} as cells travel, or a pair [x, y].
engine::Vector2i casa_de(const engine::Variant& registro) {
    const engine::Variant* casa = campo(registro, "casa");
    if (!casa) {
        return {};
    }
    if (casa->is_array() && casa->size() == 2) {
        // The pair is rewritten as an object so both forms go through the same lenient reader: [3,
        // "7"] gives x 3 and y 7.
        const engine::Variant par = {{"x", (*casa)[0]}, {"y", (*casa)[1]}};
        return {celula(inteiro(par, "x")), celula(inteiro(par, "y"))};
    }
    return {celula(inteiro(*casa, "x")), celula(inteiro(*casa, "y"))};
}

}  // namespace

bool Persistencia::nick_valido(std::string_view nome) {
    return NomeDePersonagem::valido(nome);
}

// Counts live characters over the account and, when it has an e-mail, the other accounts with the
// same e-mail. Accounts 1 and 2 sharing an address, with two characters and one, both count three.
bool Persistencia::_contagem_atingida(int64_t conta_id) {
    _estado(CONTAS);
    const auto conta = _contas.find(chave(conta_id));
    const std::string email = conta == _contas.end() ? std::string() : conta->second.email;
    std::set<int64_t> contadas = {conta_id};
    // Without this test, accounts that have no e-mail would all match each other and share one
    // limit.
    if (!email.empty()) {
        for (const auto& [_, outra] : _contas) {
            if (outra.email == email) {
                contadas.insert(outra.id);
            }
        }
    }
    _estado(PERSONAGENS);
    const std::vector<int64_t> donos = _donos_vivos();
    const auto vivas = std::count_if(donos.begin(), donos.end(), [&](int64_t dono) { return contadas.contains(dono); });
    return vivas >= MAX_PERSONAGENS_POR_CONTA;
}

// Gives one owner per indexed character, repeats included: an account with three live characters
// appears three times, and the repeats are what _contagem_atingida counts. Deleted rows are absent
// because _indexar_personagem drops them.
std::vector<int64_t> Persistencia::_donos_vivos() const {
    std::vector<int64_t> donos;
    donos.reserve(_cadastros.size());
    for (const auto& [_, cadastro] : _cadastros) {
        donos.push_back(cadastro.conta_id);
    }
    return donos;
}

// Returns the new id, or -1 for a refusal or a failed write. The lock is held from the name check
// to the write, so two calls cannot both find the same name free; it is not recursive, so nothing
// called from here may take it again.
int64_t Persistencia::criar_personagem(int64_t conta_id, std::string_view nome, std::string_view classe) {
    const std::lock_guard<std::mutex> trava(_nomes_lock);
    const std::string_view limpo = aparado(nome);
    if (!nick_valido(limpo) || !_linha(CONTAS, chave(conta_id))) {
        return -1;
    }
    if (std::find(std::begin(CLASSES_JOGAVEIS), std::end(CLASSES_JOGAVEIS), classe) == std::end(CLASSES_JOGAVEIS)) {
        return -1;
    }
    const std::shared_ptr<const CharacterClass> definicao = _definicoes.items().character_class(classe);
    if (!definicao || !definicao->playable) {
        return -1;
    }
    // The order matters: the count refreshes the character index through _estado, and the name
    // lookup then reads that index. It holds live characters only, so the name of a deleted one
    // can be taken again.
    if (_contagem_atingida(conta_id) || _por_nome.contains(minusculas(limpo))) {
        return -1;
    }
    const int64_t id = _proximo_id_de(PERSONAGENS);
    const Tabela linha = {{"id", id},     {"conta_id", conta_id}, {"nome", std::string(limpo)},
                          {"classe", std::string(classe)}, {"level", 1}, {"xp", 0},
                          {"mapa", ""},   {"x", 0},               {"y", 0},
                          {"corpo", Tabela::object()}};
    return _mudar(PERSONAGENS, {{chave(id), linha}}) ? id : -1;
}

engine::Variant Persistencia::personagens_de(int64_t conta_id) {
    engine::Variant lista = engine::Variant::array();
    _estado(PERSONAGENS);
    // The keys are copied first, so no iterator into _cadastros is held while _linha reads the
    // rows.
    std::vector<std::string> chaves;
    for (const auto& [chave_da_linha, cadastro] : _cadastros) {
        if (cadastro.conta_id == conta_id) {
            chaves.push_back(chave_da_linha);
        }
    }
    for (const std::string& chave_da_linha : chaves) {
        if (std::optional<Tabela> linha = _linha(PERSONAGENS, chave_da_linha); linha && viva(*linha)) {
            lista.push_back(engine::Variant(std::move(*linha)));
        }
    }
    return lista;
}

bool Persistencia::limite_personagens_atingido(int64_t conta_id) {
    return _contagem_atingida(conta_id);
}

engine::Variant Persistencia::carregar_personagem(int64_t personagem_id) {
    const std::optional<Tabela> linha = _linha(PERSONAGENS, chave(personagem_id));
    return (linha && viva(*linha)) ? engine::Variant(*linha) : engine::Variant::object();
}

// Unlike carregar_personagem, this also returns a row marked as deleted, and a null value when
// there is no row.
Persistencia::Tabela Persistencia::registro_do_personagem(int64_t personagem_id) {
    return _linha(PERSONAGENS, chave(personagem_id)).value_or(Tabela());
}

// Deletion only marks the row, which stays in the table. Once reindexed, it no longer counts
// toward the account's limit and its name is free, so this shares the lock of criar_personagem. An
// account that does not own the character changes nothing.
bool Persistencia::excluir_personagem(int64_t conta_id, int64_t personagem_id) {
    const std::lock_guard<std::mutex> trava(_nomes_lock);
    std::optional<Tabela> linha = _linha(PERSONAGENS, chave(personagem_id));
    if (!linha || !viva(*linha) || inteiro(*linha, "conta_id", -1) != conta_id) {
        return false;
    }
    (*linha)["deleted"] = true;
    (*linha)["deleted_at"] = _agora();
    return _mudar(PERSONAGENS, {{chave(personagem_id), std::move(*linha)}});
}

// Changes only the copy in memory; the caller writes it. The body is replaced whole, not merged,
// so callers must pass all of it. Identity fields such as "id", "conta_id" and "nome" keep their
// values.
void Persistencia::_aplicar_salvamento(Tabela& linha, const engine::Variant& corpo, std::string_view mapa,
                                       engine::Vector2i casa, int64_t level, int64_t xp) {
    linha["corpo"] = corpo;
    linha["mapa"] = std::string(mapa);
    linha["x"] = casa.x;
    linha["y"] = casa.y;
    linha["level"] = level;
    linha["xp"] = xp;
}

// Fails without writing when the body is not an object or the row is missing or deleted, so a late
// save cannot bring back a deleted character.
bool Persistencia::salvar_personagem(int64_t personagem_id, const engine::Variant& corpo, std::string_view mapa,
                                     engine::Vector2i casa, int64_t level, int64_t xp) {
    if (!corpo.is_object()) {
        engine::Log::error("Persistencia: registro do personagem " + chave(personagem_id) + " nao e um dicionario.");
        return false;
    }
    std::optional<Tabela> linha = _linha(PERSONAGENS, chave(personagem_id));
    if (!linha || !viva(*linha)) {
        return false;
    }
    _aplicar_salvamento(*linha, corpo, mapa, casa, level, xp);
    return _mudar(PERSONAGENS, {{chave(personagem_id), std::move(*linha)}});
}

bool Persistencia::salvar_varios(const engine::Variant& registros) {
    if (!registros.is_array()) {
        return false;
    }
    if (registros.empty()) {
        return true;
    }
    // All of them in one journal line: a trade saves both sides or neither.
    Mudancas mudancas;
    for (const engine::Variant& registro : registros) {
        const std::string id = chave(inteiro(registro, "id", -1));
        const auto repetida = std::find_if(mudancas.begin(), mudancas.end(), [&](const auto& m) { return m.first == id; });
        std::optional<Tabela> linha = repetida != mudancas.end() ? repetida->second : _linha(PERSONAGENS, id);
        // Each refusal in this loop returns before _mudar, so one bad record leaves all the others
        // unwritten too.
        if (!linha) {
            engine::Log::error("Persistencia: personagem " + id + " nao existe.");
            return false;
        }
        if (!viva(*linha)) {
            engine::Log::error("Persistencia: nao e possivel gravar personagem excluido " + id + ".");
            return false;
        }
        const engine::Variant* corpo = campo(registro, "corpo");
        if (!corpo || !corpo->is_object()) {
            engine::Log::error("Persistencia: registro do personagem " + id + " nao e um dicionario.");
            return false;
        }
        // Absent fields are not kept from the old row: a record without "level", "xp", "mapa" or
        // "casa" stores 1, 0, an empty map and cell 0, 0.
        _aplicar_salvamento(*linha, *corpo, texto(registro, "mapa"), casa_de(registro), inteiro(registro, "level", 1),
                            inteiro(registro, "xp", 0));
        mudancas.emplace_back(id, std::move(linha));
    }
    return _mudar(PERSONAGENS, mudancas);
}

engine::Variant Persistencia::personagem_por_nome(std::string_view nome) {
    if (aparado(nome).empty()) {
        return engine::Variant::object();
    }
    _estado(PERSONAGENS);
    const auto achados = _por_nome.find(minusculas(aparado(nome)));
    if (achados == _por_nome.end()) {
        return engine::Variant::object();
    }
    const std::vector<std::string> chaves(achados->second.begin(), achados->second.end());
    for (const std::string& chave_da_linha : chaves) {
        const std::optional<Tabela> linha = _linha(PERSONAGENS, chave_da_linha);
        if (linha && viva(*linha) && iguais_sem_caixa(texto(*linha, "nome"), nome)) {
            return engine::Variant(*linha);
        }
    }
    return engine::Variant::object();
}

void Persistencia::_indexar_linha(std::string_view tabela, const std::string& chave_da_linha, const Tabela* linha) {
    if (tabela == CONTAS) {
        _indexar_conta(chave_da_linha, linha);
    } else if (tabela == PERSONAGENS) {
        _indexar_personagem(chave_da_linha, linha);
    }
}

// Replaces one row's index entries; a null or deleted row is only taken out. The old entries are
// found through the old Cadastro, since the new row may carry another name: when "Ana" becomes
// "Bia", "ana" is dropped and "bia" added.
void Persistencia::_indexar_personagem(const std::string& chave_da_linha, const Tabela* linha) {
    if (const auto antigo = _cadastros.find(chave_da_linha); antigo != _cadastros.end()) {
        tirar_do_indice(_por_id, antigo->second.id, chave_da_linha);
        tirar_do_indice(_por_nome, minusculas(aparado(antigo->second.nome)), chave_da_linha);
        _cadastros.erase(antigo);
    }
    if (!linha || !viva(*linha)) {
        return;
    }
    Cadastro c;
    // A row without an "id" takes it from its key, so key "42" gives 42; a key that is not a
    // number gives -1.
    c.id = inteiro(*linha, "id", decimal(chave_da_linha).value_or(-1));
    c.conta_id = inteiro(*linha, "conta_id", -1);
    c.nome = texto(*linha, "nome");
    c.classe = texto(*linha, "classe");
    c.level = inteiro(*linha, "level", 1);
    const std::string nome = minusculas(aparado(c.nome));
    if (!nome.empty()) {
        _por_nome[nome].insert(chave_da_linha);
    }
    _por_id[c.id].insert(chave_da_linha);
    // emplace would not overwrite an existing entry; the erase above guarantees the key is free.
    _cadastros.emplace(chave_da_linha, std::move(c));
}

void Persistencia::_indexar(std::string_view tabela, const Linhas& linhas) {
    if (tabela == CONTAS) {
        _contas.clear();
        _contas_por_nome.clear();
        _contas_google.clear();
    } else if (tabela == PERSONAGENS) {
        _cadastros.clear();
        _por_id.clear();
        _por_nome.clear();
    } else {
        return;
    }
    for (const auto& [chave_da_linha, texto_da_linha] : linhas) {
        // Text that does not parse gives a discarded value instead of an exception; viva rejects
        // it, so a damaged character row is left out of the index.
        const Tabela linha = Tabela::parse(*texto_da_linha, nullptr, false);
        _indexar_linha(tabela, chave_da_linha, &linha);
    }
}

// The index answers as the store last read or wrote the table: a chat line
// never waits for the file to be checked.
std::optional<Persistencia::Cadastro> Persistencia::cadastro_de(int64_t personagem_id) {
    _estado(PERSONAGENS, false);
    const auto chaves = _por_id.find(personagem_id);
    if (chaves == _por_id.end() || chaves->second.empty()) {
        return std::nullopt;
    }
    // at() relies on _indexar_personagem never leaving a key in _por_id that _cadastros lacks. If
    // several rows share an id, the first key in the set answers.
    return _cadastros.at(*chaves->second.begin());
}

std::optional<Persistencia::Cadastro> Persistencia::cadastro_por_nome(std::string_view nome) {
    const std::string chave_do_nome = minusculas(aparado(nome));
    if (chave_do_nome.empty()) {
        return std::nullopt;
    }
    _estado(PERSONAGENS, false);
    const auto chaves = _por_nome.find(chave_do_nome);
    if (chaves == _por_nome.end() || chaves->second.empty()) {
        return std::nullopt;
    }
    return _cadastros.at(*chaves->second.begin());
}

// Levels a stored character by loading its level and experience into a temporary StatsComponent,
// letting that apply the gain, and saving the result. An amount of zero or less succeeds without a
// write; an unknown name or class fails.
bool Persistencia::creditar_xp_ausente(std::string_view nome, int64_t quantia) {
    if (quantia <= 0) {
        return true;
    }
    const engine::Variant linha = personagem_por_nome(nome);
    const std::shared_ptr<const CharacterClass> classe =
        linha.empty() ? nullptr : _definicoes.items().character_class(texto(linha, "classe"));
    if (!classe) {
        return false;
    }
    engine::Variant corpo = dicionario(linha, "corpo");
    engine::Variant stats = dicionario(corpo, "stats");
    // A sheet of no body: it levels as the character would, and with no body
    // to follow it writes no journal row.
    StatsComponent ficha;
    ficha.progression = _definicoes.progression();
    ficha.setup_from_class(classe);
    // The body's own numbers win over the row's columns: with 12 in "stats" and 10 in the row, the
    // sheet starts at level 12.
    ficha.from_save({{"level", inteiro(stats, "level", inteiro(linha, "level", 1))},
                     {"experience", inteiro(stats, "experience", inteiro(linha, "xp", 0))}});
    ficha.gain_experience(quantia);
    stats["level"] = ficha.level;
    stats["experience"] = ficha.experience;
    // salvar_personagem replaces the body whole, so the changed "stats" go back into the full
    // copy; map and cell are passed on as read because it overwrites them too.
    corpo["stats"] = std::move(stats);
    return salvar_personagem(inteiro(linha, "id", -1), corpo, texto(linha, "mapa"),
                             {celula(inteiro(linha, "x")), celula(inteiro(linha, "y"))}, ficha.level,
                             ficha.experience);
}

namespace {

// The names in an account's "amigos", in the order they were added.
engine::Variant amigos_da(const Persistencia::Tabela& conta) {
    const Persistencia::Tabela* amigos = campo(conta, "amigos");
    engine::Variant lista = engine::Variant::array();
    if (amigos && amigos->is_array()) {
        for (const Persistencia::Tabela& nome : *amigos) {
            // Entries that are not text are left out, and the next change stored by mudar_amigo
            // writes the list without them.
            if (nome.is_string()) {
                lista.push_back(nome.get<std::string>());
            }
        }
    }
    return lista;
}

}  // namespace

engine::Variant Persistencia::amigos_de(int64_t conta_id) {
    const std::optional<Tabela> conta = _linha(CONTAS, chave(conta_id));
    return conta ? amigos_da(*conta) : engine::Variant::array();
}

// Returns the list as it stands after the call: unchanged when there is nothing to do, and an
// empty array when the account is missing or the write fails.
engine::Variant Persistencia::mudar_amigo(int64_t conta_id, std::string_view nome, bool adicionar) {
    std::optional<Tabela> conta = _linha(CONTAS, chave(conta_id));
    if (!conta || !conta->is_object()) {
        return engine::Variant::array();
    }
    engine::Variant lista = amigos_da(*conta);
    const std::string_view limpo = aparado(nome);
    const auto achado = std::find_if(lista.begin(), lista.end(), [&](const engine::Variant& amigo) {
        return amigo.is_string() && iguais_sem_caixa(amigo.get_ref<const std::string&>(), limpo);
    });
    if (adicionar) {
        // Only a new friend must be an indexed live character; removal skips that test, so the
        // name of a deleted character can still be taken off the list.
        if (achado != lista.end() || limpo.empty() || !cadastro_por_nome(limpo)) {
            return lista;
        }
        lista.push_back(std::string(limpo));
    } else {
        if (achado == lista.end()) {
            return lista;
        }
        lista.erase(achado);
    }
    (*conta)["amigos"] = lista;
    return _mudar(CONTAS, {{chave(conta_id), *conta}}) ? lista : engine::Variant::array();
}
