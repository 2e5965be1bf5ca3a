#include "src/rede/persistencia/persistencia.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/crypto/base64.hpp"
#include "engine/crypto/constant_time.hpp"
#include "engine/crypto/digest.hpp"
#include "engine/crypto/secure_random.hpp"
#include "engine/os/durable_files.hpp"
#include "engine/os/os.hpp"
#include "src/core/definitions.hpp"
#include "src/rede/persistencia/persistencia_texto.hpp"

using namespace persistencia_texto;

namespace {

constexpr const char* TEMPORARIO = ".tmp";
constexpr const char* COPIA = ".bak";

std::string texto_da_tabela(const Persistencia::Tabela& tabela) {
    // One tab per level; the sorted map gives the keys in code-point order.
    return tabela.dump(1, '\t', false, nlohmann::json::error_handler_t::replace);
}

// Only a JSON object is a table; anything else is as unreadable as noise.
std::optional<Persistencia::Tabela> tabela_de(std::string_view texto) {
    Persistencia::Tabela lida = Persistencia::Tabela::parse(texto, nullptr, false);
    if (lida.is_discarded() || !lida.is_object()) {
        return std::nullopt;
    }
    return lida;
}

}  // namespace

Persistencia::Persistencia(engine::Os& os, Definitions& definicoes, std::unique_ptr<engine::DurableFiles> arquivos)
    : engine::Node(NAME), _os(os), _definicoes(definicoes), _arquivos(std::move(arquivos)) {
    if (!_arquivos) {
        _arquivos = std::make_unique<engine::DurableFiles>();
    }
}

Persistencia::~Persistencia() = default;

Persistencia& Persistencia::of(engine::SceneTree& tree) {
    if (auto* achada = tree.get_singleton_as<Persistencia>(NAME)) {
        return *achada;
    }
    return *tree.add_singleton(std::make_unique<Persistencia>(tree.os(), Definitions::of(tree)));
}

std::filesystem::path Persistencia::pasta() const {
    const std::filesystem::path usuario = _os.user_data_dir();
    return usuario.empty() ? std::filesystem::path() : usuario / PASTA;
}

std::filesystem::path Persistencia::_arquivo(std::string_view tabela, std::string_view sufixo) const {
    std::string nome(tabela);
    nome += ".json";
    nome += sufixo;
    return pasta() / nome;
}

int64_t Persistencia::_agora() const { return _os.clock().unix_seconds(); }

std::optional<Persistencia::Tabela> Persistencia::_ler_arquivo(const std::filesystem::path& caminho, bool* existe) {
    const bool ha = _arquivos->exists(caminho);
    if (existe) {
        *existe = ha;
    }
    if (!ha) {
        return std::nullopt;
    }
    const std::optional<std::string> texto = _arquivos->read(caminho);
    return texto ? tabela_de(*texto) : std::nullopt;
}

Persistencia::Tabela Persistencia::_ler(std::string_view tabela) {
    Tabela lida = _ler_tabela(tabela);
    if (tabela == PERSONAGENS) {
        _indexar(lida);
    }
    return lida;
}

Persistencia::Tabela Persistencia::_ler_tabela(std::string_view tabela) {
    if (pasta().empty()) {
        return Tabela::object();
    }
    bool existe = false;
    if (std::optional<Tabela> atual = _ler_arquivo(_arquivo(tabela), &existe)) {
        return *atual;
    }
    bool copia_existe = false;
    std::optional<Tabela> copia = _ler_arquivo(_arquivo(tabela, COPIA), &copia_existe);
    if (!existe && !copia_existe) {
        return Tabela::object();  // a table never written yet
    }
    const std::string nome(tabela);
    if (copia) {
        // A vanished table file with its backup beside it reads the backup:
        // starting empty would hand out old ids again, and with them the
        // characters of old accounts.
        engine::Log::error("Persistencia: " + nome +
                           (existe ? ".json ilegivel; usando a copia anterior."
                                   : ".json sumiu; usando a copia anterior."));
        return *copia;
    }
    _travadas.insert(nome);
    engine::Log::error("Persistencia: " + nome + ".json ilegivel e sem copia. A tabela esta " +
                       "TRAVADA: nada sera gravado nela ate alguem olhar o arquivo.");
    return Tabela::object();
}

bool Persistencia::_garantir_pasta() {
    const std::filesystem::path aqui = pasta();
    return !aqui.empty() && _arquivos->make_dirs(aqui);
}

bool Persistencia::_gravar(std::string_view tabela, const Tabela& dados) {
    const std::string nome(tabela);
    if (travada(nome)) {
        engine::Log::error("Persistencia: " + nome + " esta travada; gravacao recusada.");
        return false;
    }
    const std::filesystem::path temporario = _arquivo(tabela, TEMPORARIO);
    const std::string conteudo = texto_da_tabela(dados);
    if (!_garantir_pasta() || !_arquivos->write_synced(temporario, conteudo)) {
        engine::Log::error("Persistencia: nao consegui escrever em " + temporario.string());
        return false;
    }
    // The backup only ever receives a version that parses: after a fallback
    // read, the good backup is all that is left of the table. The version
    // this store wrote last is known to parse, so only a file changed since
    // (or one of an earlier run) is parsed to find out.
    const std::filesystem::path principal = _arquivo(tabela);
    if (std::optional<std::string> atual = _arquivos->read(principal);
        atual && (_escrita_por_mim(nome, *atual) || tabela_de(*atual))) {
        if (!_arquivos->write_synced(_arquivo(tabela, COPIA), *atual)) {
            engine::Log::warning("Persistencia: nao consegui copiar " + principal.string() + " para a copia anterior");
        }
    }
    int codigo = 0;
    if (!_arquivos->replace(temporario, principal, nullptr, &codigo)) {
        engine::Log::error("Persistencia: nao consegui trocar " + principal.string() + " (erro " +
                           std::to_string(codigo) + ")");
        return false;
    }
    _ultimas_escritas[nome] = engine::sha256(conteudo);
    if (tabela == PERSONAGENS) {
        _indexar(dados);
    }
    return true;
}

bool Persistencia::_escrita_por_mim(const std::string& tabela, std::string_view conteudo) const {
    const auto ultima = _ultimas_escritas.find(tabela);
    return ultima != _ultimas_escritas.end() && ultima->second == engine::sha256(conteudo);
}

int64_t Persistencia::_proximo_id(const Tabela& tabela) {
    int64_t maior = 0;
    if (tabela.is_object()) {
        for (const auto& [chave_do_registro, _] : tabela.items()) {
            maior = std::max(maior, decimal(chave_do_registro).value_or(0));
        }
    }
    return maior + 1;
}

bool Persistencia::email_serve(std::string_view texto) {
    const std::string_view email = aparado(texto);
    const std::size_t n = caracteres(email);
    if (n < EMAIL_MINIMO || n > EMAIL_MAXIMO || std::count(email.begin(), email.end(), '@') != 1) {
        return false;
    }
    if (std::any_of(email.begin(), email.end(),
                    [](char c) { return espaco(c) || static_cast<unsigned char>(c) < 0x20 || c == 0x7f; })) {
        return false;
    }
    const std::size_t arroba = email.find('@');
    const std::string_view dominio = email.substr(arroba + 1);
    return arroba >= 1 && caracteres(dominio) >= 3 && dominio.find('.') != std::string_view::npos &&
           dominio.front() != '.' && dominio.back() != '.';
}

int64_t Persistencia::entrar_google(std::string_view sujeito, std::string_view email) {
    const std::lock_guard<std::mutex> trava(_google_lock);
    if (sujeito.empty() || caracteres(sujeito) > SUJEITO_MAXIMO || !email_serve(email)) {
        return -1;
    }
    const std::string normalizado = minusculas(aparado(email));
    Tabela contas = _ler(CONTAS);
    for (auto& [chave_da_conta, conta] : contas.items()) {
        if (texto(conta, "provider") != "google" || texto(conta, "google_sub") != sujeito) {
            continue;
        }
        if (email_da(conta) != normalizado) {
            conta["email"] = normalizado;
            conta["nome"] = std::string(email);
            // The person is who the subject says; a lost e-mail update is
            // tried again at the next sign-in.
            _gravar(CONTAS, contas);
        }
        return inteiro(conta, "id", decimal(chave_da_conta).value_or(-1));
    }
    const int64_t id = _proximo_id(contas);
    contas[chave(id)] = {{"id", id},
                         {"provider", "google"},
                         {"google_sub", std::string(sujeito)},
                         {"nome", std::string(email)},
                         {"email", normalizado},
                         {"criada_em", _agora()}};
    return _gravar(CONTAS, contas) ? id : -1;
}

std::string Persistencia::email_da_conta(int64_t conta_id) {
    const Tabela contas = _ler(CONTAS);
    const Tabela* conta = campo(contas, chave(conta_id));
    return conta ? email_da(*conta) : std::string();
}

std::string Persistencia::digest_da_senha(std::string_view senha, std::string_view sal, int64_t esquema) {
    if (esquema == 0) {
        std::string entrada = PREFIXO_LEGADO;
        entrada += senha;
        return engine::sha256_hex(entrada);
    }
    const std::optional<std::string> chave_derivada =
        engine::pbkdf2_hmac_sha256(senha, sal, RODADAS, TAMANHO_DA_CHAVE);
    return chave_derivada ? engine::base64_encode(*chave_derivada) : std::string();
}

namespace {

// A fresh salt and the current scheme's digest into `conta`; false when the
// system cannot give random bytes (never a weaker salt).
bool senha_atual_em(Persistencia::Tabela& conta, std::string_view senha) {
    const std::optional<std::string> sal = engine::secure_random_bytes(Persistencia::TAMANHO_DO_SAL);
    if (!sal) {
        return false;
    }
    const std::string digest = Persistencia::digest_da_senha(senha, *sal, Persistencia::ESQUEMA_ATUAL);
    if (digest.empty()) {
        return false;
    }
    conta["senha_sal"] = engine::base64_encode(*sal);
    conta["senha_hash"] = digest;
    conta["senha_esquema"] = Persistencia::ESQUEMA_ATUAL;
    return true;
}

}  // namespace

int64_t Persistencia::criar_conta(std::string_view nome, std::string_view senha) {
    if (!email_serve(nome) || caracteres(senha) < static_cast<std::size_t>(SENHA_MINIMA) || !_garantir_pasta()) {
        return -1;
    }
    Tabela contas = _ler(CONTAS);
    for (const auto& [_, conta] : contas.items()) {
        if (iguais_sem_caixa(texto(conta, "nome"), nome)) {
            return -1;
        }
    }
    const int64_t id = _proximo_id(contas);
    Tabela conta = {{"id", id}, {"nome", std::string(nome)}, {"criada_em", _agora()}};
    if (!senha_atual_em(conta, senha)) {
        engine::Log::error("Persistencia: sem bytes aleatorios para o sal da conta");
        return -1;
    }
    contas[chave(id)] = std::move(conta);
    return _gravar(CONTAS, contas) ? id : -1;
}

int64_t Persistencia::autenticar(std::string_view nome, std::string_view senha) {
    Tabela contas = _ler(CONTAS);
    for (auto& [chave_da_conta, conta] : contas.items()) {
        if (!iguais_sem_caixa(texto(conta, "nome"), nome)) {
            continue;
        }
        if (texto(conta, "provider") == "google") {
            return -1;
        }
        const int64_t esquema = inteiro(conta, "senha_esquema", 0);
        std::string sal;
        if (esquema != 0) {
            const std::optional<std::string> decodificado = engine::base64_decode(texto(conta, "senha_sal"));
            if (!decodificado) {
                return -1;
            }
            sal = *decodificado;
        }
        const std::string calculado = digest_da_senha(senha, sal, esquema);
        if (calculado.empty() || !engine::constant_time_equal(calculado, texto(conta, "senha_hash"))) {
            return -1;
        }
        if (esquema != ESQUEMA_ATUAL && senha_atual_em(conta, senha)) {
            // A lost upgrade only means the old digest is checked next time.
            _gravar(CONTAS, contas);
        }
        return inteiro(conta, "id", decimal(chave_da_conta).value_or(-1));
    }
    return -1;
}
