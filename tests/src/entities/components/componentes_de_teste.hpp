#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/os/fake_os.hpp"
#include "src/core/papel.hpp"

// A tree on a fake platform with one body under the root, the log captured
// and the role reset to a solo game before and after.
class ComponentesDeTeste {
public:
    ComponentesDeTeste() {
        tree.set_os(os);
        corpo = tree.get_root()->add_child(std::make_unique<engine::Node>("Corpo"));
        engine::Log::set_sink([this](engine::LogLevel, std::string_view m) { log.emplace_back(m); });
        Papel::definir(Papel::Qual::SOZINHO);
    }
    ~ComponentesDeTeste() {
        engine::Log::set_sink({});
        Papel::definir(Papel::Qual::SOZINHO);
    }

    template <class T>
    T* adicionar(std::unique_ptr<T> componente) {
        return corpo->add_child(std::move(componente));
    }

    bool disse(std::string_view trecho) const {
        for (const std::string& linha : log) {
            if (linha.find(trecho) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    engine::FakeOs os;
    engine::SceneTree tree;
    engine::Node* corpo = nullptr;
    std::vector<std::string> log;
};
