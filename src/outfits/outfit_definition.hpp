#pragma once

#include <string>
#include <vector>

#include "src/core/definition.hpp"

// One outfit: animation frames that replace a class's own, and a mask of up
// to four regions that the wearer may recolour from the shared palette.
class OutfitDefinition final : public Definition {
public:
    static constexpr const char* TYPE = "OutfitDefinition";

    bool allows(std::string_view class_id) const;

    void read_fields(DefinitionReader& reader) override;

    std::string id;
    std::vector<std::string> allowed_classes;
    bool starter = false;
    bool freely_available = false;
    std::string frames;  // game path of the animation set ("idle_down", "walk_side", ...)
    std::string mask;    // game path of the region mask
    std::vector<std::string> channels;  // localisation keys of the regions, in channel order
};
