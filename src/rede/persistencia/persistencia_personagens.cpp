// Characters and friends lists of the world store.
#include <algorithm>
#include <limits>
#include <set>

#include "engine/core/log.hpp"
#include "src/core/character_class.hpp"
#include "src/core/definitions.hpp"
#include "src/entities/components/stats_component.hpp"
#include "src/rede/persistencia/persistencia.hpp"
#include "src/rede/persistencia/persistencia_texto.hpp"

using namespace persistencia_texto;

namespace {

constexpr std::string_view CLASSES_JOGAVEIS[] = {"knight", "archer", "mage"};

bool letra(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool de_palavra(char c) { return letra(c) || (c >= '0' && c <= '9') || c == '_'; }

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
        const engine::Variant par = {{"x", (*casa)[0]}, {"y", (*casa)[1]}};
        return {celula(inteiro(par, "x")), celula(inteiro(par, "y"))};
    }
    return {celula(inteiro(*casa, "x")), celula(inteiro(*casa, "y"))};
}

}  // namespace

bool Persistencia::nick_valido(std::string_view nome) {
    const std::string_view aparado_ = aparado(nome);
    if (aparado_.size() < NOME_MINIMO || aparado_.size() > NOME_MAXIMO || !letra(aparado_.front())) {
        return false;
    }
    char anterior = '\0';
    for (const char c : aparado_) {
        if (c == ' ' ? anterior == ' ' : !de_palavra(c)) {
            return false;
        }
        anterior = c;
    }
    return true;
}

bool Persistencia::_contagem_atingida(const Tabela& contas, const Tabela& personagens, int64_t conta_id) {
    const Tabela* conta = campo(contas, chave(conta_id));
    const std::string email = conta ? email_da(*conta) : std::string();
    std::set<int64_t> contadas = {conta_id};
    if (!email.empty()) {
        for (const auto& [chave_da_conta, outra] : contas.items()) {
            if (email_da(outra) == email) {
                contadas.insert(inteiro(outra, "id", decimal(chave_da_conta).value_or(-1)));
            }
        }
    }
    int vivas = 0;
    for (const auto& [_, linha] : personagens.items()) {
        vivas += (viva(linha) && contadas.contains(inteiro(linha, "conta_id", -1))) ? 1 : 0;
    }
    return vivas >= MAX_PERSONAGENS_POR_CONTA;
}

int64_t Persistencia::criar_personagem(int64_t conta_id, std::string_view nome, std::string_view classe) {
    const std::lock_guard<std::mutex> trava(_nomes_lock);
    const std::string_view limpo = aparado(nome);
    const Tabela contas = _ler(CONTAS);
    if (!nick_valido(limpo) || !campo(contas, chave(conta_id))) {
        return -1;
    }
    if (std::find(std::begin(CLASSES_JOGAVEIS), std::end(CLASSES_JOGAVEIS), classe) == std::end(CLASSES_JOGAVEIS)) {
        return -1;
    }
    const std::shared_ptr<const CharacterClass> definicao = _definicoes.items().character_class(classe);
    if (!definicao || !definicao->playable) {
        return -1;
    }
    Tabela personagens = _ler(PERSONAGENS);
    if (_contagem_atingida(contas, personagens, conta_id)) {
        return -1;
    }
    for (const auto& [_, linha] : personagens.items()) {
        if (viva(linha) && iguais_sem_caixa(aparado(texto(linha, "nome")), limpo)) {
            return -1;
        }
    }
    const int64_t id = _proximo_id(personagens);
    personagens[chave(id)] = {{"id", id},     {"conta_id", conta_id}, {"nome", std::string(limpo)},
                              {"classe", std::string(classe)}, {"level", 1}, {"xp", 0},
                              {"mapa", ""},   {"x", 0},               {"y", 0},
                              {"corpo", Tabela::object()}};
    return _gravar(PERSONAGENS, personagens) ? id : -1;
}

engine::Variant Persistencia::personagens_de(int64_t conta_id) {
    engine::Variant lista = engine::Variant::array();
    const Tabela personagens = _ler(PERSONAGENS);
    for (const auto& [_, linha] : personagens.items()) {
        if (viva(linha) && inteiro(linha, "conta_id", -1) == conta_id) {
            lista.push_back(engine::Variant(linha));
        }
    }
    return lista;
}

bool Persistencia::limite_personagens_atingido(int64_t conta_id) {
    return _contagem_atingida(_ler(CONTAS), _ler(PERSONAGENS), conta_id);
}

engine::Variant Persistencia::carregar_personagem(int64_t personagem_id) {
    const Tabela personagens = _ler(PERSONAGENS);
    const Tabela* linha = campo(personagens, chave(personagem_id));
    return (linha && viva(*linha)) ? engine::Variant(*linha) : engine::Variant::object();
}

bool Persistencia::excluir_personagem(int64_t conta_id, int64_t personagem_id) {
    const std::lock_guard<std::mutex> trava(_nomes_lock);
    Tabela personagens = _ler(PERSONAGENS);
    const auto it = personagens.find(chave(personagem_id));
    if (it == personagens.end() || !viva(*it) || inteiro(*it, "conta_id", -1) != conta_id) {
        return false;
    }
    (*it)["deleted"] = true;
    (*it)["deleted_at"] = _agora();
    return _gravar(PERSONAGENS, personagens);
}

void Persistencia::_aplicar_salvamento(Tabela& linha, const engine::Variant& corpo, std::string_view mapa,
                                       engine::Vector2i casa, int64_t level, int64_t xp) {
    linha["corpo"] = corpo;
    linha["mapa"] = std::string(mapa);
    linha["x"] = casa.x;
    linha["y"] = casa.y;
    linha["level"] = level;
    linha["xp"] = xp;
}

bool Persistencia::salvar_personagem(int64_t personagem_id, const engine::Variant& corpo, std::string_view mapa,
                                     engine::Vector2i casa, int64_t level, int64_t xp) {
    if (!corpo.is_object()) {
        engine::Log::error("Persistencia: registro do personagem " + chave(personagem_id) + " nao e um dicionario.");
        return false;
    }
    Tabela personagens = _ler(PERSONAGENS);
    const auto it = personagens.find(chave(personagem_id));
    if (it == personagens.end() || !viva(*it)) {
        return false;
    }
    _aplicar_salvamento(*it, corpo, mapa, casa, level, xp);
    return _gravar(PERSONAGENS, personagens);
}

bool Persistencia::salvar_varios(const engine::Variant& registros) {
    if (!registros.is_array()) {
        return false;
    }
    if (registros.empty()) {
        return true;
    }
    Tabela personagens = _ler(PERSONAGENS);
    for (const engine::Variant& registro : registros) {
        const std::string id = chave(inteiro(registro, "id", -1));
        const auto it = personagens.find(id);
        if (it == personagens.end()) {
            engine::Log::error("Persistencia: personagem " + id + " nao existe.");
            return false;
        }
        if (!viva(*it)) {
            engine::Log::error("Persistencia: nao e possivel gravar personagem excluido " + id + ".");
            return false;
        }
        const engine::Variant* corpo = campo(registro, "corpo");
        if (!corpo || !corpo->is_object()) {
            engine::Log::error("Persistencia: registro do personagem " + id + " nao e um dicionario.");
            return false;
        }
        _aplicar_salvamento(*it, *corpo, texto(registro, "mapa"), casa_de(registro), inteiro(registro, "level", 1),
                            inteiro(registro, "xp", 0));
    }
    return _gravar(PERSONAGENS, personagens);
}

engine::Variant Persistencia::personagem_por_nome(std::string_view nome) {
    if (aparado(nome).empty()) {
        return engine::Variant::object();
    }
    const Tabela personagens = _ler(PERSONAGENS);
    for (const auto& [_, linha] : personagens.items()) {
        if (viva(linha) && iguais_sem_caixa(texto(linha, "nome"), nome)) {
            return engine::Variant(linha);
        }
    }
    return engine::Variant::object();
}

void Persistencia::_indexar(const Tabela& personagens) {
    _cadastros.clear();
    _por_nome.clear();
    for (const auto& [chave_da_linha, linha] : personagens.items()) {
        if (!viva(linha)) {
            continue;
        }
        Cadastro c;
        c.id = inteiro(linha, "id", decimal(chave_da_linha).value_or(-1));
        c.conta_id = inteiro(linha, "conta_id", -1);
        c.nome = texto(linha, "nome");
        c.classe = texto(linha, "classe");
        c.level = inteiro(linha, "level", 1);
        const std::string nome = minusculas(aparado(c.nome));
        if (!nome.empty()) {
            _por_nome.emplace(nome, c.id);
        }
        _cadastros.emplace(c.id, std::move(c));
    }
    _indexado = true;
}

std::optional<Persistencia::Cadastro> Persistencia::cadastro_de(int64_t personagem_id) {
    if (!_indexado) {
        _ler(PERSONAGENS);
    }
    const auto it = _cadastros.find(personagem_id);
    return it == _cadastros.end() ? std::nullopt : std::optional<Cadastro>(it->second);
}

std::optional<Persistencia::Cadastro> Persistencia::cadastro_por_nome(std::string_view nome) {
    const std::string chave_do_nome = minusculas(aparado(nome));
    if (chave_do_nome.empty()) {
        return std::nullopt;
    }
    if (!_indexado) {
        _ler(PERSONAGENS);
    }
    const auto it = _por_nome.find(chave_do_nome);
    return it == _por_nome.end() ? std::nullopt : cadastro_de(it->second);
}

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
    ficha.from_save({{"level", inteiro(stats, "level", inteiro(linha, "level", 1))},
                     {"experience", inteiro(stats, "experience", inteiro(linha, "xp", 0))}});
    ficha.gain_experience(quantia);
    stats["level"] = ficha.level;
    stats["experience"] = ficha.experience;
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
            if (nome.is_string()) {
                lista.push_back(nome.get<std::string>());
            }
        }
    }
    return lista;
}

}  // namespace

engine::Variant Persistencia::amigos_de(int64_t conta_id) {
    const Tabela contas = _ler(CONTAS);
    const Tabela* conta = campo(contas, chave(conta_id));
    return conta ? amigos_da(*conta) : engine::Variant::array();
}

engine::Variant Persistencia::mudar_amigo(int64_t conta_id, std::string_view nome, bool adicionar) {
    Tabela contas = _ler(CONTAS);
    const auto conta = contas.find(chave(conta_id));
    if (conta == contas.end() || !conta->is_object()) {
        return engine::Variant::array();
    }
    engine::Variant lista = amigos_da(*conta);
    const std::string_view limpo = aparado(nome);
    const auto achado = std::find_if(lista.begin(), lista.end(), [&](const engine::Variant& amigo) {
        return amigo.is_string() && iguais_sem_caixa(amigo.get_ref<const std::string&>(), limpo);
    });
    if (adicionar) {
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
    return _gravar(CONTAS, contas) ? lista : engine::Variant::array();
}
