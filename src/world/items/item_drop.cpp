/*
 * Runs a pile of items lying on the map, from its drop to its pickup or expiry. setup fills the
 * pile before it joins the tree, _enter_tree switches its collision on, and _process ages it and
 * offers coins to players standing on it. Pickups end in collect, which changes the pile only once
 * the backpack's gain is saved. Coins beyond one pack wait in `_gold_extra` until a deferred split
 * lays them out as further piles. On the server, changes in the coins held go through _journal,
 * which compares them with the last amount written.
 */
#include "src/world/items/item_drop.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/os/os.hpp"
#include "engine/render/label2d.hpp"
#include "engine/render/sprite2d.hpp"
#include "engine/world2d/collision_shape_2d.hpp"
#include "engine/world2d/scene_registry.hpp"
#include "src/core/control_audit.hpp"
#include "src/combat/jogador_pvp.hpp"
#include "src/core/const.hpp"
#include "src/core/definitions.hpp"
#include "src/core/item_data.hpp"
#include "src/core/oculto.hpp"
#include "src/core/papel.hpp"
#include "src/core/world_rules.hpp"
#include "src/entities/components/inventory_component.hpp"
#include "src/entities/components/posses.hpp"

using engine::Node;
using engine::Variant;

namespace {

constexpr double LADO_DA_AREA = 44.0;  // inside the cell, so a neighbour only touches it
constexpr double PISCA = 6.0;          // radians per second of the blink
constexpr float OPACIDADE_MINIMA = 0.35f;
constexpr int TAMANHO_DO_ROTULO = 12;
constexpr const char* ERRO_DE_CENA = "ItemDrop: a cena nao instancia um ItemDrop.";
// Never shown: a pickup only answers whether it happened.
constexpr const char* NADA_COLETADO = "ItemDrop: nada coletado.";
constexpr const char* COLETA_NAO_SALVA = "ItemDrop: coleta nao salva.";

std::string texto_do_contexto(std::string_view chave) { return engine::read_text(ControlAudit::context(), chave); }

}  // namespace

ItemDrop::ItemDrop(std::string_view name) : engine::Area2D(name) {
    auto* forma = add_child(std::make_unique<engine::CollisionShape2D>(
        "Forma", engine::Shape2D::rectangle({LADO_DA_AREA, LADO_DA_AREA})));
    (void)forma;
    sprite = add_child(std::make_unique<engine::Sprite2D>("Sprite"));
    label = add_child(std::make_unique<engine::Label2D>("Label"));
    label->set_position({-Grid::TILE / 2.0, 6.0});
    // Collision stays off until _enter_tree, when `replica` decides whether the pile may watch for
    // players.
    set_collision_layer(0);
    set_collision_mask(0);
    body_entered.connect([this](engine::Node2D* body) { _on_body_entered(body); }, this);
    body_exited.connect([this](engine::Node2D* body) { _on_body_exited(body); }, this);
}

void ItemDrop::registrar(engine::SceneRegistry& registro) {
    registro.register_scene(CENA, [] { return std::make_unique<ItemDrop>(); });
}

std::unique_ptr<ItemDrop> ItemDrop::fazer(const engine::SceneRegistry& registro, std::string_view cena) {
    std::unique_ptr<Node> raiz = registro.instantiate(cena);
    if (auto* pilha = dynamic_cast<ItemDrop*>(raiz.get())) {
        // Ownership passes over only after the cast succeeds; otherwise `raiz` still owns the node
        // and destroys it on return.
        raiz.release();
        return std::unique_ptr<ItemDrop>(pilha);
    }
    return nullptr;
}

void ItemDrop::soltar(Node& mapa, Grid::Celula celula, const std::vector<PvpCombat::Queda>& quedas) {
    engine::SceneTree* tree = mapa.get_tree();
    if (!tree || quedas.empty()) {
        return;
    }
    const std::vector<Grid::Celula> cells = scatter_cells(&mapa, celula, static_cast<int>(quedas.size()));
    for (std::size_t i = 0; i < quedas.size(); ++i) {
        const PvpCombat::Queda& q = quedas[i];
        std::shared_ptr<const ItemData> item = Definitions::of(*tree).items().item(q.item);
        std::unique_ptr<ItemDrop> pilha = fazer(tree->scene_registry());
        if (!item || !pilha) {
            engine::Log::error(std::string(ERRO_DE_CENA) + " (" + q.item + ")");
            continue;
        }
        // Amount and position are set before the pile joins the map, so _enter_tree draws the
        // finished pile and finds any coins to split.
        pilha->setup(item, q.quantidade);
        // Fewer cells than drops may come back, so the index wraps: five drops on three cells use
        // 0, 1, 2, 0, 1.
        pilha->colocar_em(cells[i % cells.size()]);
        mapa.add_child(std::move(pilha));
    }
}

bool ItemDrop::_moedas() const { return item && item->is_currency(); }

int64_t ItemDrop::_agora_ms() const {
    engine::SceneTree* tree = get_tree();
    // Outside the tree the time is 0, so protect needs the pile in the tree for its term to count
    // from the real clock.
    return tree ? tree->os().clock().monotonic_ms() : 0;
}

Grid::Celula ItemDrop::celula() const { return Grid::celula_de(get_global_position()); }

void ItemDrop::colocar_em(Grid::Celula c) { set_position(Grid::centro_de(c)); }

void ItemDrop::setup(std::shared_ptr<const ItemData> dropped_item, int64_t amount) {
    _gold_extra = 0;
    item = std::move(dropped_item);
    quantity = std::max<int64_t>(1, amount);
    // With a pack of 100, for instance, 250 coins become a quantity of 100 and an extra of 150.
    if (_moedas() && quantity > WorldRules::GOLD_PACK_MAX) {
        _gold_extra = quantity - WorldRules::GOLD_PACK_MAX;
        quantity = WorldRules::GOLD_PACK_MAX;
    }
    // The extra is counted too: the ground holds those coins already, though their piles do not
    // exist yet.
    _journal(quantity + _gold_extra, ControlAudit::origin(), texto_do_contexto("flow"));
    // A pile set up outside the tree gets its picture and its split from _enter_tree instead.
    if (is_inside_tree()) {
        _atualizar_visual();
        if (_gold_extra > 0) {
            _agendar_divisao();
        }
    }
}

void ItemDrop::_enter_tree() {
    add_to_group(GRUPO);
    // A replica neither collides nor monitors, so it is display only.
    set_collision_layer(replica ? 0u : static_cast<uint32_t>(Const::PICKUP));
    set_collision_mask(replica ? 0u : static_cast<uint32_t>(Const::PLAYER));
    set_monitoring(!replica);
    _atualizar_visual();
    if (_gold_extra > 0) {
        _agendar_divisao();
    }
}

void ItemDrop::_exit_tree() {
    // Whatever took it off the map, the ground no longer holds these coins.
    _journal(0, "ground_removed", "sink");
}

void ItemDrop::_process(double delta) {
    _age += delta;
    if (Papel::manda() && !replica && _moedas()) {
        // Entering the area is reported once, perhaps while the player still stood on a
        // neighbouring cell or had a full backpack. This repeated offer catches the player who can
        // take the coins later without leaving the area.
        _recheck -= delta;
        if (_recheck <= 0.0) {
            _recheck = RECHECAGEM;
            for (engine::Node2D* body : get_overlapping_bodies()) {
                _oferecer_moedas(body);
            }
        }
    }
    // Age also runs on a replica, which blinks and expires by its own count.
    if (_age >= LIFETIME) {
        queue_free();
        return;
    }
    const double resta = LIFETIME - _age;
    if (resta <= WARNING_TIME) {
        // The sine's absolute value swings the opacity between 0.35 and 1; at six radians per
        // second one blink takes π / 6, about 0.52 s.
        const auto alfa = static_cast<float>(OPACIDADE_MINIMA + (1.0 - OPACIDADE_MINIMA) * std::abs(std::sin(resta * PISCA)));
        set_modulate({1.0f, 1.0f, 1.0f, alfa});
    }
}

void ItemDrop::_on_body_entered(engine::Node2D* body) { _oferecer_moedas(body); }

void ItemDrop::_on_body_exited(engine::Node2D* body) {
    // The ignored body regains its right to these coins by leaving the area, so it can come back
    // for them.
    if (body && body->get_instance_id() == ignorar_coletor) {
        ignorar_coletor = 0;
    }
}

void ItemDrop::_oferecer_moedas(engine::Node2D* body) {
    // Only coins are taken by walking over them; other items need a call to collect.
    if (!_moedas() || !body || body->get_instance_id() == ignorar_coletor) {
        return;
    }
    // Touching the area from a neighbouring cell is not enough.
    if (Grid::celula_logica_de(body) != celula()) {
        return;
    }
    collect(body);
}

bool ItemDrop::in_reach(Node* body) const {
    if (!body || !Grid::mesmo_mapa(body, const_cast<ItemDrop*>(this))) {
        return false;
    }
    const Grid::Celula de = Grid::celula_logica_de(body);
    // Being next to the pile does not suffice: the line between the cells must be free as well.
    return Grid::distancia(de, celula()) <= 1 && Grid::linha_livre(Grid::mapa_de(body), de, celula());
}

bool ItemDrop::collect(Node* body, const Commit& commit) {
    // `_collecting` refuses a second pickup begun from within the save below, which would hand out
    // the same quantity twice.
    if (_collecting || replica || !Papel::manda() || !item || is_queued_for_deletion()) {
        return false;
    }
    auto* jogador = dynamic_cast<JogadorPvp*>(body);
    if (!jogador || !jogador->is_alive() || !in_reach(body) || !can_collect(body)) {
        return false;
    }
    // Taking the pile now could free it together with the extra coins, so the pickup is refused
    // until the split has run.
    if (_gold_extra > 0) {
        _agendar_divisao();
        return false;
    }
    InventoryComponent* mochila = jogador->inventario();
    // Asked first: a backpack that takes nothing is left exactly as it is.
    if (!mochila || !mochila->has_space_for(item.get())) {
        return false;
    }
    _collecting = true;
    const ControlAudit::Scope contexto = ControlAudit::begin("ground_pickup", Variant{{"flow", "transfer"}});
    int64_t sobra = quantity;
    auto pegar = [&]() -> std::string {
        // add returns what did not fit: with room for 4 out of 10, `sobra` is 6. If the whole
        // quantity comes back, the text returned marks the attempt as failed.
        sobra = mochila->add(item, quantity);
        return sobra >= quantity ? NADA_COLETADO : "";
    };
    // An empty text means success. On failure the pile's quantity is untouched, as it is changed
    // only further down.
    if (!Posses(mochila, nullptr, nullptr).salvar_ou_desfazer(pegar, commit, COLETA_NAO_SALVA).empty()) {
        _collecting = false;
        return false;
    }
    // Written after the save, so a failed pickup leaves no entry. `_gold_extra` is zero here,
    // which makes `sobra` all the ground still holds.
    _journal(sobra, "ground_pickup", "transfer");
    if (sobra <= 0) {
        queue_free();
    } else {
        quantity = sobra;
        _atualizar_visual();
    }
    _collecting = false;
    return true;
}

void ItemDrop::protect(const std::vector<std::string>& owners, double seconds) {
    loot_owners = owners;
    // The term is cut down to whole milliseconds, so 1.2345 s gives 1234 ms; a negative one counts
    // as zero and ends at once.
    protected_until = _agora_ms() + static_cast<int64_t>(std::floor(std::max(0.0, seconds) * 1000.0));
}

bool ItemDrop::can_collect(Node* body, int64_t now) const {
    if (Oculto::por_admin(body)) {
        return false;
    }
    // A negative `now` asks for the pile's own clock. At exactly `protected_until` the pile is
    // already free to others.
    if ((now < 0 ? _agora_ms() : now) >= protected_until) {
        return true;
    }
    const auto* jogador = dynamic_cast<const JogadorPvp*>(body);
    // Owners are matched by display name, so the names given to protect must be written the same
    // way.
    return jogador &&
           std::find(loot_owners.begin(), loot_owners.end(), jogador->display_name()) != loot_owners.end();
}

std::vector<Grid::Celula> ItemDrop::scatter_cells(const Node* map, Grid::Celula origin, int count) {
    // The origin goes in unchecked, so the list is never empty and callers may take an index
    // modulo its size.
    std::vector<Grid::Celula> cells{origin};
    const bool filtrar = map && Grid::chao_de(map);
    for (int r = 1; r <= ANEIS_DA_DISPERSAO && static_cast<int>(cells.size()) < count; ++r) {
        for (int dy = -r; dy <= r; ++dy) {
            for (int dx = -r; dx <= r; ++dx) {
                // Only the edge of the square is kept, as the inner cells belong to earlier rings:
                // r = 1 gives 8 cells and r = 2 gives 16.
                if (std::max(std::abs(dx), std::abs(dy)) != r) {
                    continue;
                }
                const Grid::Celula c{origin.x + dx, origin.y + dy};
                // The free line from the origin keeps drops from landing on the far side of a
                // wall.
                if (filtrar && (!Grid::dentro_do_mapa(map, c) || Grid::bloqueada_por_tile(map, c) ||
                                Grid::bloqueada_por_objeto(map, c) || !Grid::linha_livre(map, origin, c))) {
                    continue;
                }
                cells.push_back(c);
                if (static_cast<int>(cells.size()) >= count) {
                    return cells;
                }
            }
        }
    }
    return cells;
}

void ItemDrop::_agendar_divisao() {
    // One split at a time is enough, since _dividir works through all the extra there is when it
    // runs.
    if (_divisao_agendada) {
        return;
    }
    _divisao_agendada = true;
    call_deferred([alvo = engine::WeakRef<ItemDrop>(this)] {
        // The pile may be gone before the deferred call, hence the weak reference.
        if (ItemDrop* pilha = alvo.get()) {
            pilha->_divisao_agendada = false;
            pilha->_dividir();
        }
    });
}

void ItemDrop::_dividir() {
    Node* pai = get_parent();
    engine::SceneTree* tree = get_tree();
    if (!Papel::manda() || replica || !tree || !pai || _gold_extra <= 0 || is_queued_for_deletion()) {
        return;
    }
    const int64_t pacote = WorldRules::GOLD_PACK_MAX;
    // Rounds up, then adds one for this pile: with a pack of 100 and 250 extra, (250 + 99) / 100 =
    // 3, so 4 cells are asked for.
    const auto piles = static_cast<int>((_gold_extra + pacote - 1) / pacote) + 1;
    const std::vector<Grid::Celula> cells = scatter_cells(Grid::mapa_de(this), celula(), piles);
    // Starts at 1 because cell 0 is this pile's own.
    for (std::size_t k = 1; _gold_extra > 0; ++k) {
        std::unique_ptr<ItemDrop> nova = fazer(tree->scene_registry());
        if (!nova) {
            engine::Log::error(ERRO_DE_CENA);
            return;
        }
        const int64_t parte = std::min(pacote, _gold_extra);
        _gold_extra -= parte;
        // This pile's entry drops before the new one records its share: with 100 kept and 250
        // extra it goes from 350 to 250, then the new pile from 0 to 100. The sum on the ground
        // stays the same.
        _journal(quantity + _gold_extra, "ground_split", "transfer");
        {
            // setup reads its origin and flow from the audit context, so the scope has to enclose
            // that call.
            const ControlAudit::Scope contexto = ControlAudit::begin("ground_split", Variant{{"flow", "transfer"}});
            nova->setup(item, parte);
        }
        nova->colocar_em(cells[k % cells.size()]);
        // The new piles inherit the ignored body and the loot protection; otherwise a split would
        // open the coins to others early.
        nova->ignorar_coletor = ignorar_coletor;
        nova->loot_owners = loot_owners;
        nova->protected_until = protected_until;
        pai->add_child(std::move(nova));
    }
}

void ItemDrop::_journal(int64_t valor, std::string_view origin, std::string_view flow) {
    // An unchanged amount writes nothing, so a pile already emptied by a pickup adds no second
    // entry when it leaves the tree.
    if (Papel::atual() != Papel::Qual::SERVIDOR || replica || !_moedas() || valor == _journaled) {
        return;
    }
    if (_journal_id.empty()) {
        _journal_id = ControlAudit::identifier();
    }
    Variant linha = Variant::object();
    linha["kind"] = "gold";
    linha["currency"] = "gold";
    linha["wallet"] = "ground";
    linha["entity_id"] = _journal_id;
    linha["before"] = _journaled;
    linha["after"] = valor;
    // The amount is signed: going from 350 to 250 gives -100.
    linha["amount"] = valor - _journaled;
    linha["origin"] = std::string(origin);
    linha["flow"] = std::string(flow);
    ControlAudit::write(linha);
    _journaled = valor;
}

void ItemDrop::_atualizar_visual() {
    if (item && !item->icon.empty()) {
        sprite->set_texture(item->icon);
    }
    sprite->set_texture_filter(engine::CanvasItem::TextureFilter::NEAREST);
    sprite->set_unlit(true);
    // A single item shows no number.
    label->set_text(quantity > 1 ? std::to_string(quantity) : std::string());
    label->set_font_size(TAMANHO_DO_ROTULO);
    label->set_color({1.0f, 1.0f, 1.0f, 1.0f});
    label->set_outline(CONTORNO, {0.08f, 0.06f, 0.05f, 1.0f});
}
