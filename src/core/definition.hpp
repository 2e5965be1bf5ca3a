#pragma once

#include <string>

class DefinitionReader;

// The base of every authored data definition. A definition is read once from
// its file, then shared and never changed: every reference to the same file
// is the same object, so code compares definitions by identity.
class Definition {
public:
    Definition() = default;
    virtual ~Definition() = default;
    Definition(const Definition&) = delete;
    Definition& operator=(const Definition&) = delete;

    // The extensionless game path the definition was loaded from
    // ("data/classes/knight"); empty for a record written inside another file.
    const std::string& resource_path() const { return _resource_path; }

    // Reads the authored fields; a field the file leaves out keeps its
    // default. A derived class reads its base's fields first.
    virtual void read_fields(DefinitionReader& reader) = 0;
    // Why the definition as read must not be used ("" when it may): the
    // loader reports it and the file loads as none.
    virtual std::string refusal() const { return {}; }

private:
    friend class DefinitionLoader;

    std::string _resource_path;
};
