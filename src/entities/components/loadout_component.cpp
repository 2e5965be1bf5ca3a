/*
 * Holds the two equipped abilities and checks each change against the list the class offers. Local
 * changes through equipar and trocar_slots announce themselves and are then sent on through the
 * body. A new offer or a restore only announces, so applying a received record does not send it
 * out again. The offer must be set before a restore, which looks up ids in it.
 */
#include "src/entities/components/loadout_component.hpp"

#include <algorithm>
#include <utility>

#include "engine/core/text_format.hpp"
#include "src/core/ability_data.hpp"
#include "src/entities/components/controle_local.hpp"
#include "src/entities/player/pedidos_do_jogador.hpp"
#include "src/ui/ui_locale.hpp"

namespace {

bool slot_valido(int indice) {
    return indice >= 0 && indice < LoadoutComponent::SLOTS;
}

}  // namespace

LoadoutComponent::LoadoutComponent(std::string_view name) : engine::Node(name) {}

void LoadoutComponent::definir_disponiveis(std::vector<Peca> lista) {
    _disponiveis = std::move(lista);
    for (Peca& p : _slots) {
        // Compared by pointer: an ability with the same id but another definition object counts as
        // no longer offered.
        if (p && !_oferecida(p)) {
            p.reset();
        }
    }
    mudou.emit();
}

LoadoutComponent::Peca LoadoutComponent::no_slot(int indice) const {
    return slot_valido(indice) ? _slots[static_cast<std::size_t>(indice)] : nullptr;
}

std::vector<LoadoutComponent::Peca> LoadoutComponent::equipadas() const {
    std::vector<Peca> cheias;
    for (const Peca& p : _slots) {
        if (p) {
            cheias.push_back(p);
        }
    }
    return cheias;
}

int LoadoutComponent::slot_de(const Peca& peca) const {
    for (int i = 0; i < SLOTS; ++i) {
        if (peca && _slots[static_cast<std::size_t>(i)] == peca) {
            return i;
        }
    }
    return -1;
}

bool LoadoutComponent::_oferecida(const Peca& peca) const {
    return std::find(_disponiveis.begin(), _disponiveis.end(), peca) != _disponiveis.end();
}

std::string LoadoutComponent::motivo_da_recusa(int indice, const Peca& peca) const {
    // Comes first because the code below uses the index to reach the other slot.
    if (!slot_valido(indice)) {
        return UiLocale::source("TEXT_THIS_SLOT_DOES_NOT_EXIST");
    }
    // Emptying a valid slot is allowed whatever the other slot holds.
    if (!peca) {
        return {};
    }
    if (!_oferecida(peca)) {
        return engine::format_printf(UiLocale::source("TEXT_S_DOES_NOT_BELONG_TO_THIS_CLASS"), {peca->display_name});
    }
    // Gives the other slot only because there are two: 0 gives 1 and 1 gives 0. The message adds
    // 1, as it numbers slots from 1.
    const int outro = 1 - indice;
    if (_slots[static_cast<std::size_t>(outro)] == peca) {
        return engine::format_printf(UiLocale::source("TEXT_S_IS_ALREADY_IN_SLOT_D"), {peca->display_name, outro + 1});
    }
    return {};
}

std::string LoadoutComponent::equipar(int indice, const Peca& peca) {
    if (std::string motivo = motivo_da_recusa(indice, peca); !motivo.empty()) {
        return motivo;
    }
    Peca& slot = _slots[static_cast<std::size_t>(indice)];
    // Choosing what is already there succeeds without a signal or a request.
    if (slot == peca) {
        return {};
    }
    slot = peca;
    mudou.emit();
    _enviar();
    return {};
}

// Needs no check, since a swap brings in no new ability and can't create a duplicate.
void LoadoutComponent::trocar_slots() {
    std::swap(_slots[0], _slots[1]);
    mudou.emit();
    _enviar();
}

engine::Variant LoadoutComponent::to_save() const {
    engine::Variant ids = engine::Variant::array();
    for (const Peca& p : _slots) {
        // An empty slot is saved as an empty id, so the second ability keeps its position.
        ids.push_back(p ? p->id : std::string());
    }
    return engine::Variant{{"slots", std::move(ids)}};
}

bool LoadoutComponent::from_save(const engine::Variant& dados) {
    const engine::Variant lista = engine::read_array(dados, "slots");
    for (int i = 0; i < SLOTS; ++i) {
        Peca& slot = _slots[static_cast<std::size_t>(i)];
        // Emptied before the lookup, so a missing, non-text or unoffered id leaves the slot empty
        // instead of keeping the old ability.
        slot.reset();
        const auto indice = static_cast<std::size_t>(i);
        const std::string id = indice < lista.size() ? engine::as_text(lista[indice]).value_or("") : "";
        if (id.empty()) {
            continue;
        }
        auto achada = std::find_if(_disponiveis.begin(), _disponiveis.end(), [&](const Peca& p) { return p && p->id == id; });
        if (achada != _disponiveis.end()) {
            slot = *achada;
        }
    }
    // A record can name one ability twice, which equipar would refuse. Two empty slots are not a
    // duplicate, hence the first test.
    if (_slots[0] && _slots[0] == _slots[1]) {
        _slots[1].reset();
    }
    mudou.emit();
    return true;
}

void LoadoutComponent::_enviar() const {
    auto* jogador = dynamic_cast<ControleLocal*>(get_parent());
    // Only a locally controlled body with its network ready sends; elsewhere the change stays in
    // this component.
    if (!jogador || !jogador->controle_local() || !jogador->rede_pronto()) {
        return;
    }
    // The door of the body: a client's tells the server, the authority's keeps it as it is.
    if (PedidosDoJogador* porta = jogador->pedidos()) {
        // Sends both slots even when one changed, in the form from_save reads.
        porta->ajustar_slots(engine::read_array(to_save(), "slots"));
    }
}
