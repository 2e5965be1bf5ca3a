#pragma once

// What travel points and the world ask of a body beyond its movement: whether
// it lives, and dropping whatever it was doing (its click route and following,
// its combat target, its pending spell work, its camera's smoothing) after it
// was moved somewhere else at once.
class Corpo {
public:
    virtual ~Corpo() = default;

    virtual bool is_alive() const = 0;
    virtual void cancelar_acoes() = 0;
};
