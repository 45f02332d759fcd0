// The four ships. Each is painted in a 32 x 32 unit space (x right, y down);
// the player's nose points up, every enemy's down, toward the player.

#include "art.h"
#include "keyed_sprite.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>

#include <initializer_list>

namespace make_assets {

namespace {

const QColor shipOutline(12, 10, 24);

QPolygonF Polygon(std::initializer_list<QPointF> points) { return QPolygonF(QList<QPointF>(points)); }

// The shape and its mirror image about the vertical centre line x = 16.
QPolygonF Mirrored(const QPolygonF& shape)
{
    QPolygonF mirror;
    for (const QPointF& p : shape)
        mirror << QPointF(32.0 - p.x(), p.y());
    return mirror;
}

void FillBoth(QPainter& p, const QPolygonF& shape, const QBrush& left, const QBrush& right)
{
    p.setPen(Qt::NoPen);
    p.setBrush(left);
    p.drawPolygon(shape);
    p.setBrush(right);
    p.drawPolygon(Mirrored(shape));
}

// Metal lit from the upper left: light along the middle, dark at the sides.
QLinearGradient Across(double x0, double x1, QColor edge, QColor light, QColor shadow)
{
    QLinearGradient g(x0, 0, x1, 0);
    g.setColorAt(0.0, edge);
    g.setColorAt(0.42, light);
    g.setColorAt(1.0, shadow);
    return g;
}

QRadialGradient Glow(QPointF centre, double radius, QColor core, QColor rim)
{
    QRadialGradient g(centre, radius, centre - QPointF(radius * 0.3, radius * 0.3));
    g.setColorAt(0.0, core);
    g.setColorAt(1.0, rim);
    return g;
}

void PaintPlayer(QPainter& p)
{
    // Engine flame first, so the hull covers its root.
    QPainterPath flame;
    flame.moveTo(13.5, 25);
    flame.cubicTo(13.5, 29, 15, 31, 16, 31);
    flame.cubicTo(17, 31, 18.5, 29, 18.5, 25);
    QLinearGradient flameShade(0, 25, 0, 31);
    flameShade.setColorAt(0.0, QColor(255, 255, 200));
    flameShade.setColorAt(0.4, QColor(255, 200, 60));
    flameShade.setColorAt(1.0, QColor(230, 70, 20));
    p.setPen(Qt::NoPen);
    p.setBrush(flameShade);
    p.drawPath(flame);

    // Swept wings with red tips and wing-tip guns.
    const QPolygonF wing = Polygon({{14, 11}, {5, 21}, {2.5, 27}, {8, 26.5}, {14, 23.5}});
    QLinearGradient wingShade(2, 20, 14, 20);
    wingShade.setColorAt(0.0, QColor(40, 60, 130));
    wingShade.setColorAt(1.0, QColor(110, 150, 225));
    QLinearGradient wingShadeRight(30, 20, 18, 20);
    wingShadeRight.setColorAt(0.0, QColor(25, 35, 90));
    wingShadeRight.setColorAt(1.0, QColor(80, 115, 190));
    FillBoth(p, wing, wingShade, wingShadeRight);
    const QPolygonF gun = Polygon({{3.0, 15}, {4.4, 15}, {4.4, 25}, {3.0, 25}});
    FillBoth(p, gun, QColor(200, 205, 215), QColor(140, 145, 160));
    const QPolygonF tip = Polygon({{5.2, 20.7}, {2.5, 27}, {5.5, 26.8}, {7, 21.5}});
    FillBoth(p, tip, QColor(230, 60, 60), QColor(170, 35, 45));

    // Fuselage: a long pointed body with two engine cowls at the tail.
    const QPolygonF body = Polygon({{16, 1}, {18.5, 7}, {20, 14}, {20.5, 23}, {19, 27}, {13, 27}, {11.5, 23}, {12, 14}, {13.5, 7}});
    p.setBrush(Across(11.5, 20.5, QColor(70, 90, 140), QColor(225, 235, 255), QColor(55, 70, 120)));
    p.drawPolygon(body);
    const QPolygonF cowl = Polygon({{11.5, 21}, {13.8, 21}, {13.8, 27.5}, {11.8, 27.5}});
    FillBoth(p, cowl, QColor(90, 100, 130), QColor(60, 70, 100));

    // Cockpit canopy.
    p.setBrush(Glow(QPointF(16, 11), 3.2, QColor(210, 255, 255), QColor(0, 120, 190)));
    p.drawEllipse(QPointF(16, 11.5), 1.9, 4.0);
    // A blue stripe down the spine.
    p.setBrush(QColor(60, 140, 255));
    p.drawRect(QRectF(15.3, 17, 1.4, 7));
}

void PaintEnemyRed(QPainter& p)
{
    // Insect-like raider: forward-swept claws reaching down past its nose.
    const QPolygonF claw = Polygon({{12, 8}, {5, 4}, {1.8, 12}, {3.5, 21}, {8.5, 29}, {9.5, 22}, {12.5, 17}});
    QLinearGradient clawShade(2, 4, 12, 26);
    clawShade.setColorAt(0.0, QColor(255, 110, 90));
    clawShade.setColorAt(1.0, QColor(120, 10, 30));
    QLinearGradient clawShadeRight(30, 4, 20, 26);
    clawShadeRight.setColorAt(0.0, QColor(200, 60, 60));
    clawShadeRight.setColorAt(1.0, QColor(90, 5, 25));
    FillBoth(p, claw, clawShade, clawShadeRight);
    // Claw tips, bone coloured.
    const QPolygonF fang = Polygon({{3.5, 21}, {8.5, 29}, {8.0, 23.5}});
    FillBoth(p, fang, QColor(250, 230, 190), QColor(200, 180, 150));

    // Segmented body tapering to a beak.
    p.setPen(Qt::NoPen);
    p.setBrush(Glow(QPointF(15, 10), 9, QColor(255, 120, 110), QColor(130, 0, 30)));
    p.drawEllipse(QPointF(16, 11), 6.2, 8.5);
    const QPolygonF beak = Polygon({{12.5, 17}, {19.5, 17}, {16, 30}});
    p.setBrush(Across(12.5, 19.5, QColor(150, 20, 40), QColor(240, 90, 80), QColor(110, 0, 25)));
    p.drawPolygon(beak);
    // Dark plates across the back.
    p.setBrush(QColor(90, 0, 20));
    p.drawRect(QRectF(11, 6.2, 10, 1.1));
    p.drawRect(QRectF(10.5, 10, 11, 1.1));
    // A glowing yellow eye.
    p.setBrush(Glow(QPointF(16, 18.5), 2.6, QColor(255, 255, 180), QColor(255, 150, 0)));
    p.drawEllipse(QPointF(16, 18.5), 2.3, 2.3);
}

void PaintEnemyGreen(QPainter& p)
{
    // Heavy saucer with two forward prongs and a launcher in its belly.
    const QPolygonF prong = Polygon({{7, 17}, {11.5, 17}, {11, 27}, {9, 30}, {7.5, 27}});
    FillBoth(p, prong, Across(7, 11.5, QColor(70, 120, 60), QColor(170, 220, 140), QColor(40, 80, 40)),
             Across(20.5, 25, QColor(50, 100, 50), QColor(130, 180, 110), QColor(30, 60, 30)));

    p.setPen(Qt::NoPen);
    QRadialGradient hull(QPointF(13, 11), 16, QPointF(11, 9));
    hull.setColorAt(0.0, QColor(200, 255, 170));
    hull.setColorAt(0.5, QColor(70, 170, 80));
    hull.setColorAt(1.0, QColor(15, 70, 35));
    p.setBrush(hull);
    p.drawEllipse(QPointF(16, 14), 14.5, 8.5);
    // Rim band and running lights.
    p.setBrush(QColor(20, 60, 35));
    p.drawRect(QRectF(2, 14.2, 28, 1.4));
    for (double x : {5.0, 10.5, 16.0, 21.5, 27.0}) {
        p.setBrush(QColor(255, 230, 90));
        p.drawEllipse(QPointF(x, 14.9), 0.95, 0.95);
    }
    // Glass dome on top.
    p.setBrush(Glow(QPointF(16, 8.5), 5, QColor(230, 255, 255), QColor(40, 140, 160)));
    p.drawEllipse(QPointF(16, 9), 5, 4);
    // The launcher: a green plasma bead under the hull.
    p.setBrush(QColor(30, 70, 40));
    p.drawEllipse(QPointF(16, 21.5), 4, 3.2);
    p.setBrush(Glow(QPointF(16, 22.5), 3, QColor(240, 255, 200), QColor(80, 230, 60)));
    p.drawEllipse(QPointF(16, 22.5), 2.5, 2.5);
}

void PaintEnemyGold(QPainter& p)
{
    // Fast interceptor: a gold arrowhead diving at the player.
    const QPolygonF half = Polygon({{16, 31}, {1.5, 5}, {7, 7.5}, {10, 3}, {16, 9}});
    QLinearGradient left(2, 5, 16, 25);
    left.setColorAt(0.0, QColor(255, 240, 150));
    left.setColorAt(0.5, QColor(240, 170, 40));
    left.setColorAt(1.0, QColor(150, 80, 10));
    QLinearGradient right(30, 5, 16, 25);
    right.setColorAt(0.0, QColor(220, 170, 70));
    right.setColorAt(0.5, QColor(190, 110, 20));
    right.setColorAt(1.0, QColor(110, 50, 5));
    FillBoth(p, half, left, right);

    p.setPen(Qt::NoPen);
    // Purple keel down the middle and a red visor at the point.
    const QPolygonF keel = Polygon({{13.5, 7}, {18.5, 7}, {16.8, 24}, {15.2, 24}});
    p.setBrush(Across(13.5, 18.5, QColor(60, 20, 90), QColor(150, 80, 210), QColor(40, 10, 70)));
    p.drawPolygon(keel);
    p.setBrush(Glow(QPointF(16, 20), 2.5, QColor(255, 200, 200), QColor(220, 20, 40)));
    p.drawEllipse(QPointF(16, 19.5), 1.6, 3.0);
    // Twin engines glowing blue at the back.
    for (double x : {8.5, 23.5}) {
        p.setBrush(Glow(QPointF(x, 5), 2.2, QColor(220, 250, 255), QColor(40, 120, 255)));
        p.drawEllipse(QPointF(x, 5.2), 1.8, 1.8);
    }
}

}  // namespace

QImage MakeShip() { return RenderKeyed(shipSize, shipSize, PaintPlayer, shipOutline); }

QImage MakeEnemy(int kind)
{
    switch (kind) {
    case 1:
        return RenderKeyed(shipSize, shipSize, PaintEnemyRed, shipOutline);
    case 2:
        return RenderKeyed(shipSize, shipSize, PaintEnemyGreen, shipOutline);
    default:
        return RenderKeyed(shipSize, shipSize, PaintEnemyGold, shipOutline);
    }
}

QImage MakeIcon(int size)
{
    // Painted straight at the icon's size: smooth edges are fine on a
    // transparent background.
    const int scale = size / shipSize;
    if (scale >= 1 && size % shipSize == 0)
        return PaintSupersampled(shipSize, shipSize, scale, PaintPlayer).convertToFormat(QImage::Format_ARGB32);
    return PaintSupersampled(shipSize, shipSize, 8, PaintPlayer)
        .scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32);
}

}  // namespace make_assets
