#pragma once

#include <string>

#include "src/core/definition.hpp"

// The base of every ability a class offers: a spell or its stance. `id` is the
// key ability slots are saved and synchronised by.
class AbilityData : public Definition {
public:
    static constexpr const char* TYPE = "AbilityData";

    // Whether the ability is switched on and off rather than cast.
    virtual bool e_alternavel() const { return false; }

    void read_fields(DefinitionReader& reader) override;

    std::string id;
    std::string display_name;  // shown as written
    std::string description;   // passed through the translation service
    std::string icon;          // game path of the picture
};
