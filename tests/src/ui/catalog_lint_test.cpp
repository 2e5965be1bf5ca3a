// Reads the shipped catalogues and the sources that use them, and fails on a
// key the code or data use that a catalogue lacks, on an empty text, and on
// placeholders that differ between languages.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "engine/core/variant.hpp"
#include "engine/os/files.hpp"

namespace {

namespace fs = std::filesystem;
using engine::Variant;

const fs::path RAIZ = QUORIM_SOURCE_DIR;
const fs::path PASTA = RAIZ / "data/localization";

// Key families; upper snake case texts outside them (role names, modes) are not keys.
const std::regex CHAVE(
    R"(^(TEXT|TEST|UI|GUILD|HUD|PVP|PK|LOGIN|UPDATER|CLASS|ITEM|SKILL|SPELL|STANCE|MONSTER|NPC|SHOP|TRADE|PARTY|CHAT|MAP|REGION|OUTFIT|BANK|STAT|DAY|RARITY|SLOT|BOSS|PROP|ADMIN_UI)_[A-Z0-9_]+$)");

Variant ler(const fs::path& p) {
    auto texto = engine::files::read(p);
    EXPECT_TRUE(texto.has_value()) << p;
    auto v = texto ? engine::parse_json(*texto) : std::nullopt;
    EXPECT_TRUE(v.has_value() && v->is_object()) << p;
    return v && v->is_object() ? *v : Variant::object();
}

// The placeholders of a text in order: printf ones and named "{x}" ones.
std::vector<std::string> marcadores(const std::string& texto) {
    static const std::regex m(R"(%[-+ 0-9.]*[sdifx]|\{[a-z_]+\})");
    std::vector<std::string> achados;
    for (auto it = std::sregex_iterator(texto.begin(), texto.end(), m); it != std::sregex_iterator(); ++it) {
        achados.push_back(it->str());
    }
    return achados;
}

std::set<std::string> chaves_usadas() {
    std::set<std::string> usadas;
    static const std::regex literal(R"re("([A-Z][A-Z0-9]*(?:_[A-Z0-9]+)+)")re");
    for (const char* pasta : {"src", "data"}) {
        for (const auto& e : fs::recursive_directory_iterator(RAIZ / pasta)) {
            const fs::path& p = e.path();
            if (!e.is_regular_file() || p.parent_path() == PASTA) {
                continue;
            }
            const std::string ext = p.extension().string();
            if (ext != ".cpp" && ext != ".hpp" && ext != ".json" && ext != ".tmj") {
                continue;
            }
            const std::string texto = engine::files::read(p).value_or("");
            for (auto it = std::sregex_iterator(texto.begin(), texto.end(), literal); it != std::sregex_iterator();
                 ++it) {
                const std::string k = (*it)[1].str();
                if (std::regex_match(k, CHAVE)) {
                    usadas.insert(k);
                }
            }
        }
    }
    return usadas;
}

TEST(Catalogs, every_language_has_every_key_with_the_same_placeholders) {
    const Variant manifesto = ler(PASTA / "manifest.json");
    const Variant ingles = ler(PASTA / "en.json");
    ASSERT_FALSE(ingles.empty());
    const Variant locales = engine::read_dict(manifesto, "locales");
    EXPECT_TRUE(locales.contains("en"));
    for (auto l = locales.begin(); l != locales.end(); ++l) {
        SCOPED_TRACE(l.key());
        const Variant cat = ler(PASTA / (l.key() + ".json"));
        for (auto it = ingles.begin(); it != ingles.end(); ++it) {
            SCOPED_TRACE(it.key());
            const std::string texto = engine::read_text(cat, it.key());
            EXPECT_FALSE(texto.empty());
            EXPECT_EQ(marcadores(texto), marcadores(engine::read_text(ingles, it.key())));
        }
        for (auto it = cat.begin(); it != cat.end(); ++it) {
            EXPECT_TRUE(ingles.contains(it.key())) << "not an English key: " << it.key();
        }
    }
}

// The keys of `texto` that an object names more than once. A parser keeps only
// one of them, so the other text is lost without a word.
std::vector<std::string> chaves_repetidas(const std::string& texto) {
    std::vector<std::string> repetidas;
    std::vector<std::set<std::string>> abertos;
    const auto contar = [&](int, Variant::parse_event_t evento, Variant& valor) {
        if (evento == Variant::parse_event_t::object_start) {
            abertos.emplace_back();
        } else if (evento == Variant::parse_event_t::object_end && !abertos.empty()) {
            abertos.pop_back();
        } else if (evento == Variant::parse_event_t::key && !abertos.empty() &&
                   !abertos.back().insert(valor.get<std::string>()).second) {
            repetidas.push_back(valor.get<std::string>());
        }
        return true;
    };
    // Only the keys met on the way matter, not the value read.
    [[maybe_unused]] const Variant lido = Variant::parse(texto, contar, false);
    return repetidas;
}

TEST(Catalogs, every_file_names_each_key_once) {
    EXPECT_EQ(chaves_repetidas(R"({"A": 1, "b": {"A": 2}, "A": 3})"), std::vector<std::string>{"A"});
    for (const auto& e : fs::directory_iterator(PASTA)) {
        SCOPED_TRACE(e.path().filename().string());
        EXPECT_EQ(chaves_repetidas(engine::files::read(e.path()).value_or("{}")), std::vector<std::string>{});
    }
}

TEST(Catalogs, sources_and_aliases_name_english_keys) {
    const Variant manifesto = ler(PASTA / "manifest.json");
    const Variant ingles = ler(PASTA / "en.json");
    const Variant fontes = engine::read_dict(manifesto, "sources");
    std::set<std::string> vistas;
    for (auto it = fontes.begin(); it != fontes.end(); ++it) {
        SCOPED_TRACE(it.key());
        EXPECT_TRUE(ingles.contains(it.key()));
        const std::string fonte = engine::read_text(fontes, it.key());
        EXPECT_EQ(marcadores(fonte), marcadores(engine::read_text(ingles, it.key())));
        // Two keys with one source would both read back as the first.
        EXPECT_TRUE(vistas.insert(fonte).second) << "source used twice: " << fonte;
        // A source of placeholders only would swallow every text.
        EXPECT_FALSE(std::regex_match(fonte, std::regex(R"((%[-+0-9.]*[sdf]|\s)*)")));
    }
    const Variant aliases = engine::read_dict(manifesto, "aliases");
    for (auto it = aliases.begin(); it != aliases.end(); ++it) {
        EXPECT_TRUE(ingles.contains(engine::read_text(aliases, it.key()))) << it.key();
    }
}

TEST(Catalogs, every_key_the_code_and_data_use_is_in_english) {
    const Variant ingles = ler(PASTA / "en.json");
    std::set<std::string> usadas = chaves_usadas();
    // Built at run time from the class id, so no literal names them.
    for (const char* c : {"CLASS_KNIGHT_NAME", "CLASS_ARCHER_NAME", "CLASS_MAGE_NAME"}) {
        usadas.insert(c);
    }
    for (const std::string& k : usadas) {
        EXPECT_TRUE(ingles.contains(k)) << "missing from en.json: " << k;
    }
}

}  // namespace
