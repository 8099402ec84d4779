/*
 * Draws every presenter console picture with QPainter. storeFileName and storePicture decode the
 * same picture-store index in the same way, so consoleFiles can pair each name with its picture.
 * Indexes 0..11 are the left-arrow, right-arrow and cross buttons in four states each; 13..24 are
 * the link buttons for three kinds in four states; 25..30 are the two layout buttons in three
 * states. pic::kLinkDisabled picks the disabled link button. All buttons share button()'s face and
 * differ only in the symbol callback. Backgrounds place their frames by ConsoleGeometry and
 * layoutGeometry.
 */
#include "presenting/consoleart.h"

#include "presenting/consolemodel.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace tv::presenting::art {

namespace {

enum State { Disabled, Down, Up, Over, Open };

// The order follows State 0..3, so index % 4 picks both a state and its letter: x Disabled, d
// Down, u Up, o Over.
const char* const kStateLetter[] = {"x", "d", "u", "o"};

QColor face(State s) {
    switch (s) {
    case Disabled: return QColor(70, 74, 82);
    case Down: return QColor(28, 88, 150);
    case Up: return QColor(48, 110, 178);
    case Over: return QColor(78, 146, 214);
    case Open: return QColor(170, 96, 30);
    }
    // Reached only for a value outside the enum.
    return QColor(48, 110, 178);
}

// A rounded button face with a symbol drawn by `symbol` in a 81 x 65 picture.
template <class F>
QImage button(State s, F symbol) {
    QImage img(ConsoleGeometry::kButtonW, ConsoleGeometry::kButtonH, QImage::Format_ARGB32);
    img.fill(QColor(24, 26, 32));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The 3-pixel inset leaves a dark margin: in an 81 x 65 picture the face is 75 x 59.
    const QRectF r(3, 3, img.width() - 6, img.height() - 6);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    // Down keeps the top colour unchanged (lighter(100)) and darkens the bottom more. Together
    // with the 1-pixel shift below, this gives the pressed look.
    g.setColorAt(0, face(s).lighter(s == Down ? 100 : 130));
    g.setColorAt(1, face(s).darker(s == Down ? 130 : 110));
    p.setBrush(g);
    p.setPen(QPen(s == Over ? QColor(230, 240, 255) : QColor(10, 12, 16), 2));
    p.drawRoundedRect(r.translated(s == Down ? 1 : 0, s == Down ? 1 : 0), 9, 9);
    p.setPen(QPen(s == Disabled ? QColor(130, 134, 140) : Qt::white, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(s == Disabled ? QColor(130, 134, 140) : Qt::white);
    // The symbol moves with the face when pressed, so both stay aligned.
    symbol(p, r.center() + QPointF(s == Down ? 1 : 0, s == Down ? 1 : 0));
    return img;
}

// The tip sits 14 px toward the pointing side, the base is 6 px behind the centre, and the shaft
// runs on to 18 px behind.
void arrow(QPainter& p, QPointF c, bool right) {
    const double d = right ? 1 : -1;
    QPainterPath path;
    path.moveTo(c + QPointF(14 * d, 0));
    path.lineTo(c + QPointF(-6 * d, -14));
    path.lineTo(c + QPointF(-6 * d, 14));
    path.closeSubpath();
    p.drawPath(path);
    p.drawLine(c + QPointF(-6 * d, 0), c + QPointF(-18 * d, 0));
}

void cross(QPainter& p, QPointF c) {
    p.drawLine(c + QPointF(-12, -12), c + QPointF(12, 12));
    p.drawLine(c + QPointF(-12, 12), c + QPointF(12, -12));
}

void letter(QPainter& p, QPointF c, const QString& text) {
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(28);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRectF(c.x() - 30, c.y() - 20, 60, 40), Qt::AlignCenter, text);
}

void layoutSymbol(QPainter& p, QPointF c, bool notesLarge) {
    p.setBrush(Qt::NoBrush);
    QPen pen = p.pen();
    pen.setWidth(2);
    p.setPen(pen);
    const QRectF page(c.x() - 18, c.y() - 15, 36, 30);
    p.drawRect(page);
    if (notesLarge) {
        for (int i = 0; i < 4; ++i) p.drawLine(QPointF(page.left() + 5, page.top() + 6 + 6 * i), QPointF(page.right() - 5, page.top() + 6 + 6 * i));
    } else {
        // A solid bar for the slide with a single notes line beneath it stands for small notes.
        p.fillRect(QRectF(page.left() + 4, page.top() + 4, page.width() - 8, 12), pen.color());
        p.drawLine(QPointF(page.left() + 5, page.top() + 22), QPointF(page.right() - 5, page.top() + 22));
    }
}

}  // namespace

QString storeFileName(int index) {
    if (index >= 0 && index < 12)
        return QStringLiteral("s%1%2.kvg").arg(index / 4 + 2, 2, 10, QLatin1Char('0')).arg(QLatin1String(kStateLetter[index % 4]));
    if (index == pic::kLinkDisabled) return QStringLiteral("link_disable.kvg");
    static const char* const links[] = {"word", "web", "excell"};
    static const char* const linkStates[] = {"u", "o", "d", "x"};
    if (index >= 13 && index <= 24)
        return QStringLiteral("link_%1_%2.kvg").arg(QLatin1String(links[(index - 13) / 4])).arg(QLatin1String(linkStates[(index - 13) % 4]));
    static const char* const modeStates[] = {"d", "o", "u"};
    if (index >= 25 && index <= 30)
        return QStringLiteral("scrnmode0%1_%2.kvg").arg(index < 28 ? 1 : 2).arg(QLatin1String(modeStates[(index - 25) % 3]));
    // Indexes outside every range give an empty name, just as storePicture gives a null image.
    return QString();
}

QImage storePicture(int index) {
    if (index >= 0 && index < 12) {
        const State s = State(index % 4);
        switch (index / 4) {
        case 0: return button(s, [](QPainter& p, QPointF c) { arrow(p, c, false); });
        case 1: return button(s, [](QPainter& p, QPointF c) { arrow(p, c, true); });
        default: return button(s, [](QPainter& p, QPointF c) { cross(p, c); });
        }
    }
    if (index == pic::kLinkDisabled) return button(Disabled, [](QPainter& p, QPointF c) { letter(p, c, QStringLiteral("-")); });
    if (index >= 13 && index <= 24) {
        // The order must follow linkStates ("u", "o", "d", "x"). The fourth position is drawn with
        // the Open face.
        static const State states[] = {Up, Over, Down, Open};
        static const char* const marks[] = {"W", "www", "X"};
        const QString mark = QString::fromLatin1(marks[(index - 13) / 4]);
        return button(states[(index - 13) % 4], [mark](QPainter& p, QPointF c) { letter(p, c, mark); });
    }
    if (index >= 25 && index <= 30) {
        static const State states[] = {Down, Over, Up};
        const bool large = index < 28;
        return button(states[(index - 25) % 3], [large](QPainter& p, QPointF c) { layoutSymbol(p, c, large); });
    }
    return QImage();
}

QString backgroundFileName(int layout) { return QStringLiteral("bg_0%1.kvg").arg(layout); }

QImage background(int layout) {
    using G = ConsoleGeometry;
    QImage img(G::kWidth, G::kHeight, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, 0, G::kHeight);
    g.setColorAt(0, QColor(36, 40, 50));
    g.setColorAt(1, QColor(14, 16, 22));
    p.fillRect(img.rect(), g);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(12);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(170, 180, 200));
    // Only layout 1 counts as notes-large and drops the current-slide frame. Any other value is
    // drawn as the small layout.
    const bool large = layout == 1;
    if (!large) {
        p.drawText(QPoint(G::kCurrentX, G::kCurrentY - 8), QStringLiteral("Current slide"));
        p.fillRect(QRect(G::kCurrentX - 2, G::kCurrentY - 2, G::kCurrentW + 4, G::kCurrentH + 4), QColor(60, 66, 80));
    }
    const LayoutGeometry l = layoutGeometry(large);
    if (large) {
        p.drawText(QPoint(G::kNotesX, l.notesTop - 8), QStringLiteral("Notes"));
    } else {
        // Beneath the current slide there is no room for a line of text: the caption runs up the
        // notes box's left edge.
        p.save();
        // The origin moves down by the caption's width before the -90° turn, so the text reads
        // upward and ends 2 px below the notes top.
        p.translate(G::kNotesX - 4, l.notesTop + 2 + p.fontMetrics().horizontalAdvance(QStringLiteral("Notes")));
        p.rotate(-90);
        p.drawText(QPoint(0, 0), QStringLiteral("Notes"));
        p.restore();
    }
    // Each frame is drawn 2 px larger than its content area on every side.
    p.fillRect(QRect(G::kNotesX - 2, l.notesTop - 2, G::kNotesW + 4, l.notesHeight + 4), QColor(60, 66, 80));
    p.drawText(QPoint(G::kNextX, G::kNextY - 8), QStringLiteral("Next slide"));
    p.fillRect(QRect(G::kNextX - 2, G::kNextY - 2, G::kNextW + 4, G::kNextH + 4), QColor(60, 66, 80));
    p.drawText(QPoint(G::kCounterX, G::kCounterY - 8), QStringLiteral("Slide"));
    return img;
}

QImage endPicture(QSize size) {
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::black);
    QPainter p(&img);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(18);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(200, 200, 200));
    p.drawText(img.rect(), Qt::AlignCenter, QStringLiteral("End of slide show"));
    return img;
}

std::vector<ConsoleFile> consoleFiles() {
    std::vector<ConsoleFile> files;
    // Name and picture come from the same index, so each file holds its own picture. The two
    // backgrounds follow.
    for (int i = 0; i < pic::kCount; ++i) files.push_back({storeFileName(i), storePicture(i)});
    for (int layout : {1, 2}) files.push_back({backgroundFileName(layout), background(layout)});
    return files;
}

}  // namespace tv::presenting::art
