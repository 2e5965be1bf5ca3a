/*
 * Decides what an account may do from the role text in its stored record, and raises the
 * deployment's owner. role() reads the record, rank() turns its text into a number and allows()
 * compares that number with the level the action asks for; no role is cached between calls.
 * bootstrap_verified() is the part that changes a role: it reads the account table, checks
 * identity and mark, writes the audit row and then stores the whole table.
 */
#include "src/admin/admin_permissions.hpp"

#include <algorithm>

#include "src/admin/admin_audit.hpp"
#include "src/core/papel.hpp"
#include "src/rede/persistencia/persistencia.hpp"
#include "src/rede/persistencia/persistencia_texto.hpp"

using namespace persistencia_texto;
using Tabela = Persistencia::Tabela;

namespace {

template <std::size_t N>
bool uma_de(const std::array<std::string_view, N>& nomes, std::string_view nome) {
    return std::find(nomes.begin(), nomes.end(), nome) != nomes.end();
}

// The account's record in the table read whole; {} when none.
Tabela registro_de(const Tabela& contas, int64_t account) {
    const Tabela* registro = campo(contas, chave(account));
    return registro && registro->is_object() ? *registro : Tabela::object();
}

// Unknown text ranks 0 and becomes "PLAYER", so the answer is one of ROLES.
std::string role_do_registro(const Tabela& registro) {
    const std::string role = texto(registro, "admin_role");
    return AdminPermissions::rank(role) > 0 ? role : std::string(AdminPermissions::ROLES[0]);
}

// Whether an account other than `account` carries the owner's mark; a
// record is the account its "id" names, else the one its key names.
bool outra_marcada(const Tabela& contas, int64_t account) {
    for (const auto& [chave_da_conta, registro] : contas.items()) {
        const int64_t id = inteiro(registro, "id", decimal(chave_da_conta).value_or(-1));
        if (id != account && booleano(registro, "owner_bootstrap")) {
            return true;
        }
    }
    return false;
}

}  // namespace

void AdminPermissions::set_owner_email(std::string_view email) { _owner_email = minusculas(aparado(email)); }

int AdminPermissions::rank(std::string_view role) {
    const auto it = std::find(ROLES.begin(), ROLES.end(), role);
    return it == ROLES.end() ? 0 : static_cast<int>(it - ROLES.begin());
}

std::string AdminPermissions::role(Persistencia& store, int64_t account) {
    if (!Papel::manda()) {
        return std::string(ROLES[0]);
    }
    return role_do_registro(store.conta(account));
}

bool AdminPermissions::allows(Persistencia& store, int64_t account, std::string_view action) {
    const int nivel = rank(role(store, account));
    if (nivel == 0) {
        return false;
    }
    if (uma_de(READ, action) || action == KICK) {
        return true;
    }
    if (uma_de(GM, action)) {
        return nivel >= 2;
    }
    // Names in none of the lists fall to the strictest level: "spawn" passes at rank 2, "give"
    // needs rank 3.
    return nivel >= 3;
}

bool AdminPermissions::bootstrap_verified(Persistencia& store, int64_t account, const engine::Variant& claims) {
    if (!Papel::manda()) {
        return false;
    }
    Tabela contas = store._ler(Persistencia::CONTAS);
    const Tabela registro = registro_de(contas, account);
    const std::string sujeito = texto(registro, "google_sub");
    // The claims must belong to this very account: a record without a Google subject, or with
    // another one, stops here.
    if (texto(registro, "provider") != "google" || sujeito.empty() || sujeito != texto(claims, "sub")) {
        return false;
    }
    // Without a deployment owner nobody is the owner: an identity without an
    // e-mail must never match an empty setting.
    if (_owner_email.empty() || minusculas(texto(claims, "email")) != _owner_email) {
        return true;
    }
    const std::string antes = role_do_registro(registro);
    // An account already raised returns before the audit, so later sign-ins add no row.
    if (antes == OWNER_ROLE) {
        return true;
    }
    if (outra_marcada(contas, account)) {
        return false;
    }
    const std::string alvo = chave(account);
    if (!AdminAudit::write(account, -1, BOOTSTRAP_ACTION, alvo, {{"role", antes}}, {{"role", OWNER_ROLE}})) {
        return false;
    }
    Tabela& conta = contas[alvo];
    conta["admin_role"] = OWNER_ROLE;
    conta["owner_bootstrap"] = true;
    // The table is written whole from the copy read above, with both fields changed together. The
    // audit row is already in the file by now, so it stays there even when this write answers
    // false.
    return store._gravar(Persistencia::CONTAS, contas);
}
