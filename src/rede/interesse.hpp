#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "engine/core/variant.hpp"
#include "engine/core/vector2.hpp"
#include "src/rede/protocolo.hpp"

// Which bodies one viewer hears about and which of them changed since its last
// frame. The replication loop runs it per ready peer every tick over every body
// in the world: one distance test per body, a sort only when more than the cap
// are in range, one change signature per kept body. Each operation comes over
// dictionaries, as the records travel between parts, and over typed records
// for the per-tick loop (plus `visiveis_para`, the loop's one-pass form); both
// give the same bodies in the same order.
class Interesse final {
public:
    using Celula = engine::Vector2i;
    using Registro = Protocolo::Registro;

    // What a viewer was last sent, id → signature, kept in ascending id order
    // (so the typed `mudaram` reports vanished ids in that order). With
    // repetition, also the bodies whose last change or departure is recent
    // enough to go again, and how many ticks ago it was.
    class Conhecidos final {
    public:
        std::optional<uint64_t> assinatura_de(int64_t id) const;
        bool contem(int64_t id) const { return assinatura_de(id).has_value(); }
        std::size_t size() const { return _itens.size(); }
        bool empty() const { return _itens.empty(); }
        void clear() {
            _itens.clear();
            _recentes.clear();
        }
        // Drops the entries of `ids`, given in ascending order (as `mudaram` reports them).
        void esquecer(std::span<const int64_t> ids);
        const std::vector<std::pair<int64_t, uint64_t>>& itens() const { return _itens; }
        // Bodies still to be repeated, changed or gone: none once every
        // change is old enough, so a still world costs nothing.
        std::size_t por_repetir() const { return _recentes.size(); }

    private:
        friend class Interesse;
        struct Recente {
            int64_t id;
            int idade;   // ticks since its last change or departure
            bool sumiu;  // it left the view: what repeats is its removal
        };
        std::vector<std::pair<int64_t, uint64_t>> _itens;
        std::vector<Recente> _recentes;  // ascending id
    };

    // How a change keeps going out over a carrier that may lose it: after a
    // body changed, entered or left the view, it goes again (record or
    // removal) every `a_cada` ticks, `vezes` times; a newer change restarts
    // the count. `vezes` 0 sends each change once.
    struct Repeticao {
        int a_cada = 1;
        int vezes = 0;
    };

    // The cells of one tick's records, taken once and shared by every viewer,
    // so each interest pass reads a dense array instead of whole records.
    // Refers to the records it was made from: keep them unchanged while it lives.
    class Lugares final {
    public:
        explicit Lugares(std::span<const Registro> entidades);
        std::span<const Registro> entidades() const { return _entidades; }

    private:
        friend class Interesse;
        std::span<const Registro> _entidades;
        // The records ordered by row (then by input order), so a viewer reads
        // only the rows within its radius. Cells already brought within
        // `distancia`'s bounds; `_indice` is each one's place in `_entidades`.
        std::vector<int64_t> _y;
        std::vector<int64_t> _x;
        std::vector<uint32_t> _indice;
        std::vector<uint8_t> _oculto;
        std::vector<int64_t> _dono;
    };

    struct Mudanca {
        std::vector<Registro> mandar;
        Conhecidos agora;
        std::vector<int64_t> sumiram;
    };

    Interesse() = delete;

    // Also the reach of attacks, game events, ground-item lists, local chat
    // and the inspector.
    static constexpr int RAIO = 30;
    static constexpr int TETO_POR_QUADRO = 120;

    static int64_t distancia(Celula a, int64_t x, int64_t y);  // Chebyshev, without overflow

    // A hash of "casa", "vida", "rumo" and "bandeiras" only: maximum health and
    // species reach clients with the full resend or with a change of these.
    // A collision holds one update back until the next full resend.
    static uint64_t assinatura(const Registro& r);
    // One step of a running signature: `valor` folded into `h` so that every
    // input bit reaches every output bit (splitmix64's finaliser). Start from
    // `INICIO_DA_ASSINATURA`.
    static uint64_t misturar(uint64_t h, uint64_t valor);
    static constexpr uint64_t INICIO_DA_ASSINATURA = 0xCBF29CE484222325ULL;

    // Drops the bodies hidden by administration powers, except the viewer's
    // own ("admin_owner" equal to `peer`), so a hidden administrator still
    // sees themself and nobody else does.
    static engine::Variant sem_os_ocultos(const engine::Variant& entidades, int64_t peer);
    static std::vector<Registro> sem_os_ocultos(std::span<const Registro> entidades, int64_t peer);

    // The records within `raio` of `quem_ve` (boundary included) in input order;
    // when more than `teto` are in range, the `teto` nearest, nearest first
    // (ties keep input order).
    static engine::Variant visiveis(Celula quem_ve, const engine::Variant& entidades, int raio = RAIO,
                                    int teto = TETO_POR_QUADRO);
    static std::vector<Registro> visiveis(Celula quem_ve, std::span<const Registro> entidades, int raio = RAIO,
                                          int teto = TETO_POR_QUADRO);

    // `sem_os_ocultos` for `peer` and then `visiveis`, in one pass, without a
    // copy of the whole world per viewer.
    static std::vector<Registro> visiveis_para(int64_t peer, Celula quem_ve, const Lugares& lugares,
                                               int raio = RAIO, int teto = TETO_POR_QUADRO);

    // {"mandar": records new or changed against `antes`, "agora": the new known
    // set (id text → signature), "sumiram": ids of `antes`, in its order, that
    // are no longer among the records}. A body that left the radius, fell past
    // the cap or was hidden is reported gone exactly like a freed one.
    static engine::Variant mudaram(const engine::Variant& entidades, const engine::Variant& antes);
    static Mudanca mudaram(std::span<const Registro> entidades, const Conhecidos& antes);
    // The same with a signature given per record (`assinaturas[i]` for
    // `entidades[i]`) in place of `assinatura`: the details of the bodies use
    // it with the signatures of their details.
    static Mudanca mudaram(std::span<const Registro> entidades, std::span<const uint64_t> assinaturas,
                           const Conhecidos& antes);
    // The frames' form: `assinatura` per record, each change repeated as
    // `repetir` says (the repeats of removals join "sumiram", still in
    // ascending order), and with `todos` every record sent whether it
    // changed or not (a full resend), without restarting any count.
    static Mudanca mudaram(std::span<const Registro> entidades, const Conhecidos& antes, Repeticao repetir,
                           bool todos = false);

private:
    static Mudanca _mudaram(std::span<const Registro> entidades, std::span<const uint64_t> assinaturas,
                            const Conhecidos& antes, Repeticao repetir, bool todos);
    static std::vector<Registro> _copiar(std::span<const Registro> entidades, const std::vector<std::size_t>& indices);
};
