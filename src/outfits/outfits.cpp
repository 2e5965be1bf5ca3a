/*
 * Loads the outfit catalogue on first use and turns stored outfit values into sprite changes.
 * install reads the palette and then the outfit definitions, and the public lookups reach it
 * directly or through definition. valid is the strict check of a value against a class, while
 * material and apply only need a known id and leave unusable colour entries off. Both build their
 * result in _material_for, so they agree on how colours map to channels.
 */
#include "src/outfits/outfits.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/hex_digit.hpp"
#include "engine/core/log.hpp"
#include "engine/os/game_fs.hpp"
#include "src/core/definition_loader.hpp"
#include "src/outfits/outfit_definition.hpp"
#include "src/outfits/outfit_sprite.hpp"

namespace {

// Also the lowest entry channel_of accepts, so the range check needs no separate case for it.
constexpr int SEM_COR = -1;  // the channel keeps the frames' own colours

// A colour entry as a palette index: a whole number from -1 to `tamanho` - 1,
// written as an integer or as a real with no fraction.
std::optional<int> channel_of(const engine::Variant& cor, std::size_t tamanho) {
    // With a palette of 3 colours the maximum is 2: 2 and 2.0 are accepted, 3 and 1.5 are not. An
    // empty palette gives -1, which leaves only the uncoloured entry valid.
    const auto maximo = static_cast<int64_t>(tamanho) - 1;
    if (cor.is_number_integer()) {
        const std::optional<int64_t> n = engine::as_int(cor);
        if (n && *n >= SEM_COR && *n <= maximo) {
            return static_cast<int>(*n);
        }
        return std::nullopt;
    }
    if (cor.is_number_float()) {
        const double r = cor.get<double>();
        // The finite and range tests come before the cast, because converting a real that doesn't
        // fit in an int is undefined behaviour.
        if (std::isfinite(r) && std::trunc(r) == r && r >= SEM_COR && r <= static_cast<double>(maximo)) {
            return static_cast<int>(r);
        }
    }
    return std::nullopt;
}

}  // namespace

Outfits::Outfits(DefinitionLoader& loader) : _loader(loader) {}

void Outfits::install() {
    if (_installed) {
        return;
    }
    // Set before reading, so a failed read isn't tried and reported again on every lookup.
    _installed = true;
    std::string erro;
    const std::optional<engine::Variant> catalogo = _loader.game_fs().read_json(CATALOG_PATH, &erro);
    if (!catalogo || !catalogo->is_object()) {
        engine::Log::warning("Outfits: catalogo " + std::string(CATALOG_PATH) + " ilegivel (" + erro +
                             "); nenhuma roupa disponivel");
        return;
    }
    _read_palette(engine::read_array(*catalogo, "colors"));
    _read_outfits(engine::read_array(*catalogo, "outfits"));
}

void Outfits::_read_palette(const engine::Variant& cores) {
    // The raw list and _palette_colors must keep the same length: valid checks indices against the
    // first, _material_for against the second.
    _palette = cores;
    for (const engine::Variant& entrada : cores) {
        const std::optional<engine::Color> cor = parse_hex(engine::read_text(entrada, "hex"));
        if (!cor) {
            engine::Log::warning("Outfits: cor " + std::to_string(_palette_colors.size()) +
                                 " da paleta sem \"hex\" valido; fica branca");
        }
        // A bad entry still takes its place. Skipping it would shift every later index and
        // recolour outfits already saved.
        _palette_colors.push_back(cor.value_or(engine::Color{}));
    }
}

void Outfits::_read_outfits(const engine::Variant& caminhos) {
    for (const engine::Variant& caminho : caminhos) {
        const std::optional<std::string> texto = engine::as_text(caminho);
        auto roupa = texto ? _loader.load_as<OutfitDefinition>(*texto, CATALOG_PATH) : nullptr;
        // An outfit without an id could never be named by a value, so it is dropped like one that
        // fails to load, and the rest still load.
        if (!roupa || roupa->id.empty()) {
            engine::Log::warning("Outfits: a roupa " + engine::dump_json(caminho, false) + " nao carrega; ignorada");
            continue;
        }
        // A repeated id replaces the earlier outfit but keeps its place.
        auto mesma = std::find_if(_definitions.begin(), _definitions.end(),
                                  [&](const auto& d) { return d->id == roupa->id; });
        if (mesma != _definitions.end()) {
            *mesma = roupa;
        } else {
            _definitions.push_back(roupa);
        }
    }
}

const std::vector<std::shared_ptr<const OutfitDefinition>>& Outfits::definitions() {
    install();
    return _definitions;
}

std::shared_ptr<const OutfitDefinition> Outfits::definition(std::string_view id) {
    for (const auto& roupa : definitions()) {
        if (roupa->id == id) {
            return roupa;
        }
    }
    return nullptr;
}

const engine::Variant& Outfits::palette() {
    install();
    return _palette;
}

const std::vector<engine::Color>& Outfits::palette_colors() {
    install();
    return _palette_colors;
}

// Catalogue order decides between several starters, so reordering the catalogue can change a
// class's default.
engine::Variant Outfits::default_for(std::string_view class_id) {
    for (const auto& roupa : definitions()) {
        if (roupa->starter && roupa->allows(class_id)) {
            return {{"id", roupa->id}, {"colors", {SEM_COR, SEM_COR, SEM_COR, SEM_COR}}};
        }
    }
    return engine::Variant::object();
}

bool Outfits::valid(const engine::Variant& value, std::string_view class_id) {
    install();
    // Exactly two fields are allowed, so together with the lookups of "id" and "colors" below,
    // extra keys make the value invalid.
    if (!value.is_object() || value.size() != 2) {
        return false;
    }
    const engine::Variant* id = engine::field(value, "id");
    if (!id || !id->is_string()) {
        return false;
    }
    const auto roupa = definition(id->get<std::string>());
    // Being allowed for the class isn't enough; the outfit must also be freely available.
    if (!roupa || !roupa->allows(class_id) || !roupa->freely_available) {
        return false;
    }
    const engine::Variant* cores = engine::field(value, "colors");
    if (!cores || !cores->is_array() || cores->size() != CHANNELS) {
        return false;
    }
    return std::all_of(cores->begin(), cores->end(),
                       [this](const engine::Variant& cor) { return channel_of(cor, _palette.size()).has_value(); });
}

std::optional<OutfitMaterial> Outfits::material(const engine::Variant& value) {
    const auto roupa = definition(engine::read_text(value, "id"));
    if (!roupa) {
        return std::nullopt;
    }
    return _material_for(*roupa, value);
}

OutfitMaterial Outfits::_material_for(const OutfitDefinition& roupa, const engine::Variant& value) const {
    OutfitMaterial material;
    material.shader = SHADER;
    material.region_mask = roupa.mask;
    const engine::Variant cores = engine::read_array(value, "colors");
    // Stops at the shorter of the two lengths, so a short or missing colour list leaves the
    // remaining channels switched off.
    for (std::size_t canal = 0; canal < CHANNELS && canal < cores.size(); ++canal) {
        const std::optional<int> indice = channel_of(cores[canal], _palette_colors.size());
        // An invalid entry and -1 end the same way: no colour and a switch at 0.0.
        if (indice && *indice >= 0) {
            material.colors[canal] = _palette_colors[static_cast<std::size_t>(*indice)];
            material.enabled[canal] = 1.0f;
        }
    }
    return material;
}

bool Outfits::apply(OutfitSprite& sprite, const engine::Variant& value) {
    const auto roupa = definition(engine::read_text(value, "id"));
    if (!roupa) {
        return false;
    }
    // Setting the same frames again is avoided, so a mere colour change leaves the animation set
    // alone.
    if (sprite.sprite_frames() != roupa->frames) {
        sprite.set_sprite_frames(roupa->frames);
    }
    OutfitMaterial recolor = _material_for(*roupa, value);
    const bool alguma_cor = std::any_of(recolor.enabled.begin(), recolor.enabled.end(), [](float e) { return e > 0.0f; });
    // When no channel has a colour the material is removed, which also clears a recolour left by
    // the previous outfit.
    sprite.set_outfit_material(alguma_cor ? std::optional(std::move(recolor)) : std::nullopt);
    sprite.set_nearest_filter();
    return true;
}

std::optional<engine::Color> Outfits::parse_hex(std::string_view hex) {
    if (hex.starts_with('#')) {
        hex.remove_prefix(1);
    }
    if (hex.size() != 6 && hex.size() != 8) {
        return std::nullopt;
    }
    // Alpha starts at 255, so six digits give an opaque colour. "#FF8000" becomes 255, 128, 0,
    // 255, the 128 coming from 8 * 16 + 0.
    std::array<uint8_t, 4> bytes = {0, 0, 0, 255};
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const std::optional<int> alto = engine::hex_digit(hex[i]);
        const std::optional<int> baixo = engine::hex_digit(hex[i + 1]);
        if (!alto || !baixo) {
            return std::nullopt;
        }
        // The loop steps two digits at a time, so i / 2 is the byte index: digits 4 and 5 fill
        // byte 2, the blue one.
        bytes[i / 2] = static_cast<uint8_t>(*alto * 16 + *baixo);
    }
    return engine::Color::rgba8(bytes[0], bytes[1], bytes[2], bytes[3]);
}
