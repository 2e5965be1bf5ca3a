#include "src/settings/settings.hpp"

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/translation_server.hpp"
#include "engine/os/files.hpp"
#include "engine/os/os.hpp"
#include "src/ui/ui_locale.hpp"

Settings::Settings() : engine::Node(NOME) {}

Settings* Settings::de(const engine::Node& node) {
    engine::SceneTree* tree = node.get_tree();
    return tree ? tree->get_singleton_as<Settings>(NOME) : nullptr;
}

void Settings::iniciar(engine::Os& os) {
    UiLocale::install();
    const std::string sistema = os.locale();
    _idioma = UiLocale::normalize_locale(sistema.substr(0, sistema.find('_')));

    const std::filesystem::path pasta = os.user_data_dir();
    _arquivo = pasta.empty() ? std::filesystem::path() : pasta / ARQUIVO;
    if (!_arquivo.empty() && engine::files::exists(_arquivo)) {
        std::string erro;
        if (!_cfg.load(_arquivo, &erro)) {
            engine::Log::warning("Settings: " + _arquivo.string() + ": " + erro);
        }
    }
    const engine::Variant salvo = _cfg.get_value("ui", "idioma");
    if (salvo.is_string()) {
        const std::string s = salvo.get<std::string>();
        _idioma = engine::TranslationServer::has_table(s) ? s : "en";
    }
    engine::TranslationServer::set_locale(_idioma);
    const engine::Variant reduzir = _cfg.get_value("video", "reduzir_efeitos");
    if (reduzir.is_boolean()) {
        reduzir_efeitos = reduzir.get<bool>();
    } else if (!reduzir.is_null()) {
        engine::Log::warning("Settings: " + _arquivo.string() + ": video/reduzir_efeitos is not true or false");
    }
}

bool Settings::definir_idioma(const std::string& idioma) {
    if (!engine::TranslationServer::has_table(idioma)) {
        return false;
    }
    if (idioma == _idioma) {
        return true;
    }
    _idioma = idioma;
    engine::TranslationServer::set_locale(idioma);
    _cfg.set_value("ui", "idioma", idioma);
    salvar();
    idioma_mudou.emit();
    return true;
}

bool Settings::salvar() {
    if (_arquivo.empty()) {
        return false;
    }
    _cfg.set_value("ui", "idioma", _idioma);
    _cfg.set_value("video", "reduzir_efeitos", reduzir_efeitos);
    std::string erro;
    if (!_cfg.save(_arquivo, &erro)) {
        engine::Log::error("Settings: nao consegui escrever em " + _arquivo.string() + ": " + erro);
        return false;
    }
    return true;
}
