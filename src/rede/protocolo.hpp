#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/variant.hpp"
#include "src/rede/catalogo.hpp"

// The two binary formats of the hot traffic: the 6-byte intent a client sends
// and the frame of bodies the server sends up to twenty times a second. Every
// multi-byte field is little-endian. Static and stateless; nothing here fails
// loudly: a bad buffer unpacks to the empty dictionary and is dropped whole by
// the caller, never partly applied.
//
// The attack intent names its target by an entity id, and ids grow for the
// whole run of a server. So the id travels split: its low 16 bits in x, its
// high 16 bits in y. Every id up to 32767 packs exactly as a 16-bit x with
// y = 0, and larger ids (up to the frame's 32-bit limit) still name the right
// body; unpacking joins the halves back into "x" and gives "y" 0.
class Protocolo final {
public:
    using Bytes = std::vector<uint8_t>;

    enum Intencao : int { ANDAR = 0, ATACAR = 1, HABILIDADE = 2, INTERAGIR = 3, PARAR = 4 };

    // One body of a frame, typed for the per-tick loops. In memory elsewhere it
    // is a dictionary with the keys "id", "casa", "vida", "vida_max", "rumo",
    // "bandeiras" and "especie"; `oculto` and `dono` come from "admin_hidden"
    // and "admin_owner" and never travel.
    struct Registro {
        int64_t id = 0;
        int64_t casa_x = 0;
        int64_t casa_y = 0;
        int64_t vida = 0;
        int64_t vida_max = 0;
        int64_t rumo = 0;
        int64_t bandeiras = 0;
        int64_t especie = Catalogo::NENHUMA;
        bool oculto = false;
        int64_t dono = 0;

        // A missing or mistyped key reads as 0, "casa" as the cell (0, 0) and
        // "especie" as `NENHUMA`; other keys are ignored.
        static Registro de(const engine::Variant& entidade);
        // The dictionary of the keys that travel, in the frame's order.
        engine::Variant para_variant() const;
    };

    Protocolo() = delete;

    static constexpr int VERSAO = 3;
    static constexpr int E_JOGADOR = 1;
    static constexpr int E_MORTO = 2;
    static constexpr int E_CHEFE = 4;
    static constexpr int BYTES_POR_INTENCAO = 6;
    static constexpr int BYTES_POR_ENTIDADE = 15;
    static constexpr int CABECALHO_DO_QUADRO = 9;  // version, tick, and the two counts
    static constexpr int64_t MAIOR_CONTAGEM = 65535;  // records or removed ids in one frame

    // x and y keep their low 16 bits, except for `ATACAR`, whose `alvo_x` is
    // the target's entity id, split as above (`alvo_y` is not used). An id
    // below 0 or beyond 32 bits cannot be named: the result is empty, and the
    // caller sends nothing rather than name another body.
    static Bytes empacotar_intencao(Intencao tipo, int64_t alvo_x = 0, int64_t alvo_y = 0);
    // {"tipo", "x", "y"}, or {} unless the input is exactly 6 bytes of our
    // version with a known type.
    static engine::Variant desempacotar_intencao(std::span<const uint8_t> bytes);

    // The records in the order given, then the removed ids in the order given.
    // Counts past `MAIOR_CONTAGEM` are cut there, so the frame stays whole.
    static Bytes empacotar_quadro(const engine::Variant& entidades, int64_t tique,
                                  const engine::Variant& sumiram = engine::Variant::array());
    static Bytes empacotar_quadro(std::span<const Registro> entidades, int64_t tique,
                                  std::span<const int64_t> sumiram = {});
    // {"tique", "entidades", "sumiram"}, or {} unless the size is exactly
    // 9 + 15n + 4m for the counts it holds and the version is ours.
    static engine::Variant desempacotar_quadro(std::span<const uint8_t> bytes);
};
