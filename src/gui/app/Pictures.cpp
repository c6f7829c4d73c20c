/*
 * Paints the program's pictures with QPainter, in two ways. The device picture and the logo have a
 * fixed pixel size and a white background, while the icons are painted anew for each of several
 * sizes on a transparent one, so that their lines stay sharp. A tool icon is a small drawing
 * function on a 24-unit grid, which IconFrom runs through Square once per size. Later shapes cover
 * earlier ones throughout, so the order of the drawing calls matters.
 */
#include "app/Pictures.h"

#include <QPainter>
#include <QPainterPath>

namespace velmo::gui {

namespace {

const QColor VELMO_BLUE(0, 84, 159);

// Draws one icon design on a square of iSize pixels (the designs are made on a 24-pixel grid).
QPixmap Square(int iSize, const std::function<void(QPainter&)>& Draw)
{
    QPixmap Pix(iSize, iSize);
    // A new pixmap has undefined content, so it must be filled before anything is painted.
    Pix.fill(Qt::transparent);
    QPainter p(&Pix);
    p.setRenderHint(QPainter::Antialiasing);
    // Maps the 24-unit grid to the pixels: at 48 pixels the factor is 2 and a pen of width 2
    // becomes 4 pixels wide. The divisor must stay a floating-point number, as 16 / 24 in integers
    // would be 0.
    p.scale(iSize / 24.0, iSize / 24.0);
    Draw(p);
    return Pix;
}

// Draw runs six times, each time with a fresh painter, so it must set its own pen and brush and
// keep no state between runs.
QIcon IconFrom(const std::function<void(QPainter&)>& Draw)
{
    QIcon Icon;
    for (const int iSize : {16, 24, 32, 48, 64, 128}) Icon.addPixmap(Square(iSize, Draw));
    return Icon;
}

// Also clears the brush, so shapes drawn next are outlines; a design that wants a filling sets its
// brush after this call.
void Pen(QPainter& p, const QColor& c = VELMO_BLUE, qreal dWidth = 2.0)
{
    p.setPen(QPen(c, dWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
}

void Flag(QPainter& p, bool bGerman)
{
    const QRectF R(2, 5, 20, 14);
    p.setPen(Qt::NoPen);
    if (bGerman) {
        // The field is 14 units high, so each stripe takes about 4.67: they start at 5, 9.67 and
        // 14.33.
        p.fillRect(QRectF(R.left(), R.top(), R.width(), R.height() / 3), Qt::black);
        p.fillRect(QRectF(R.left(), R.top() + R.height() / 3, R.width(), R.height() / 3), QColor(221, 0, 0));
        p.fillRect(QRectF(R.left(), R.top() + 2 * R.height() / 3, R.width(), R.height() / 3), QColor(255, 206, 0));
    } else {
        // White field with a red cross: reads as a flag, not as a direction.
        p.fillRect(R, Qt::white);
        // The centre of the field is (12, 12), so both bars of the cross run from 10.5 to 13.5
        // across their width.
        p.fillRect(QRectF(R.left(), R.center().y() - 1.5, R.width(), 3), QColor(200, 16, 46));
        p.fillRect(QRectF(R.center().x() - 1.5, R.top(), 3, R.height()), QColor(200, 16, 46));
    }
    // The frame comes last so that the fills can't cover it; it also gives the white field a
    // visible edge on a light tool bar.
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(R);
}

}  // namespace

QPixmap DrawNimboPicture(bool bWithWss)
{
    QPixmap Pix(120, 174);
    Pix.fill(Qt::white);
    QPainter p(&Pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(90, 90, 90), 2));
    p.setBrush(QColor(200, 200, 205));
    p.drawRect(54, 96, 12, 74);  // mast
    p.setBrush(QColor(235, 235, 240));
    // Reaches down to y = 100 and so covers the top of the mast, which starts at 96.
    p.drawRoundedRect(30, 60, 60, 40, 8, 8);  // housing
    p.setBrush(VELMO_BLUE);
    p.drawEllipse(QPointF(60, 52), 30, 10);  // reflector plate
    p.setPen(QPen(QColor(60, 60, 60), 3));
    for (const int x : {36, 52, 68, 84}) p.drawLine(x, 42, x, 20);  // ultrasonic arms
    p.setBrush(QColor(60, 60, 60));
    // Spans y = 10 to 22 and hides the upper ends of the arms at y = 20.
    p.drawEllipse(QPointF(60, 16), 28, 6);
    if (bWithWss) {
        p.setPen(QPen(QColor(90, 90, 90), 2));
        p.setBrush(QColor(255, 200, 0));
        p.drawRect(66, 118, 36, 22);  // precipitation / wind option box
        // Ties the box to the mast, ending on the mast's centre line at x = 60.
        p.drawLine(66, 129, 60, 129);
    }
    return Pix;
}

QPixmap DrawVelmoLogo()
{
    QPixmap Pix(220, 60);
    Pix.fill(Qt::white);
    QPainter p(&Pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(VELMO_BLUE);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(30, 30), 24, 24);
    p.setPen(QPen(Qt::white, 5));
    p.drawLine(QPointF(18, 18), QPointF(30, 44));
    p.drawLine(QPointF(30, 44), QPointF(42, 18));
    QFont f(QStringLiteral("Tahoma"));
    // A size in pixels keeps the text in step with the fixed pixmap, whatever the screen's
    // resolution setting.
    f.setPixelSize(30);
    f.setBold(true);
    p.setFont(f);
    p.setPen(VELMO_BLUE);
    p.drawText(QRect(62, 0, 158, 60), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("VELMO"));
    return Pix;
}

QIcon AppIcon()
{
    // The desktop entry's icon (packaging/icons/velmo-device-utility.svg) drawn on its 256 grid: a weather mast with
    // a cup anemometer above a signal trace, on a rounded blue tile.
    QIcon Icon;
    // Has its own loop because Square scales for a 24-unit grid, while this design uses 256 units.
    for (const int iSize : {16, 24, 32, 48, 64, 128, 256}) {
        QPixmap Pix(iSize, iSize);
        Pix.fill(Qt::transparent);
        QPainter p(&Pix);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(iSize / 256.0, iSize / 256.0);
        // Given in grid units from the tile's top to its bottom edge, so the colour change spans
        // the whole tile at each size.
        QLinearGradient Tile(0, 8, 0, 248);
        Tile.setColorAt(0, QColor(0x2f, 0x7f, 0xc1));
        Tile.setColorAt(1, QColor(0x1b, 0x4f, 0x80));
        p.setPen(Qt::NoPen);
        p.setBrush(Tile);
        p.drawRoundedRect(QRectF(8, 8, 240, 240), 44, 44);
        const QColor Light(0xe8, 0xee, 0xf5), Cup(0xff, 0xcc, 0x33);
        p.setBrush(Light);
        p.drawRoundedRect(QRectF(122, 84, 12, 112), 4, 4);
        p.drawRoundedRect(QRectF(92, 190, 72, 12), 6, 6);
        p.setPen(QPen(Light, 8, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(128, 72), QPointF(70, 60));
        p.drawLine(QPointF(128, 72), QPointF(186, 60));
        p.drawLine(QPointF(128, 72), QPointF(128, 34));
        p.setPen(Qt::NoPen);
        p.setBrush(Cup);
        // The centres are the outer ends of the three arms. Qt counts angles in sixteenths of a
        // degree, counter-clockwise from three o'clock, so 0 and 180 * 16 give the upper half of a
        // circle.
        for (const QPointF c : {QPointF(70, 60), QPointF(186, 60), QPointF(128, 34)})
            p.drawPie(QRectF(c.x() - 18, c.y() - 18, 36, 36), 0, 180 * 16);
        p.drawEllipse(QPointF(128, 72), 12, 12);
        p.setPen(QPen(QColor(0x7f, 0xe0, 0xa0), 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(QPolygonF({QPointF(30, 150), QPointF(58, 150), QPointF(70, 118), QPointF(86, 176),
                                  QPointF(100, 134), QPointF(112, 150), QPointF(144, 150), QPointF(156, 126),
                                  QPointF(170, 166), QPointF(182, 150), QPointF(226, 150)}));
        // Ends the painting before the icon takes the pixmap; the painter would otherwise stay
        // active on it until the end of the loop body.
        p.end();
        Icon.addPixmap(Pix);
    }
    return Icon;
}

QIcon ToolIcon(TToolIcon Kind)
{
    switch (Kind) {
        case TToolIcon::enSearch:
            return IconFrom([](QPainter& p) {
                Pen(p, VELMO_BLUE, 2.5);
                p.drawEllipse(QRectF(3, 3, 12, 12));
                // The ring has its centre at (9, 9) and radius 6, so its edge on the diagonal lies
                // at 9 + 6 * 0.707, about 13.24. A handle starting at 13.5 touches it without
                // entering the glass.
                p.drawLine(QPointF(13.5, 13.5), QPointF(21, 21));
            });
        case TToolIcon::enSettings:
            return IconFrom([](QPainter& p) {
                Pen(p);
                for (const int y : {6, 12, 18}) p.drawLine(3, y, 21, y);
                // White filling lets the knobs hide the lines running beneath them.
                p.setBrush(Qt::white);
                p.drawEllipse(QPointF(8, 6), 2.5, 2.5);
                p.drawEllipse(QPointF(16, 12), 2.5, 2.5);
                p.drawEllipse(QPointF(10, 18), 2.5, 2.5);
            });
        case TToolIcon::enTerminal:
            return IconFrom([](QPainter& p) {
                Pen(p);
                p.drawRoundedRect(QRectF(2, 4, 20, 16), 2, 2);
                p.drawPolyline(QPolygonF({QPointF(6, 9), QPointF(9, 12), QPointF(6, 15)}));
                p.drawLine(QPointF(11, 15), QPointF(17, 15));
            });
        case TToolIcon::enLoggerConfig:
            return IconFrom([](QPainter& p) {
                Pen(p);
                p.drawRect(QRectF(3, 5, 18, 14));
                p.drawLine(QPointF(3, 9), QPointF(21, 9));
                for (const int x : {7, 11, 15}) p.drawLine(QPointF(x, 13), QPointF(x, 16));
                // So short that the round pen ends turn it into little more than a dot.
                p.drawLine(QPointF(18, 13), QPointF(18, 13.5));
            });
        case TToolIcon::enReport:
            return IconFrom([](QPainter& p) {
                // A page with a folded corner and lines of text.
                Pen(p);
                p.drawPolygon(QPolygonF({QPointF(5, 2), QPointF(15, 2), QPointF(19, 6), QPointF(19, 22), QPointF(5, 22)}));
                p.drawPolyline(QPolygonF({QPointF(15, 2), QPointF(15, 6), QPointF(19, 6)}));
                for (const int y : {10, 14, 18}) p.drawLine(QPointF(8, y), QPointF(16, y));
            });
        case TToolIcon::enInfo:
            return IconFrom([](QPainter& p) {
                Pen(p);
                p.drawEllipse(QRectF(2, 2, 20, 20));
                p.drawLine(QPointF(12, 11), QPointF(12, 17));
                // The round pen cap makes this point a dot as wide as the pen, 2 units.
                p.drawPoint(QPointF(12, 7.5));
            });
        case TToolIcon::enHelp:
            return IconFrom([](QPainter& p) {
                Pen(p);
                p.drawEllipse(QRectF(2, 2, 20, 20));
                QPainterPath Path;
                Path.moveTo(9, 9.5);
                // The first curve arches from the left over to (15, 9.5), the second leads back to
                // the middle at (12, 14.5), leaving room for the dot below.
                Path.cubicTo(9, 5.5, 15, 5.5, 15, 9.5);
                Path.cubicTo(15, 12, 12, 12, 12, 14.5);
                p.drawPath(Path);
                p.drawPoint(QPointF(12, 17.5));
            });
        case TToolIcon::enGerman:
            return IconFrom([](QPainter& p) { Flag(p, true); });
        case TToolIcon::enEnglish:
            return IconFrom([](QPainter& p) { Flag(p, false); });
        case TToolIcon::enTest:
            return IconFrom([](QPainter& p) {
                Pen(p);
                // Left open at the top; the wider line that follows closes it as a rim.
                p.drawPolyline(QPolygonF({QPointF(9, 3), QPointF(9, 10), QPointF(4, 20), QPointF(20, 20),
                                          QPointF(15, 10), QPointF(15, 3)}));
                p.drawLine(QPointF(7, 3), QPointF(17, 3));
            });
    }
    // Reached only with a value outside the enumeration and gives a null icon. Without a default
    // label, compilers can warn when a new enumerator has no case.
    return {};
}

}  // namespace velmo::gui
