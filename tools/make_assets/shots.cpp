// The four shots. Colour tells the sides apart: the player's bolt is cyan,
// the enemies' shots take the colour of the ship kind that fires them (red
// bolts, green plasma orbs, orange fireballs).

#include "art.h"
#include "keyed_sprite.h"

#include <QPainterPath>
#include <QRadialGradient>

namespace make_assets {

namespace {

// A bolt along the sprite's height: a capsule with a hot core.
Painting Bolt(double width, double height, QColor rim, QColor body, QColor core)
{
    return [=](QPainter& p) {
        p.setPen(Qt::NoPen);
        QRadialGradient g(QPointF(width / 2, height / 2), height / 2);
        g.setColorAt(0.0, core);
        g.setColorAt(0.45, body);
        g.setColorAt(1.0, rim);
        p.setBrush(g);
        p.drawRoundedRect(QRectF(0.5, 0.2, width - 1.0, height - 0.4), (width - 1.0) / 2, (width - 1.0) / 2);
        p.setBrush(core);
        p.drawRoundedRect(QRectF(width / 2 - 0.6, 1.5, 1.2, height - 3.5), 0.6, 0.6);
    };
}

// A round shot: glowing core, coloured shell, darker rim.
Painting Orb(double size, QColor rim, QColor shell, QColor core)
{
    return [=](QPainter& p) {
        p.setPen(Qt::NoPen);
        const QPointF centre(size / 2, size / 2);
        QRadialGradient g(centre, size / 2, centre - QPointF(size * 0.1, size * 0.1));
        g.setColorAt(0.0, core);
        g.setColorAt(0.35, core);
        g.setColorAt(0.6, shell);
        g.setColorAt(1.0, rim);
        p.setBrush(g);
        p.drawEllipse(centre, size / 2 - 0.1, size / 2 - 0.1);
    };
}

}  // namespace

QImage MakeShot(ShotKind kind)
{
    switch (kind) {
    case ShotKind::enemySimple:
        return RenderKeyed(5, 11, Bolt(5, 11, QColor(170, 0, 20), QColor(255, 70, 40), QColor(255, 240, 200)),
                           std::nullopt);
    case ShotKind::playerSimple:
        return RenderKeyed(5, 12, Bolt(5, 12, QColor(0, 90, 210), QColor(60, 220, 255), QColor(235, 255, 255)),
                           std::nullopt);
    case ShotKind::heat:
        return RenderKeyed(7, 7, Orb(7, QColor(200, 50, 0), QColor(255, 150, 20), QColor(255, 255, 200)),
                           std::nullopt);
    case ShotKind::slowheat:
        return RenderKeyed(9, 9, Orb(9, QColor(20, 110, 30), QColor(90, 240, 70), QColor(240, 255, 210)),
                           std::nullopt);
    }
    return {};
}

}  // namespace make_assets
