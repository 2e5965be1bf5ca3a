/*
 * Draws the characters, monsters and townsfolk from plain shapes and writes them as sprite sheets,
 * masks, animation files and still pictures. `gerar_corpos` is the way in: it walks tables of
 * looks and hands each entry to `folha` for an animated sheet or to `em_pe` for a single picture.
 * For each frame a `Pose` says which way the figure faces and how far its action has come,
 * `desenhar` picks the body plan, and that plan's function paints through a `Pincel`. Shapes are
 * painted back to front, so the order of the calls decides what hides what. Figures use a 48-pixel
 * design space with y growing downward and the ground near y = 44.
 */
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/variant.hpp"
#include "tools/artgen/artgen.hpp"

namespace artgen {

namespace {

// `SIDE` is one view, looking toward greater x; no sheet holds a view toward the other side. `UP`
// shows the figure's back, so the drawing functions leave the eyes out there.
enum class Face { DOWN, UP, SIDE };
// `REGEN` has no movement of its own: `passo`, `balanco` and `golpe` all treat it as standing
// still, and `desenhar` adds a glow to show it.
enum class Acao { IDLE, WALK, ATTACK, CAST, SLASH, REGEN };

// The moment to draw. `quadro` runs from 0 to `quadros` - 1. The defaults describe one still frame
// facing the viewer, which is what `em_pe` relies on.
struct Pose {
    Face face = Face::DOWN;
    Acao acao = Acao::IDLE;
    int quadro = 0;
    int quadros = 1;
    // Progress from 0 on the first frame to 1 on the last: three frames give 0, 0.5 and 1. A
    // single frame gives 0, which also avoids dividing by zero.
    double t() const { return quadros > 1 ? static_cast<double>(quadro) / (quadros - 1) : 0.0; }
    // The walk's stride, -1 to 1.
    double passo() const { return acao == Acao::WALK ? std::sin(quadro * 3.14159265 / 2.0) : 0.0; }
    // Vertical shift of the body, where negative is up. A four-frame walk gives 0, -1, 0, -1, so
    // the body rises on the odd frames, the same ones where `passo` reaches 1 and -1. Standing,
    // the second frame lifts by half a pixel, which reads as breathing.
    double balanco() const { return acao == Acao::WALK ? (quadro % 2 ? -1.0 : 0.0) : (acao == Acao::IDLE && quadro ? -0.5 : 0.0); }
    // The actions that strike. The body plans mostly feed `t` into a half sine wave: with three
    // frames that gives 0, 1, 0, so a lunge peaks on the middle frame and the figure is back in
    // place on the last.
    bool golpe() const { return acao == Acao::ATTACK || acao == Acao::SLASH; }
};

// Draws in the 48-pixel design space of one frame, scaled to the frame's size.
class Pincel {
public:
    // The scale is output pixels per design pixel: 1 for a 48-pixel frame, 2 for a 96-pixel one.
    // The canvas is held by reference and must outlive the brush.
    Pincel(Canvas& c, double escala) : _c(c), _s(escala) {}
    Canvas& canvas() { return _c; }
    double s() const { return _s; }
    void rect(double x, double y, double w, double h, Color c, int r = NENHUMA) { _c.rect(x * _s, y * _s, w * _s, h * _s, c, r); }
    void ellipse(double x, double y, double rx, double ry, Color c, int r = NENHUMA) { _c.ellipse(x * _s, y * _s, rx * _s, ry * _s, c, r); }
    // Goes through `ellipse`, which already scales. Scaling here as well would apply the factor
    // twice.
    void circle(double x, double y, double rr, Color c, int r = NENHUMA) { ellipse(x, y, rr, rr, c, r); }
    void line(double x0, double y0, double x1, double y1, double w, Color c, int r = NENHUMA) {
        _c.line(x0 * _s, y0 * _s, x1 * _s, y1 * _s, w * _s, c, r);
    }
    // Takes the points by value because they are scaled in place; the caller's list stays in
    // design pixels.
    void polygon(std::vector<Vector2> p, Color c, int r = NENHUMA) {
        for (Vector2& v : p) {
            v = v * _s;
        }
        _c.polygon(p, c, r);
    }

private:
    Canvas& _c;
    double _s;
};

// `CAVEIRA`, `CHACAL` and `TRONCO` are complete heads with colours of their own. The others are
// painted on top of a plain head in the skin colour.
enum class Cabeca { NORMAL, CAPUZ, ELMO, CHAPEU, CAVEIRA, CHACAL, MUMIA, CICLOPE, TRONCO, GORRO };
enum class Arma { NENHUMA, ESPADA, ARCO, CAJADO, MACHADO, CLAVA };

// The look of a two-legged figure. The tables below fill it by position, so the order of the
// fields matters: swapping two colours, or height and width, would still compile and would quietly
// repaint every entry.
struct Humanoide {
    Color pele;
    Color torso;
    Color pernas;
    Cabeca cabeca = Cabeca::NORMAL;
    Arma arma = Arma::NENHUMA;
    double altura = 1.0;   // of a grown man
    double largura = 1.0;
    Color detalhe{0.8f, 0.7f, 0.3f, 1};  // belts, trims, hats
    Color olhos{0.1f, 0.1f, 0.1f, 1};
    bool capa = false;
    // Also the colour of a `CAPUZ` hood, even when `capa` is false, as with the archer.
    Color cor_capa{0.6f, 0.1f, 0.1f, 1};
    bool mascara = false;  // paint outfit regions (the classes)
};

// Outfit regions of the classes' masks.
constexpr int R_TORSO = 0;
constexpr int R_PERNAS = 1;
constexpr int R_CAPA = 2;
constexpr int R_DETALHE = 3;

// Figures without a mask pass through here too and get `NENHUMA`, so the drawing code can name a
// region without asking who is being drawn.
int reg(const Humanoide& h, int r) {
    return h.mascara ? r : NENHUMA;
}

// Called before the body is painted so that the feet cover it. It stays centred at x = 24 when the
// body lunges.
void sombra(Pincel& p, double rx) {
    p.ellipse(24, 44.5, rx, 2.5, com_alfa({0, 0, 0, 1}, 0.3));
}

void desenhar_arma(Pincel& p, const Humanoide& h, const Pose& pose, double mx, double my) {
    const double t = pose.golpe() ? pose.t() : 0.0;
    const Color metal = Color::rgba8(200, 204, 214);
    const Color madeira = Color::rgba8(120, 80, 44);
    // The swing: raised at the start, down and forward at the end.
    const double ang = pose.golpe() ? -1.6 + t * 2.4 : (pose.acao == Acao::CAST ? -1.4 : -0.3);
    // Negative angles point up. A strike starts at -1.6 radians, nearly straight up, passes -0.4
    // on the middle of three frames and ends at 0.8, about 45 degrees downward. A 16-pixel sword
    // then has its tip roughly 11 pixels ahead of the hand and 11 below it.
    const double dx = std::cos(ang);
    const double dy = std::sin(ang);
    const double dir = pose.face == Face::SIDE ? 1.0 : (pose.face == Face::UP ? -1.0 : 1.0);
    switch (h.arma) {
    case Arma::ESPADA:
        p.line(mx, my, mx + dx * 16 * dir, my + dy * 16, 2.5, metal);
        // The guard crosses the hand at right angles to the blade: (dy, -dx) is the blade's
        // direction turned by a quarter.
        p.line(mx - dy * 3, my + dx * 3, mx + dy * 3, my - dx * 3, 2, Color::rgba8(160, 120, 50));
        break;
    case Arma::MACHADO:
        p.line(mx, my, mx + dx * 14 * dir, my + dy * 14, 2, madeira);
        p.circle(mx + dx * 13 * dir, my + dy * 13, 4, metal);
        break;
    case Arma::CLAVA:
        p.line(mx, my, mx + dx * 13 * dir, my + dy * 13, 3, madeira);
        p.circle(mx + dx * 13 * dir, my + dy * 13, 3.5, escurecer(madeira, 0.2));
        break;
    case Arma::CAJADO:
        // The staff ignores the swing angle and stays upright. Casting and striking show in the
        // glow around its tip, which grows from radius 2 to 3.5 to 5 over three frames.
        p.line(mx, my + 8, mx, my - 18, 2, madeira);
        p.circle(mx, my - 19, 3, pose.acao == Acao::CAST ? Color::rgba8(140, 220, 255) : Color::rgba8(120, 80, 200));
        if (pose.acao == Acao::CAST || pose.golpe()) {
            p.circle(mx, my - 19, 2 + 3 * pose.t(), com_alfa(Color::rgba8(200, 240, 255), 0.6));
        }
        break;
    case Arma::ARCO: {
        // How far the string is drawn. Over three attack frames this gives 0.4, 0.9 and 0.6, so
        // the middle of the string is pulled back 2, 4.5 and 3 pixels. At rest it is 0 and both
        // halves form a straight line. The braces of this case are needed: without them the jump
        // to the next label would skip this variable's initialisation, which does not compile.
        const double puxa = pose.golpe() ? 1.0 - std::abs(t - 0.6) : 0.0;
        p.line(mx + 3, my - 11, mx + 6, my, 1.5, madeira);
        p.line(mx + 6, my, mx + 3, my + 11, 1.5, madeira);
        p.line(mx + 3, my - 11, mx + 3 - puxa * 5, my, 0.7, Color::rgba8(230, 230, 230));
        p.line(mx + 3 - puxa * 5, my, mx + 3, my + 11, 0.7, Color::rgba8(230, 230, 230));
        break;
    }
    case Arma::NENHUMA:
        break;
    }
}

// `cx`, `cy` and `r` are the centre and radius of the skull, and hats, ears and eyes are placed
// from them. The first switch paints the complete heads and returns. The other kinds get a plain
// head with eyes, and the second switch adds what is worn over it.
void desenhar_cabeca(Pincel& p, const Humanoide& h, const Pose& pose, double cx, double cy, double r) {
    const bool frente = pose.face == Face::DOWN;
    const bool lado = pose.face == Face::SIDE;
    const double ox = lado ? 2 : 0;  // eyes toward the side the art faces
    switch (h.cabeca) {
    case Cabeca::CAVEIRA:
        p.circle(cx, cy, r, Color::rgba8(236, 232, 216));
        // Seen from behind, a skull is the bare circle: no sockets and no teeth.
        if (!frente && !lado) {
            return;
        }
        p.circle(cx - 2.5 + ox * 1.5, cy, 1.6, h.olhos);
        if (!lado) {
            p.circle(cx + 2.5, cy, 1.6, h.olhos);
        }
        p.rect(cx - 2 + ox, cy + 3, 4, 1, Color::rgba8(60, 60, 60));
        return;
    case Cabeca::CHACAL:
        p.circle(cx, cy, r, Color::rgba8(30, 28, 34));
        p.polygon({{cx - r, cy - r + 1}, {cx - r + 2, cy - r - 7}, {cx - 1, cy - r + 1}}, Color::rgba8(30, 28, 34));
        p.polygon({{cx + 1, cy - r + 1}, {cx + r - 2, cy - r - 7}, {cx + r, cy - r + 1}}, Color::rgba8(30, 28, 34));
        if (lado) {
            p.polygon({{cx + r - 2, cy - 1}, {cx + r + 6, cy + 2}, {cx + r - 2, cy + 4}}, Color::rgba8(30, 28, 34));
        }
        // The collar lies outside the facing test below, so it shows from behind as well. The
        // muzzle above is for the side view alone.
        p.rect(cx - r, cy + r - 2, 2 * r, 2, Color::rgba8(220, 180, 60));
        if (frente || lado) {
            p.rect(cx - 3 + ox, cy - 1, 2, 1.5, Color::rgba8(255, 210, 60));
            if (!lado) {
                p.rect(cx + 1, cy - 1, 2, 1.5, Color::rgba8(255, 210, 60));
            }
        }
        return;
    case Cabeca::TRONCO:
        p.circle(cx, cy, r + 1, Color::rgba8(110, 80, 50));
        p.circle(cx - 4, cy - r, r * 0.8, Color::rgba8(60, 130, 50));
        p.circle(cx + 4, cy - r - 1, r * 0.8, Color::rgba8(70, 146, 56));
        if (frente || lado) {
            p.rect(cx - 3 + ox, cy, 2, 2, Color::rgba8(240, 220, 90));
            if (!lado) {
                p.rect(cx + 1, cy, 2, 2, Color::rgba8(240, 220, 90));
            }
        }
        return;
    default:
        break;
    }
    p.circle(cx, cy, r, h.pele);
    if (h.cabeca == Cabeca::MUMIA) {
        // One slanting band every 2.5 pixels, four of them on a head of radius 5.5. They come
        // before the eyes, so no band crosses an eye.
        for (double y = cy - r + 1; y < cy + r; y += 2.5) {
            p.line(cx - r, y, cx + r, y + 1, 0.8, escurecer(h.pele, 0.25));
        }
    }
    if (frente || lado) {
        if (h.cabeca == Cabeca::CICLOPE) {
            p.circle(cx + ox, cy - 1, 2.4, Color::rgba8(250, 250, 240));
            p.circle(cx + ox * 1.3, cy - 1, 1.2, h.olhos);
        } else {
            p.rect(cx - 3 + ox * 1.5, cy - 1, 1.6, 2, h.olhos);
            if (!lado) {
                p.rect(cx + 1.4, cy - 1, 1.6, 2, h.olhos);
            }
        }
    }
    switch (h.cabeca) {
    case Cabeca::CAPUZ:
        // The hood covers the whole head, face and eyes included. That is why both are painted
        // again below, the face smaller so that a rim of hood is left around it. From behind the
        // hood alone remains.
        p.ellipse(cx, cy - 1.5, r + 1.5, r + 0.5, h.cor_capa, reg(h, R_CAPA));
        if (frente || lado) {
            p.ellipse(cx + ox, cy + 0.5, r - 1.5, r - 2, h.pele);
            p.rect(cx - 3 + ox * 1.5, cy, 1.6, 2, h.olhos);
            if (!lado) {
                p.rect(cx + 1.4, cy, 1.6, 2, h.olhos);
            }
        }
        break;
    case Cabeca::ELMO:
        // The dome leaves the lower face open and a nose guard runs down from it. From behind, a
        // second ellipse closes the helmet over the rest of the head.
        p.ellipse(cx, cy - 2, r + 1, r - 1, Color::rgba8(150, 154, 166), reg(h, R_DETALHE));
        if (frente || lado) {
            p.rect(cx - 0.8 + ox, cy - 2, 1.6, 5, Color::rgba8(110, 114, 126), reg(h, R_DETALHE));
        } else {
            p.ellipse(cx, cy, r + 0.5, r, Color::rgba8(150, 154, 166), reg(h, R_DETALHE));
        }
        break;
    case Cabeca::CHAPEU:
        // The hat is painted in `detalhe` but marked as the cape's region in the mask, so a mask
        // user recolours hat and cape together. The cap in the next case uses the detail region to
        // match its colour.
        p.ellipse(cx, cy - r + 1, r + 5, 2, h.detalhe, reg(h, R_CAPA));
        p.polygon({{cx - r + 1, cy - r + 1}, {cx + 3, cy - r - 12}, {cx + r - 1, cy - r + 1}}, h.detalhe, reg(h, R_CAPA));
        break;
    case Cabeca::GORRO:
        p.ellipse(cx, cy - r + 2, r, 3, h.detalhe, reg(h, R_DETALHE));
        break;
    default:
        // Reached by the plain, mummy and cyclops heads, which have nothing on top to tell the
        // back from the front.
        if (pose.face == Face::UP) {
            p.ellipse(cx, cy - 1, r, r - 0.5, escurecer(h.pele, 0.35));  // hair or the back of the head
        }
        break;
    }
}

// Builds the figure in layers: shadow, legs, cape or torso, arms, head, weapon. The heights are
// measured up from the ground, so a taller figure grows upward while its feet stay where they are.
void desenhar_humanoide(Pincel& p, const Humanoide& h, const Pose& pose) {
    const double a = h.altura;
    const double w = h.largura;
    const double by = pose.balanco();
    const double passo = pose.passo();
    const double chao = 44;
    // At height 1 the hip is at y = 33, the shoulders at 22 and the head's centre at 16. `by` is
    // added to the upper parts but not to the soles, so the body bobs while the feet stay on the
    // ground.
    const double quadril = chao - 11 * a;
    const double ombro = quadril - 11 * a;
    const double cabeca_y = ombro - 6 * a + by;
    const bool lado = pose.face == Face::SIDE;
    // The forward push of a strike, 0, 3, 0 pixels over three frames. It moves the figure in the
    // side view alone; from the front there is no sideways direction to lunge in.
    const double lunge = pose.golpe() ? std::sin(pose.t() * 3.14159265) * 3 : 0.0;
    const double cx = 24 + (lado ? lunge : 0);
    sombra(p, 9 * w);
    // Legs: side by side from the front, one ahead of the other from the side.
    const Color pe = escurecer(h.pernas, 0.35);
    if (lado) {
        // The far leg comes first and darker so that the near one passes in front of it. The feet
        // go 4 pixels to either side of the hip at full stride.
        p.line(cx - 1, quadril + by, cx - 1 - passo * 4, chao - 1, 3.5 * w, escurecer(h.pernas, 0.15), reg(h, R_PERNAS));
        p.line(cx + 1, quadril + by, cx + 1 + passo * 4, chao - 1, 3.5 * w, h.pernas, reg(h, R_PERNAS));
        p.rect(cx + passo * 4, chao - 2, 4, 2, pe, reg(h, R_DETALHE));
    } else {
        // From the front a stride shows as one leg getting shorter and the other longer. At height
        // 1 with `passo` = 1 and the body lifted by 1 the legs are 8.5 and 11.5 pixels long, and
        // the feet below move by the same 1.5 to stay attached.
        p.rect(cx - 5 * w, quadril + by, 4 * w, chao - quadril - 1 - passo * 1.5, h.pernas, reg(h, R_PERNAS));
        p.rect(cx + 1 * w, quadril + by, 4 * w, chao - quadril - 1 + passo * 1.5, h.pernas, reg(h, R_PERNAS));
        p.rect(cx - 5 * w, chao - 2 - passo * 1.5, 4 * w, 2, pe, reg(h, R_DETALHE));
        p.rect(cx + 1 * w, chao - 2 + passo * 1.5, 4 * w, 2, pe, reg(h, R_DETALHE));
    }
    // A cape shows behind from the front, fully from the back.
    if (h.capa && pose.face == Face::DOWN) {
        // Painted over the legs and under the torso, so the part that stays in view is the strip
        // of about 4 pixels below the torso's hem.
        p.rect(cx - 7 * w, ombro + by + 1, 14 * w, quadril - ombro + 4, escurecer(h.cor_capa, 0.3), reg(h, R_CAPA));
    }
    // Torso.
    const double tw = (lado ? 9 : 14) * w;
    // The torso narrows by a pixel on each side toward the hip and ends one pixel below it, which
    // hides the tops of the legs.
    p.polygon({{cx - tw / 2, ombro + by}, {cx + tw / 2, ombro + by}, {cx + tw / 2 - 1, quadril + by + 1},
               {cx - tw / 2 + 1, quadril + by + 1}},
              h.torso, reg(h, R_TORSO));
    p.rect(cx - tw / 2 + 1, quadril + by - 2, tw - 2, 2, h.detalhe, reg(h, R_DETALHE));
    if (h.capa && pose.face == Face::UP) {
        // From behind the cape comes after torso and belt and covers both.
        p.rect(cx - 7 * w, ombro + by, 14 * w, quadril - ombro + 5, h.cor_capa, reg(h, R_CAPA));
    }
    if (h.capa && lado) {
        // From the side the cape hangs behind the back. Its lower edge shifts against the stride,
        // so it sways as the figure walks.
        p.polygon({{cx - 4, ombro + by}, {cx - 2, ombro + by}, {cx - 5 - passo, quadril + by + 5}, {cx - 9 - passo, quadril + by + 5}},
                  h.cor_capa, reg(h, R_CAPA));
    }
    // Arms swing opposite to the legs.
    const Color braco = mix(h.torso, h.pele, 0.35);
    const double mao_y = quadril + by - 2;
    double mao_x = cx + tw / 2 + 1;
    if (lado) {
        // `cx` already carries the lunge, so the hand gets it twice over: on the middle frame the
        // body is 3 pixels forward and the hand 3 + 4.5 = 7.5, which stretches the arm into the
        // blow.
        mao_x = cx + 3 + passo * 3 + lunge * 1.5;
        p.line(cx, ombro + by + 2, mao_x, mao_y, 3 * w, braco, reg(h, R_TORSO));
    } else {
        p.line(cx - tw / 2, ombro + by + 1, cx - tw / 2 - 1, mao_y + passo * 1.5, 3 * w, braco, reg(h, R_TORSO));
        const double ergue = pose.acao == Acao::CAST ? 8 : 0;
        p.line(cx + tw / 2, ombro + by + 1, mao_x, mao_y - passo * 1.5 - ergue, 3 * w, braco, reg(h, R_TORSO));
    }
    // The radius follows the square root of the height, so short figures keep fairly large heads.
    // A goblin of height 0.8 and width 0.9 gets 4.4, where plain scaling would give 4.0.
    desenhar_cabeca(p, h, pose, cx + (lado ? 1 : 0), cabeca_y, 5.5 * std::sqrt(a) * w);
    // The weapon is in front except seen from behind.
    if (pose.face == Face::UP) {
        return;
    }
    // The 8 pixels match `ergue` above. If one changes without the other, the staff no longer
    // meets the hand raised in the front view.
    desenhar_arma(p, h, pose, mao_x, mao_y - (pose.acao == Acao::CAST ? 8 : 0));
}

// The look of a four-legged animal, also filled by position. `tamanho` scales the body up from the
// ground, while `cauda` stretches the tail by itself.
struct Quadrupede {
    Color corpo;
    Color barriga;
    double tamanho = 1.0;
    bool orelhas_pontudas = true;
    bool asas = false;
    bool chifres = false;
    double cauda = 1.0;
};

// The side view is painted in the first half and returns. The front and back views share the
// second half, where the back view leaves before belly and face.
void desenhar_quadrupede(Pincel& p, const Quadrupede& q, const Pose& pose) {
    const double s = q.tamanho;
    const double by = pose.balanco();
    const double passo = pose.passo();
    const double bote = pose.golpe() ? std::sin(pose.t() * 3.14159265) * 4 : 0.0;
    sombra(p, 13 * s);
    const double chao = 44;
    const double corpo_y = chao - 9 * s + by;
    if (q.asas) {
        // The wings beat when walking or striking: the whole `||` expression is the condition of
        // the `?`. Over a four-frame walk the tips move about 0, 4, 0 and -4 pixels. They are
        // painted before the body, which hides where they join it.
        const double bate = pose.acao == Acao::WALK || pose.golpe() ? std::sin(pose.quadro * 1.6) * 4 : 0;
        p.polygon({{24, corpo_y - 4}, {4, corpo_y - 16 - bate}, {10, corpo_y + 2}}, escurecer(q.corpo, 0.25));
        p.polygon({{24, corpo_y - 4}, {44, corpo_y - 16 - bate}, {38, corpo_y + 2}}, escurecer(q.corpo, 0.25));
    }
    if (pose.face == Face::SIDE) {
        const double cx = 22 + bote;
        p.line(cx - 11 * s, corpo_y, cx - 11 * s - 6 * q.cauda, corpo_y - 4 * q.cauda, 2.5 * s, q.corpo);
        for (int i = 0; i < 4; ++i) {
            // Legs 0 and 1 are the hind pair, 2 and 3 the front pair. At size 1 they stand at -8,
            // -5, 5 and 8 from the centre. The odd ones are the near legs, in the full body
            // colour, and swing against the darker far ones.
            const double lx = cx + (i < 2 ? -7 : 6) * s + (i % 2 ? 2 : -1);
            const double fase = (i % 2 ? passo : -passo) * 3;
            p.line(lx, corpo_y + 3, lx + fase, chao - 1, 3 * s, i % 2 ? q.corpo : escurecer(q.corpo, 0.2));
        }
        p.ellipse(cx, corpo_y, 12 * s, 6.5 * s, q.corpo);
        p.ellipse(cx, corpo_y + 3 * s, 9 * s, 3 * s, q.barriga);
        const double hx = cx + 12 * s;
        const double hy = corpo_y - 5 * s;
        p.circle(hx, hy, 5.5 * s, q.corpo);
        p.ellipse(hx + 5 * s, hy + 1.5 * s, 3.5 * s, 2.5 * s, q.barriga);
        p.rect(hx + 1, hy - 2, 1.6, 1.6, {0.05f, 0.05f, 0.05f, 1});
        if (q.orelhas_pontudas) {
            p.polygon({{hx - 3 * s, hy - 3 * s}, {hx - 1 * s, hy - 9 * s}, {hx + 1 * s, hy - 4 * s}}, q.corpo);
        } else {
            p.circle(hx - 2 * s, hy - 4.5 * s, 2 * s, q.corpo);
        }
        if (q.chifres) {
            p.line(hx - 2 * s, hy - 4 * s, hx - 6 * s, hy - 10 * s, 1.5 * s, Color::rgba8(230, 220, 190));
        }
        // Frame 1 is the middle of the three attack frames, where `bote` is at its largest, so the
        // teeth show at full reach.
        if (pose.golpe() && pose.quadro == 1) {
            p.rect(hx + 6 * s, hy + 2 * s, 3 * s, 1, {1, 1, 1, 1});  // teeth bared
        }
        return;
    }
    const bool frente = pose.face == Face::DOWN;
    const double cy = corpo_y - (frente ? bote * 0.5 : 0);
    for (int i = 0; i < 2; ++i) {
        const double lx = 24 + (i ? 5 : -5) * s;
        // The height cancels `cy` out: the legs end at `chao` - 1, give or take the stride,
        // however far the body has moved.
        p.rect(lx - 1.5 * s, cy + 2, 3 * s, chao - cy - 3 + (i ? passo : -passo) * 1.5, escurecer(q.corpo, 0.15));
    }
    p.ellipse(24, cy, 9 * s, 7 * s, q.corpo);
    if (!frente) {
        p.line(24, cy - 2, 24 + 2 * q.cauda, cy - 8 * q.cauda, 2.5 * s, q.corpo);
        p.circle(24, cy - 8 * s, 5 * s, escurecer(q.corpo, 0.1));
        return;
    }
    p.ellipse(24, cy + 2 * s, 6 * s, 4 * s, q.barriga);
    // The half lunge taken off `cy` above is put back here. On the strike's middle frame the body
    // therefore rises 2 pixels while the head keeps its height, as if the animal reared up behind
    // it.
    const double hy = cy - 7 * s + bote * 0.5;
    p.circle(24, hy, 6 * s, q.corpo);
    if (q.orelhas_pontudas) {
        p.polygon({{19 * 1.0, hy - 3 * s}, {20, hy - 10 * s}, {23, hy - 4 * s}}, q.corpo);
        p.polygon({{25, hy - 4 * s}, {28, hy - 10 * s}, {29, hy - 3 * s}}, q.corpo);
    } else {
        p.circle(24 - 5 * s, hy - 5 * s, 2 * s, q.corpo);
        p.circle(24 + 5 * s, hy - 5 * s, 2 * s, q.corpo);
    }
    if (q.chifres) {
        p.line(21, hy - 4 * s, 18, hy - 11 * s, 1.5 * s, Color::rgba8(230, 220, 190));
        p.line(27, hy - 4 * s, 30, hy - 11 * s, 1.5 * s, Color::rgba8(230, 220, 190));
    }
    p.ellipse(24, hy + 2.5 * s, 3 * s, 2 * s, q.barriga);
    p.rect(24 - 3 * s, hy - 1.5 * s, 1.6, 1.6, {0.05f, 0.05f, 0.05f, 1});
    p.rect(24 + 3 * s - 1.6, hy - 1.5 * s, 1.6, 1.6, {0.05f, 0.05f, 0.05f, 1});
}

// The look of a beetle, scorpion or spider. `pernas` counts the legs of both sides and is halved
// when drawing, so it should be even. `escorpiao` adds tail and claws to the shelled body, whereas
// `aranha` replaces the shell with two round parts.
struct Inseto {
    Color corpo;
    Color casco;
    double tamanho = 1.0;
    int pernas = 6;
    bool escorpiao = false;
    bool aranha = false;
};

void desenhar_inseto(Pincel& p, const Inseto& i, const Pose& pose) {
    const double s = i.tamanho;
    const double passo = pose.passo();
    const double bote = pose.golpe() ? std::sin(pose.t() * 3.14159265) * 3 : 0.0;
    sombra(p, 12 * s);
    const bool lado = pose.face == Face::SIDE;
    const double cx = 24 + (lado ? bote : 0);
    // The strike goes the way the insect faces: down the picture toward the viewer, up the picture
    // when seen from behind.
    const double cy = 36 + (lado ? 0 : (pose.face == Face::DOWN ? bote : -bote));
    const Color perna = escurecer(i.corpo, 0.3);
    for (int k = 0; k < i.pernas / 2; ++k) {
        // Spreads the legs evenly about the centre. Six legs make three per side at -4, 0 and 4
        // pixels; eight make four at -6, -2, 2 and 6, both at size 1.
        const double off = (k - (i.pernas / 2 - 1) / 2.0) * 4 * s;
        const double mexe = (k % 2 ? passo : -passo) * 2;
        if (lado) {
            p.line(cx + off, cy, cx + off - 3 + mexe, cy + 7 * s, 1.2 * s, perna);
        } else {
            // The two sides take `mexe` with opposite signs and neighbouring legs alternate, which
            // gives a crawling gait.
            p.line(cx - 4 * s, cy + off * 0.6, cx - 12 * s, cy + off + mexe, 1.2 * s, perna);
            p.line(cx + 4 * s, cy + off * 0.6, cx + 12 * s, cy + off - mexe, 1.2 * s, perna);
        }
    }
    if (i.escorpiao) {
        // The tail arcs over the back; it strikes forward on attack.
        const double golpe = pose.golpe() ? pose.t() : 0.0;
        const double tx = lado ? cx - 8 * s : cx;
        const double ty = pose.face == Face::UP ? cy + 6 * s : cy - 2 * s;
        // The tail uses `t` directly, so it stays extended on the last frame and does not swing
        // back. From the side at size 1 the sting goes from 2 to 8 pixels ahead of the centre and
        // drops from 16 to 10 above it. The shell, painted later, covers the tail's root.
        const double px = lado ? cx + 2 * s + golpe * 6 : cx;
        const double py = cy - 16 * s + golpe * 6;
        p.line(tx, ty, tx + (px - tx) * 0.3, py, 2.5 * s, i.corpo);
        p.line(tx + (px - tx) * 0.3, py, px, py + 3, 2 * s, i.corpo);
        p.circle(px, py + 4, 1.8 * s, escurecer(i.casco, 0.4));
        const double garra_y = pose.face == Face::UP ? cy - 8 * s : cy + 6 * s;
        if (lado) {
            p.circle(cx + 11 * s, cy + 2, 2.5 * s, i.casco);
        } else {
            p.circle(cx - 7 * s, garra_y, 2.5 * s, i.casco);
            p.circle(cx + 7 * s, garra_y, 2.5 * s, i.casco);
        }
    }
    if (i.aranha) {
        // The two parts lie one behind the other along the direction of view: side by side in x
        // from the side, one above the other in y otherwise.
        p.circle(cx - (lado ? 5 : 0) * s, cy - (lado ? 0 : 4) * s, 7 * s, i.corpo);
        p.circle(cx + (lado ? 5 : 0) * s, cy + (lado ? 0 : 4) * s, 4 * s, i.casco);
    } else {
        // The longer half-axis turns with the view: 10 by 5 from the side, 7 by 8 from front and
        // back. The line down the middle marks the split between the wing cases.
        p.ellipse(cx, cy, (lado ? 10 : 7) * s, (lado ? 5 : 8) * s, i.casco);
        if (!lado) {
            p.line(cx, cy - 8 * s, cx, cy + 8 * s, 0.8, escurecer(i.casco, 0.4));
        }
        p.ellipse(cx - (lado ? 3 : 0) * s, cy - (lado ? 2 : 3) * s, 3 * s, 2 * s, clarear(i.casco, 0.3));
    }
    if (pose.face != Face::UP) {
        const double ox = lado ? cx + 9 * s : cx;
        const double oy = lado ? cy - 1 : cy + (i.aranha ? 7 : 8) * s;
        p.circle(ox, oy, 3 * s, i.corpo);
        p.rect(ox - 2, oy - 1, 1.5, 1.5, Color::rgba8(240, 60, 40));
        if (!lado) {
            p.rect(ox + 0.5, oy - 1, 1.5, 1.5, Color::rgba8(240, 60, 40));
        }
    }
}

// The look of a legless body. `comprimento` affects the side view of a crawling snake alone; the
// other views and the rising worm have a fixed length.
struct Serpente {
    Color corpo;
    Color barriga;
    double grossura = 1.0;
    double comprimento = 1.0;
    bool verme = false;  // rises from the ground instead of lying on it
};

void desenhar_serpente(Pincel& p, const Serpente& sp, const Pose& pose) {
    const double g = sp.grossura;
    // A quarter turn per frame, since 1.57 is about half of pi. Four walking frames thus make one
    // whole wave, and the loop closes without a jump.
    const double fase = pose.quadro * 1.57;
    const double bote = pose.golpe() ? std::sin(pose.t() * 3.14159265) * 6 : 0.0;
    sombra(p, 11 * g);
    if (sp.verme) {
        // Height of the worm above the hole: 18 pixels, up to 6 more in a strike, and a sway of 2.
        // The six discs are spread over it, their radii shrinking from 7 to 5 times the thickness.
        const double sobe = 18 + bote + std::sin(fase) * 2;
        p.ellipse(24, 42, 12 * g, 4, escurecer(Color::rgba8(190, 160, 100), 0.3));
        for (int k = 0; k < 6; ++k) {
            const double y = 42 - k * sobe / 6;
            p.circle(24 + std::sin(fase + k * 0.6) * 2, y, (7 - k * 0.4) * g, k % 2 ? sp.corpo : escurecer(sp.corpo, 0.12));
        }
        const double ty = 42 - sobe;
        p.circle(24, ty, 6 * g, escurecer(sp.corpo, 0.3));
        if (pose.face != Face::UP) {
            p.circle(24, ty, 3.5 * g, Color::rgba8(90, 20, 20));
            for (int k = 0; k < 6; ++k) {
                // 1.047 radians is 60 degrees, so six teeth go once round the mouth.
                const double a = k * 1.047;
                p.rect(24 + std::cos(a) * 3 * g, ty + std::sin(a) * 3 * g, 1, 1, {1, 1, 0.9f, 1});
            }
        }
        return;
    }
    const bool lado = pose.face == Face::SIDE;
    std::vector<Vector2> pontos;
    for (int k = 0; k < 9; ++k) {
        const double u = k / 8.0;
        if (lado) {
            // From the side the body runs from x = 8 to 36 at length 1, and to about 25 for the
            // leech at 0.6. The last point alone takes the lunge, so the neck stretches and the
            // tail stays put.
            pontos.push_back({8 + u * 28 * sp.comprimento + (k == 8 ? bote : 0), 40 + std::sin(fase + u * 6) * 2.5});
        } else {
            pontos.push_back({24 + std::sin(fase + u * 6) * 6, (pose.face == Face::DOWN ? 18 + u * 22 : 40 - u * 22) * 1.0});
        }
    }
    for (std::size_t k = 1; k < pontos.size(); ++k) {
        // Segments thicken along the list, from about 3.3 to 5.2 pixels at thickness 1.
        // Alternating shades draw the banding.
        const double w = (3 + 2.5 * static_cast<double>(k) / static_cast<double>(pontos.size())) * g;
        p.line(pontos[k - 1].x, pontos[k - 1].y, pontos[k].x, pontos[k].y, w, k % 2 ? sp.corpo : escurecer(sp.corpo, 0.15));
    }
    const Vector2 cabeca = lado ? pontos.back() : (pose.face == Face::DOWN ? pontos.back() : pontos.front());
    p.ellipse(cabeca.x, cabeca.y - (lado ? 1 : 0), 4 * g, 3.5 * g, sp.corpo);
    if (pose.face != Face::UP) {
        p.rect(cabeca.x + (lado ? 1 : -2.5), cabeca.y - 2, 1.5, 1.5, Color::rgba8(250, 220, 60));
        if (!lado) {
            p.rect(cabeca.x + 1, cabeca.y - 2, 1.5, 1.5, Color::rgba8(250, 220, 60));
        }
        if (pose.golpe()) {
            p.line(cabeca.x + (lado ? 4 : 0), cabeca.y + 1, cabeca.x + (lado ? 8 : 0), cabeca.y + (lado ? 1 : 5), 0.8, Color::rgba8(220, 40, 60));
        }
    }
}

struct Fantasma {
    Color cor;
    double alfa = 0.8;
    Color olhos{0.1f, 0.1f, 0.2f, 1};
};

void desenhar_fantasma(Pincel& p, const Fantasma& f, const Pose& pose) {
    // The bobbing moves the whole figure but not the shadow, which is what makes it look afloat.
    // An attack lifts it by up to 3 pixels more.
    const double flutua = std::sin(pose.quadro * 1.57) * 1.5 - (pose.golpe() ? pose.t() * 3 : 0);
    p.ellipse(24, 44, 8, 2, com_alfa({0, 0, 0, 1}, 0.2));
    const Color c = com_alfa(f.cor, f.alfa);
    const double topo = 10 + flutua;
    const double base = 38 + flutua;
    p.circle(24, topo + 9, 10, c);
    p.rect(14, topo + 9, 20, base - topo - 9, c);
    for (int k = 0; k < 4; ++k) {
        const double x = 15.5 + k * 5.7;
        // Four discs form the ragged hem. Their radii alternate between 2.8 and 3.8, and adding
        // the frame number swaps them each frame, so the hem ripples.
        p.circle(x, base, 2.8 + ((k + pose.quadro) % 2), c);
    }
    if (pose.face != Face::UP) {
        const double ox = pose.face == Face::SIDE ? 4 : 0;
        p.ellipse(20 + ox, topo + 9, 2, 3, f.olhos);
        if (pose.face != Face::SIDE) {
            p.ellipse(28, topo + 9, 2, 3, f.olhos);
        }
        p.ellipse(24 + ox, topo + 16, 2.5, pose.golpe() ? 3 : 1.5, f.olhos);
    }
    if (pose.golpe() || pose.acao == Acao::CAST) {
        p.line(14, topo + 16, 8 - pose.t() * 3, topo + 10, 3, c);
        p.line(34, topo + 16, 40 + pose.t() * 3, topo + 10, 3, c);
    }
}

void desenhar_slime(Pincel& p, Color cor, const Pose& pose) {
    // What the width gains the height loses, so the two radii always add up to 22. A walk squashes
    // to 14 by 8 on its second frame and stretches to 10 by 12 on its fourth; an attack ends tall,
    // at 8 by 14.
    const double amassa = pose.acao == Acao::WALK ? std::sin(pose.quadro * 1.57) * 2 : (pose.golpe() ? -pose.t() * 4 : 0);
    sombra(p, 12);
    const double rx = 12 + amassa;
    const double ry = 10 - amassa;
    // Centring at 44 - `ry` keeps the underside on the ground however much the shape is squashed.
    p.ellipse(24, 44 - ry, rx, ry, com_alfa(cor, 0.85));
    p.rect(24 - rx, 44 - ry, 2 * rx, ry - 1, com_alfa(cor, 0.85));
    p.ellipse(19, 44 - ry * 1.5, 3, 2, com_alfa({1, 1, 1, 1}, 0.6));
    if (pose.face != Face::UP) {
        const double ox = pose.face == Face::SIDE ? 4 : 0;
        p.rect(20 + ox, 44 - ry, 2, 3, Color::rgba8(20, 40, 20));
        if (pose.face != Face::SIDE) {
            p.rect(26, 44 - ry, 2, 3, Color::rgba8(20, 40, 20));
        }
    }
}

void desenhar_morcego(Pincel& p, Color cor, const Pose& pose) {
    // Positive values lift the wing tips. The extra phase outside idling starts the other actions
    // with the wings already raised, about 5 pixels.
    const double bate = std::sin(pose.quadro * 1.8 + (pose.acao == Acao::IDLE ? 0 : 1)) * 6;
    // The bat hovers around y = 22 above a shadow left on the ground, and an attack dips it by up
    // to 6 pixels.
    const double y = 22 + std::sin(pose.quadro * 1.57) * 2 + (pose.golpe() ? pose.t() * 6 : 0);
    p.ellipse(24, 44, 6, 2.5, com_alfa({0, 0, 0, 1}, 0.2));
    const Color asa = escurecer(cor, 0.2);
    const bool lado = pose.face == Face::SIDE;
    const double abre = lado ? 0.5 : 1.0;
    p.polygon({{24, y}, {24 - 17 * abre, y - 6 - bate}, {24 - 12 * abre, y + 4}, {24 - 6 * abre, y + 2}}, asa);
    p.polygon({{24, y}, {24 + 17 * abre, y - 6 - bate}, {24 + 12 * abre, y + 4}, {24 + 6 * abre, y + 2}}, asa);
    p.ellipse(24, y + 1, 4, 5, cor);
    p.polygon({{21, y - 3}, {22, y - 8}, {23.5, y - 3}}, cor);
    p.polygon({{24.5, y - 3}, {26, y - 8}, {27, y - 3}}, cor);
    if (pose.face != Face::UP) {
        p.rect(lado ? 25 : 22, y - 1, 1.2, 1.2, Color::rgba8(255, 60, 60));
        if (!lado) {
            p.rect(25, y - 1, 1.2, 1.2, Color::rgba8(255, 60, 60));
        }
    }
}

void desenhar_boneco(Pincel& p, const Pose& pose) {
    // An angle in radians. A hit tips the top by about 3.5 pixels on the middle frame (sin 0.25
    // times 14), while other actions shift it by half a pixel after the first frame. The post
    // keeps still, so the dummy appears to sway on it.
    const double balanca = pose.golpe() ? std::sin(pose.t() * 3.14159265) * 0.25 : (pose.quadro ? 0.04 : 0.0);
    sombra(p, 8);
    p.rect(23, 30, 3, 14, Color::rgba8(110, 74, 40));
    const double topo_x = 24 + std::sin(balanca) * 14;
    p.line(24, 32, topo_x, 14, 8, Color::rgba8(200, 170, 90));
    p.line(topo_x - 9, 20, topo_x + 9, 20, 3, Color::rgba8(190, 160, 80));
    p.circle(topo_x, 10, 5, Color::rgba8(210, 180, 100));
    p.rect(topo_x - 7, 26, 14, 2, Color::rgba8(150, 60, 50));
    if (pose.face == Face::DOWN) {
        p.circle(topo_x, 22, 3, Color::rgba8(200, 50, 40));
        p.circle(topo_x, 22, 1.5, Color::rgba8(240, 230, 210));
    }
}

// What a species looks like: one of the body plans and its colours.
struct Especie {
    // Becomes the stem of the output files. The text is not owned; the tables pass string
    // literals.
    const char* arquivo;
    int quadro = CELL;
    // Decides which of the looks below is read. The slime and bat plans use `cor` instead, and the
    // dummy uses neither. `quadro` above is the side of one frame in output pixels.
    enum class Plano { HUMANOIDE, QUADRUPEDE, INSETO, SERPENTE, FANTASMA, SLIME, MORCEGO, BONECO } plano;
    Humanoide humano{};
    Quadrupede quadrupede{};
    Inseto inseto{};
    Serpente serpente{};
    Fantasma fantasma{};
    Color cor{};
    // `chefe` and `conjura` change no shape; they add rows to the sheet in `linhas_de`.
    bool chefe = false;
    bool conjura = false;
};

// This and the helpers after it fill the look that matches their plan, so a table entry cannot
// name one plan and carry another's data.
Especie humanoide(const char* nome, Humanoide h, int quadro = CELL, bool conjura = false) {
    Especie e{nome, quadro, Especie::Plano::HUMANOIDE};
    e.humano = h;
    e.conjura = conjura;
    return e;
}

Especie quadrupede(const char* nome, Quadrupede q, int quadro = CELL) {
    Especie e{nome, quadro, Especie::Plano::QUADRUPEDE};
    e.quadrupede = q;
    return e;
}

Especie inseto(const char* nome, Inseto i) {
    Especie e{nome, CELL, Especie::Plano::INSETO};
    e.inseto = i;
    return e;
}

Especie serpente(const char* nome, Serpente s) {
    Especie e{nome, CELL, Especie::Plano::SERPENTE};
    e.serpente = s;
    return e;
}

Especie fantasma(const char* nome, Fantasma f) {
    Especie e{nome, CELL, Especie::Plano::FANTASMA};
    e.fantasma = f;
    return e;
}

Especie simples(const char* nome, Especie::Plano plano, Color cor) {
    Especie e{nome, CELL, plano};
    e.cor = cor;
    return e;
}

const Color GOBLIN = rgb(110, 160, 70);
const Color ORC = rgb(104, 130, 90);
const Color TROLL = rgb(90, 130, 140);
const Color OSSO = rgb(236, 232, 216);
const Color FAIXA = rgb(214, 200, 160);

// One entry per monster sheet. The names are also listed in `tests/tools/artgen_test.cpp`, which
// looks for each file, so renaming one means changing both.
std::vector<Especie> monstros() {
    using P = Especie::Plano;
    std::vector<Especie> m;
    m.push_back(humanoide("ancient_mummy", {FAIXA, rgb(190, 170, 120), rgb(180, 160, 110), Cabeca::MUMIA, Arma::NENHUMA, 1.1, 1.1, rgb(220, 180, 60), rgb(80, 220, 255), true, rgb(60, 90, 150)}));
    // Larger frames do not add design space: at 96 pixels the same 48-unit figure comes out twice
    // as big. With the casting and boss rows the sheet has 9 + 3 + 3 = 15 rows, 384 by 1440
    // pixels.
    Especie anubis = humanoide("anubis", {rgb(30, 28, 34), rgb(220, 180, 60), rgb(240, 236, 220), Cabeca::CHACAL, Arma::CAJADO, 1.25, 1.15, rgb(60, 90, 170), rgb(255, 210, 60), true, rgb(60, 90, 170)}, 96, true);
    anubis.chefe = true;
    m.push_back(anubis);
    m.push_back(simples("bat", P::MORCEGO, rgb(80, 64, 80)));
    m.push_back(quadrupede("bear", {rgb(120, 80, 50), rgb(170, 130, 90), 1.25, false}));
    m.push_back(inseto("beetle", {rgb(30, 30, 50), rgb(50, 70, 130), 0.9, 6}));
    m.push_back(humanoide("cyclops", {rgb(200, 160, 110), rgb(120, 90, 60), rgb(100, 76, 50), Cabeca::CICLOPE, Arma::CLAVA, 1.3, 1.3}));
    m.push_back(fantasma("dark_ghost", {rgb(60, 40, 90), 0.85, rgb(255, 60, 80)}));
    m.push_back(fantasma("desert_spirit", {rgb(230, 190, 110), 0.75, rgb(140, 60, 20)}));
    // By position: size 1.8, pointed ears, wings, horns, a tail of 1.6, in a 96-pixel frame.
    m.push_back(quadrupede("dragon", {rgb(180, 50, 40), rgb(230, 170, 80), 1.8, true, true, true, 1.6}, 96));
    m.push_back(humanoide("ent", {rgb(110, 80, 50), rgb(100, 72, 44), rgb(90, 64, 40), Cabeca::TRONCO, Arma::NENHUMA, 1.3, 1.3, rgb(60, 130, 50)}));
    m.push_back(inseto("fire_beetle", {rgb(90, 30, 20), rgb(220, 90, 30), 1.0, 6}));
    m.push_back(fantasma("ghost", {rgb(220, 230, 250), 0.7}));
    m.push_back(inseto("giant_spider", {rgb(40, 34, 40), rgb(90, 40, 40), 1.35, 8, false, true}));
    m.push_back(humanoide("goblin", {GOBLIN, rgb(130, 100, 60), rgb(100, 80, 50), Cabeca::NORMAL, Arma::CLAVA, 0.8, 0.9, rgb(90, 60, 30), rgb(240, 40, 30)}));
    m.push_back(humanoide("goblin_archer", {GOBLIN, rgb(80, 110, 60), rgb(100, 80, 50), Cabeca::CAPUZ, Arma::ARCO, 0.8, 0.9, rgb(90, 60, 30), rgb(240, 40, 30), false, rgb(70, 100, 50)}));
    m.push_back(humanoide("goblin_shaman", {GOBLIN, rgb(120, 60, 120), rgb(90, 50, 90), Cabeca::GORRO, Arma::CAJADO, 0.8, 0.9, rgb(200, 60, 60), rgb(240, 200, 30)}, CELL, true));
    m.push_back(humanoide("goblin_warrior", {GOBLIN, rgb(140, 140, 150), rgb(90, 80, 60), Cabeca::ELMO, Arma::ESPADA, 0.85, 1.0, rgb(120, 90, 50), rgb(240, 40, 30)}));
    m.push_back(simples("green_slime", P::SLIME, rgb(90, 200, 80)));
    Especie sanguessuga = serpente("leech", {rgb(90, 30, 40), rgb(140, 60, 60), 1.2, 0.6});
    m.push_back(sanguessuga);
    m.push_back(humanoide("mummy", {FAIXA, FAIXA, rgb(200, 186, 146), Cabeca::MUMIA, Arma::NENHUMA, 1.0, 1.0, rgb(170, 150, 110), rgb(40, 30, 20)}));
    m.push_back(humanoide("orc", {ORC, rgb(130, 90, 60), rgb(90, 70, 50), Cabeca::NORMAL, Arma::MACHADO, 1.05, 1.15, rgb(80, 50, 30), rgb(230, 200, 40)}));
    m.push_back(humanoide("orc_shaman", {ORC, rgb(80, 60, 120), rgb(70, 50, 90), Cabeca::CAPUZ, Arma::CAJADO, 1.0, 1.1, rgb(200, 180, 80), rgb(230, 200, 40), false, rgb(60, 40, 90)}, CELL, true));
    m.push_back(humanoide("orc_warrior", {ORC, rgb(110, 110, 120), rgb(80, 70, 60), Cabeca::ELMO, Arma::ESPADA, 1.1, 1.2, rgb(150, 40, 30), rgb(230, 200, 40), true, rgb(140, 30, 30)}));
    m.push_back(quadrupede("rat", {rgb(120, 110, 110), rgb(180, 160, 160), 0.6, false, false, false, 1.5}));
    Especie verme = serpente("sand_worm", {rgb(200, 160, 100), rgb(230, 200, 140), 1.3, 1.0, true});
    m.push_back(verme);
    m.push_back(inseto("scorpion", {rgb(130, 100, 50), rgb(190, 150, 80), 1.0, 6, true}));
    m.push_back(inseto("scorpion_red", {rgb(130, 30, 20), rgb(200, 60, 40), 1.1, 6, true}));
    m.push_back(humanoide("skeleton", {OSSO, rgb(200, 196, 180), rgb(190, 186, 170), Cabeca::CAVEIRA, Arma::ESPADA, 1.0, 0.85, rgb(120, 110, 100), rgb(20, 20, 20)}));
    m.push_back(humanoide("skeleton_archer", {OSSO, rgb(110, 90, 60), rgb(190, 186, 170), Cabeca::CAVEIRA, Arma::ARCO, 1.0, 0.85, rgb(90, 70, 40), rgb(20, 20, 20)}));
    m.push_back(humanoide("skeleton_mage", {OSSO, rgb(70, 50, 110), rgb(60, 44, 96), Cabeca::CAVEIRA, Arma::CAJADO, 1.0, 0.85, rgb(180, 160, 60), rgb(120, 200, 255), true, rgb(60, 40, 100)}, CELL, true));
    // Given a helmet, this one has the plain head in bone colour under it and not the skull of the
    // other skeletons, since a figure has one kind of head.
    m.push_back(humanoide("skeleton_warrior", {OSSO, rgb(130, 130, 140), rgb(110, 110, 120), Cabeca::ELMO, Arma::MACHADO, 1.05, 0.95, rgb(140, 40, 30), rgb(20, 20, 20)}));
    m.push_back(serpente("snake", {rgb(70, 140, 50), rgb(190, 200, 90), 0.9, 1.0}));
    m.push_back(inseto("spider", {rgb(50, 44, 50), rgb(110, 80, 60), 0.8, 8, false, true}));
    m.push_back(simples("training_dummy", P::BONECO, {}));
    m.push_back(humanoide("troll", {TROLL, rgb(110, 90, 70), rgb(90, 80, 60), Cabeca::NORMAL, Arma::CLAVA, 1.3, 1.35, rgb(80, 60, 40), rgb(240, 220, 60)}));
    m.push_back(humanoide("troll_warrior", {TROLL, rgb(120, 120, 130), rgb(90, 80, 60), Cabeca::ELMO, Arma::MACHADO, 1.35, 1.4, rgb(150, 40, 30), rgb(240, 220, 60)}));
    m.push_back(humanoide("witch", {rgb(170, 200, 140), rgb(60, 30, 70), rgb(50, 24, 60), Cabeca::CHAPEU, Arma::CAJADO, 1.0, 0.95, rgb(40, 20, 50), rgb(200, 40, 40)}, CELL, true));
    m.push_back(quadrupede("wolf", {rgb(120, 120, 130), rgb(190, 190, 196), 1.0, true, false, false, 1.2}));
    return m;
}

Humanoide classe(Color torso, Color pernas, Color capa, Color detalhe, Cabeca cabeca, Arma arma, bool com_capa) {
    // The final `true` turns the mask on, which is what sets the classes apart from monsters and
    // townsfolk. Skin and eyes are the same for the three.
    Humanoide h{rgb(230, 190, 150), torso, pernas, cabeca, arma, 1.0, 1.0, detalhe, rgb(40, 30, 30), com_capa, capa, true};
    return h;
}

struct Classe {
    const char* id;
    Humanoide h;
};

std::vector<Classe> classes() {
    return {
        {"knight", classe(rgb(150, 154, 170), rgb(90, 80, 110), rgb(170, 40, 40), rgb(200, 170, 70), Cabeca::ELMO, Arma::ESPADA, true)},
        {"archer", classe(rgb(70, 130, 60), rgb(110, 90, 60), rgb(50, 100, 50), rgb(150, 110, 60), Cabeca::CAPUZ, Arma::ARCO, false)},
        {"mage", classe(rgb(60, 70, 160), rgb(50, 56, 130), rgb(100, 50, 150), rgb(220, 190, 80), Cabeca::CHAPEU, Arma::CAJADO, true)},
    };
}

// The townsfolk stand still: one picture each, facing the viewer.
struct Morador {
    // Becomes the name of the picture under `assets/sprites/npcs/`.
    const char* id;
    Humanoide h;
};

std::vector<Morador> moradores() {
    const Color pele = rgb(230, 190, 150);
    const Color olhos = rgb(40, 30, 30);
    return {
        {"armorer", {pele, rgb(120, 84, 50), rgb(80, 70, 60), Cabeca::NORMAL, Arma::CLAVA, 1.0, 1.15, rgb(150, 150, 160), olhos}},
        {"banker", {pele, rgb(40, 44, 70), rgb(36, 36, 50), Cabeca::CHAPEU, Arma::NENHUMA, 1.0, 1.0, rgb(220, 190, 80), olhos}},
        {"elder", {rgb(220, 186, 156), rgb(200, 196, 186), rgb(170, 166, 156), Cabeca::CAPUZ, Arma::CAJADO, 0.95, 1.0, rgb(110, 80, 50), olhos, true, rgb(120, 110, 150)}},
        {"guard", {pele, rgb(150, 154, 170), rgb(70, 70, 90), Cabeca::ELMO, Arma::ESPADA, 1.05, 1.05, rgb(200, 170, 70), olhos, true, rgb(50, 70, 140)}},
        {"merchant", {pele, rgb(60, 120, 80), rgb(100, 80, 60), Cabeca::GORRO, Arma::NENHUMA, 1.0, 1.1, rgb(220, 180, 60), olhos}},
        {"weaponsmith", {rgb(200, 150, 110), rgb(130, 50, 40), rgb(70, 60, 50), Cabeca::NORMAL, Arma::ESPADA, 1.0, 1.15, rgb(90, 60, 40), olhos}},
    };
}

// One row of a sheet. Facing, action and frame count steer the drawing; name, frame count, speed
// and looping are copied into the animation file.
struct Linha {
    const char* nome;
    Face face;
    Acao acao;
    int quadros;
    double fps;
    bool loop;
};

// The position in this list is the row in the sheet. Nine rows are common to all bodies, and
// optional ones go at the end so the common ones keep their places. Names must differ, since they
// become keys of one JSON object: the boss's `cast` stands beside `cast_down`.
std::vector<Linha> linhas_de(bool conjura, bool chefe) {
    std::vector<Linha> l = {
        {"idle_down", Face::DOWN, Acao::IDLE, 2, 2, true},     {"idle_up", Face::UP, Acao::IDLE, 2, 2, true},
        {"idle_side", Face::SIDE, Acao::IDLE, 2, 2, true},     {"walk_down", Face::DOWN, Acao::WALK, 4, 8, true},
        {"walk_up", Face::UP, Acao::WALK, 4, 8, true},         {"walk_side", Face::SIDE, Acao::WALK, 4, 8, true},
        {"attack_down", Face::DOWN, Acao::ATTACK, 3, 10, false}, {"attack_up", Face::UP, Acao::ATTACK, 3, 10, false},
        {"attack_side", Face::SIDE, Acao::ATTACK, 3, 10, false},
    };
    if (conjura) {
        l.push_back({"cast_down", Face::DOWN, Acao::CAST, 3, 8, false});
        l.push_back({"cast_up", Face::UP, Acao::CAST, 3, 8, false});
        l.push_back({"cast_side", Face::SIDE, Acao::CAST, 3, 8, false});
    }
    if (chefe) {
        l.push_back({"slash", Face::DOWN, Acao::SLASH, 3, 8, false});
        l.push_back({"cast", Face::DOWN, Acao::CAST, 3, 6, false});
        l.push_back({"regen", Face::DOWN, Acao::REGEN, 3, 4, false});
    }
    return l;
}

// Must be at least the largest frame count in `linhas_de`, now the walk's 4. Shorter rows leave
// their last cells empty.
constexpr int SHEET_COLUMNS = 4;

void desenhar(Pincel& p, const Especie& e, const Pose& pose) {
    switch (e.plano) {
    case Especie::Plano::HUMANOIDE:
        if (pose.acao == Acao::REGEN) {
            // The glow is painted before the body so that it stays behind it, with a radius of 14,
            // 16 and 18 over the three frames.
            p.circle(24, 26, 14 + pose.quadro * 2, com_alfa(rgb(120, 255, 140), 0.35));
        }
        desenhar_humanoide(p, e.humano, pose);
        if (pose.acao == Acao::SLASH) {
            // The streak comes after the body and crosses in front of it, 8 pixels lower on each
            // frame.
            p.line(10, 14 + pose.quadro * 8, 40, 20 + pose.quadro * 8, 2, com_alfa(rgb(255, 240, 200), 0.8));
        }
        break;
    case Especie::Plano::QUADRUPEDE:
        desenhar_quadrupede(p, e.quadrupede, pose);
        break;
    case Especie::Plano::INSETO:
        desenhar_inseto(p, e.inseto, pose);
        break;
    case Especie::Plano::SERPENTE:
        desenhar_serpente(p, e.serpente, pose);
        break;
    case Especie::Plano::FANTASMA:
        desenhar_fantasma(p, e.fantasma, pose);
        break;
    case Especie::Plano::SLIME:
        desenhar_slime(p, e.cor, pose);
        break;
    case Especie::Plano::MORCEGO:
        desenhar_morcego(p, e.cor, pose);
        break;
    case Especie::Plano::BONECO:
        desenhar_boneco(p, pose);
        break;
    }
}

// One sheet: a row per animation, a column per frame; the outline goes round
// every frame so bodies stand out from any ground.
void folha(Saida& saida, const std::string& pasta, const Especie& e, bool com_mascara) {
    const auto linhas = linhas_de(e.conjura, e.chefe);
    const int q = e.quadro;
    // A class with casting rows has 12 rows, so its sheet is 192 by 576 pixels.
    Canvas c(SHEET_COLUMNS * q, static_cast<int>(linhas.size()) * q, com_mascara);
    Pincel p(c, q / static_cast<double>(CELL));
    std::vector<LinhaDeAnimacao> anims;
    for (std::size_t r = 0; r < linhas.size(); ++r) {
        const Linha& l = linhas[r];
        for (int f = 0; f < l.quadros; ++f) {
            // Origin and clip are set before each drawing: figures use coordinates that start at
            // their own frame's corner, and wings or weapons reaching past the edge must not land
            // in the next frame. The outline has to come last, when the silhouette is complete.
            c.set_origin(f * q, static_cast<int>(r) * q);
            c.set_clip(q, q);
            desenhar(p, e, Pose{l.face, l.acao, f, l.quadros});
            c.outline(q, q, rgb(22, 18, 24));
        }
        // Pushed once per row, in order, because `animation_set_json` takes the index in this list
        // as the row number.
        anims.push_back({l.nome, l.quadros, l.fps, l.loop});
    }
    const std::string base = pasta + e.arquivo;
    saida.png(base + ".png", c.pixels());
    if (const PixelBuffer* m = c.mask()) {
        saida.png(base + "_mask.png", *m);
    }
    saida.file(base + ".anim.json", animation_set_json(base + ".png", q, q, anims));
}

// One still picture of a person standing, facing the viewer, at `escala`
// times the size of a cell.
void em_pe(Saida& saida, const std::string& caminho, Humanoide h, int escala) {
    // The figure is a copy, so clearing its mask flag leaves the caller's table alone. These
    // pictures have a canvas without a mask, and a class portrait would otherwise still name
    // regions.
    h.mascara = false;
    const int lado = escala * CELL;
    Canvas c(lado, lado);
    Pincel p(c, escala);
    desenhar_humanoide(p, h, Pose{});
    c.outline(lado, lado, rgb(22, 18, 24));
    saida.png(caminho, c.pixels());
}

}  // namespace

std::string animation_set_json(const std::string& texture, int frame_w, int frame_h,
                               const std::vector<LinhaDeAnimacao>& linhas) {
    engine::Variant v = engine::Variant::object();
    v["texture"] = texture;
    v["frame_width"] = frame_w;
    v["frame_height"] = frame_h;
    engine::Variant anims = engine::Variant::object();
    for (std::size_t r = 0; r < linhas.size(); ++r) {
        engine::Variant quadros = engine::Variant::array();
        for (int f = 0; f < linhas[r].quadros; ++f) {
            // A frame is a pair of column and row, not pixels: the third frame of the second
            // animation is `[2, 1]`. The frame size above turns it into a region of the sheet.
            quadros.push_back(engine::Variant::array({f, static_cast<int>(r)}));
        }
        anims[linhas[r].nome] = {{"frames", quadros}, {"fps", linhas[r].fps}, {"loop", linhas[r].loop}};
    }
    v["animations"] = anims;
    return engine::dump_json(v) + "\n";
}

// Writes the whole set of bodies. The paths are relative to the output folder, and both the data
// and the tests refer to them by these names.
void gerar_corpos(Saida& saida) {
    // The class cards' portraits: the class standing, at twice its size.
    constexpr int PORTRAIT_SCALE = 2;
    for (const Classe& k : classes()) {
        em_pe(saida, std::string("assets/sprites/classes/") + k.id + "_portrait.png", k.h, PORTRAIT_SCALE);
    }
    for (const Classe& k : classes()) {
        // Every class gets casting rows, the knight included, and a mask beside its sheet.
        folha(saida, "assets/sprites/classes/", humanoide(k.id, k.h, CELL, true), true);
    }
    for (const Especie& e : monstros()) {
        folha(saida, "assets/sprites/monsters/", e, false);
    }
    for (const Morador& m : moradores()) {
        em_pe(saida, std::string("assets/sprites/npcs/") + m.id + ".png", m.h, 1);
    }
}

}  // namespace artgen
