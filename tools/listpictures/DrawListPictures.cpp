// Draws the reminder list's pictures and the program icon into res/: pictures/137.png (heart,
// anniversaries), 138.png (birthday cake), 160.png (balloons), 161.png (smiley) and 162.png (a
// string tied round a finger, advance notices), each 12 by 12 pixels on white (the key colour
// the list draws as transparent), with NNN@2x.png beside each, the same picture drawn at 24 by 24
// for high-density screens; and icons/128-N.png, the program icon at N by N pixels.
//   draw_list_pictures RES_FOLDER
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QMap>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>
#include <cstdlib>
#include <functional>

// Set once by main before anything is drawn, then read by grid, large and icon when they save. Its
// subfolders must exist by then, because QImage::save doesn't create folders.
static QString outFolder;

// A picture given as 12 rows of 12 characters: "." is white, every other character a colour.
static void grid(const char *name, const char *rows[12], QMap<char, QColor> colours)
{
    QImage img(12, 12, QImage::Format_RGB32);
    for (int y = 0; y < 12; ++y) {
        // The length is checked before the row is indexed, so a mistyped row stops the program
        // with its number instead of being read past its end.
        if (strlen(rows[y]) != 12) {
            fprintf(stderr, "%s row %d len %zu\n", name, y, strlen(rows[y]));
            exit(1);
        }
        for (int x = 0; x < 12; ++x) {
            char c = rows[y][x];
            QColor col = c == '.' ? QColor(255, 255, 255) : colours.value(c, QColor(255, 0, 255));
            // A letter without a colour also ends the program, before the picture is saved.
            if (!colours.contains(c) && c != '.') {
                fprintf(stderr, "%s: colour %c\n", name, c);
                exit(1);
            }
            img.setPixelColor(x, y, col);
        }
    }
    img.save(outFolder + QString("/pictures/%1.png").arg(name));
}

// A picture for high-density screens, drawn at 24 by 24 with smooth edges and then made sharp:
// the list draws exactly white pixels as transparent, so a pixel is either fully the picture's
// (where the drawing covers at least half of it) or white; a half-white edge would show as a
// pale fringe on the selected row's colour.
static void large(const char *name, const std::function<void(QPainter &)> &draw)
{
    // The canvas starts fully transparent, so that after drawing a pixel's alpha tells how much of
    // it the picture covers.
    QImage art(24, 24, QImage::Format_ARGB32);
    art.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixels are read back.
        QPainter p(&art);
        p.setRenderHint(QPainter::Antialiasing);
        draw(p);
    }
    QImage img(24, 24, QImage::Format_RGB32);
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 24; ++x) {
            const QColor c = art.pixelColor(x, y);
            // 128 is half of the alpha range. The colour is taken without its alpha, so an edge
            // pixel of a red shape at alpha 150 becomes full red, and one at alpha 100 becomes
            // white.
            QColor out = c.alpha() >= 128 ? QColor(c.red(), c.green(), c.blue()) : QColor(255, 255, 255);
            if (out == QColor(255, 255, 255) && c.alpha() >= 128)
                out = QColor(254, 254, 254); // drawn white stays visible
            img.setPixelColor(x, y, out);
        }
    }
    img.save(outFolder + QString("/pictures/%1@2x.png").arg(name));
}

static QPen outline(QColor c, qreal width = 1.4)
{
    return QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

static void drawLargePictures()
{
    large("137", [](QPainter &p) {
        QPainterPath heart;
        // The path runs from the notch at the top down the left side to the tip and back up the
        // right. The two sides mirror each other about x = 12, so matching x values add up to 24,
        // as 1.5 and 22.5 do.
        heart.moveTo(12, 7);
        heart.cubicTo(10, 2.5, 1.5, 2.5, 1.5, 9);
        heart.cubicTo(1.5, 14, 7, 17.5, 12, 21.5);
        heart.cubicTo(17, 17.5, 22.5, 14, 22.5, 9);
        heart.cubicTo(22.5, 2.5, 14, 2.5, 12, 7);
        p.setPen(outline(QColor(128, 0, 24), 1.6));
        p.setBrush(QColor(220, 30, 48));
        p.drawPath(heart);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 140, 150));
        p.drawEllipse(QRectF(4.5, 6, 4, 3.5));
    });
    large("138", [](QPainter &p) {
        // candles with their flames
        const QColor candles[3] = { QColor(60, 120, 220), QColor(230, 60, 60), QColor(60, 120, 220) };
        for (int i = 0; i < 3; ++i) {
            // The candles start at x = 5, 11 and 17 and are 2 wide, so their centres lie at 6, 12
            // and 18, even about the middle. Both flame ellipses are centred on x + 1, the
            // candle's own centre.
            const qreal x = 5 + i * 6;
            p.setPen(Qt::NoPen);
            p.setBrush(candles[i]);
            p.drawRect(QRectF(x, 4.5, 2, 5));
            p.setBrush(QColor(255, 140, 0));
            p.drawEllipse(QRectF(x - 0.5, 0.5, 3, 4));
            p.setBrush(QColor(255, 215, 0));
            p.drawEllipse(QRectF(x + 0.25, 1.8, 1.5, 2.2));
        }
        // the layers of the cake
        const QRectF cake(2.5, 9.5, 19, 10);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(214, 160, 90));
        p.drawRect(cake);
        p.setBrush(QColor(255, 240, 210));
        p.drawRect(QRectF(2.5, 14.5, 19, 2));
        QPainterPath icing;
        icing.moveTo(2.5, 9.5);
        icing.lineTo(21.5, 9.5);
        icing.lineTo(21.5, 13);
        // Five scallops of 3.8 make up the cake's width of 19, from right to left. Each starts and
        // ends at y = 13 with its control point at 15.5, so the curve dips to 14.25, just above
        // the cream stripe at 14.5.
        for (qreal x = 21.5; x > 2.5; x -= 3.8)
            icing.quadTo(x - 1.9, 15.5, x - 3.8, 13);
        icing.closeSubpath();
        p.setBrush(QColor(240, 120, 170));
        p.drawPath(icing);
        // The outline comes after the fills, which would otherwise cover the inner half of its
        // stroke.
        p.setPen(outline(QColor(120, 72, 36), 1.3));
        p.setBrush(Qt::NoBrush);
        p.drawRect(cake);
        // the plate
        p.setPen(Qt::NoPen);
        // Drawn last, so the plate lies over the cake's lower edge at y = 19.5.
        p.setBrush(QColor(150, 150, 160));
        p.drawRoundedRect(QRectF(0.5, 19.5, 23, 2.5), 1, 1);
    });
    large("160", [](QPainter &p) {
        p.setPen(outline(QColor(90, 90, 90), 1.1));
        p.setBrush(Qt::NoBrush);
        QPainterPath strings;
        // Each string starts at the lowest point of its balloon, (7, 13.5) and (17, 15.5), and
        // both end at (11, 23). They are drawn first so that the balloons cover their upper ends;
        // moving a balloon means moving its string's start too.
        strings.moveTo(7, 13.5);
        strings.cubicTo(8, 17, 10, 19, 11, 23);
        strings.moveTo(17, 15.5);
        strings.cubicTo(15, 18, 12.5, 20, 11, 23);
        p.drawPath(strings);
        p.setPen(outline(QColor(60, 30, 70), 1.3));
        p.setBrush(QColor(230, 50, 60));
        p.drawEllipse(QRectF(1.5, 1.5, 11, 12));
        p.setBrush(QColor(50, 120, 230));
        p.drawEllipse(QRectF(11.5, 3.5, 11, 12));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 170, 170));
        p.drawEllipse(QRectF(4, 4, 3, 3.5));
        p.setBrush(QColor(150, 190, 255));
        p.drawEllipse(QRectF(14, 6, 3, 3.5));
    });
    large("161", [](QPainter &p) {
        p.setPen(outline(QColor(150, 100, 0), 1.5));
        p.setBrush(QColor(255, 214, 40));
        p.drawEllipse(QRectF(1, 1, 22, 22));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(60, 40, 0));
        p.drawEllipse(QRectF(7, 6.5, 2.6, 4.5));
        p.drawEllipse(QRectF(14.4, 6.5, 2.6, 4.5));
        p.setPen(outline(QColor(60, 40, 0), 1.8));
        p.setBrush(Qt::NoBrush);
        // drawArc counts in sixteenths of a degree, anticlockwise from three o'clock. Starting at
        // 200 degrees and running for 140 ends at 340, which is the lower part of the ellipse, a
        // smile.
        p.drawArc(QRectF(5.5, 6.5, 13, 11), 200 * 16, 140 * 16);
    });
    large("162", [](QPainter &p) {
        const QColor skin(246, 196, 150);
        const QPen line = outline(QColor(140, 80, 50), 1.3);
        // the fist below the raised finger
        p.setPen(line);
        // This pen and brush stay in force up to the finger. The finger comes after the fist and
        // its knuckle lines, so that it covers them where they overlap.
        p.setBrush(skin);
        p.drawRoundedRect(QRectF(1.5, 12.5, 19, 10), 4, 4);
        p.drawLine(QPointF(6.5, 14.5), QPointF(6.5, 17));
        p.drawLine(QPointF(11.5, 14.5), QPointF(11.5, 17));
        p.drawLine(QPointF(16, 14.5), QPointF(16, 17));
        // the finger, with its nail
        p.drawRoundedRect(QRectF(7, 0.8, 8, 15), 3.8, 3.8);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 230, 220));
        p.drawRoundedRect(QRectF(9, 2.2, 4, 3.5), 1.5, 1.5);
        // the string round it, tied in a bow
        p.setBrush(QColor(210, 20, 40));
        // As wide as the finger, from x = 7 to 15, so the string seems to go round it.
        p.drawRect(QRectF(7, 7, 8, 2.6));
        p.setPen(outline(QColor(210, 20, 40), 1.6));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(15.5, 3.2, 5.5, 4.6));
        p.drawLine(QPointF(15.8, 9), QPointF(21, 12.5));
        p.drawLine(QPointF(15.8, 9), QPointF(18.5, 14));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(210, 20, 40));
        // The knot is drawn last and hides where the loop and the two loose ends meet.
        p.drawEllipse(QPointF(15.6, 8.3), 1.7, 1.7);
    });
}

// A calendar page with a heart, drawn at 256 by 256 and scaled to `size`.
static void icon(int size)
{
    QImage img(size, size, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The scale applies to pen widths as well as shapes: the 8 wide page outline is half a pixel
    // at size 16.
    p.scale(size / 256.0, size / 256.0);
    // page
    QRectF page(20, 30, 216, 206);
    p.setPen(QPen(QColor(110, 70, 40), 8));
    p.setBrush(QColor(244, 232, 210));
    p.drawRoundedRect(page, 28, 28);
    // header band
    QPainterPath band;
    // The band should be round at the top and straight at the bottom. A plain rectangle squares
    // off its lower corners, and the intersection with the page keeps it within the page's own
    // rounded corners.
    band.addRoundedRect(QRectF(20, 30, 216, 70), 28, 28);
    QPainterPath cut;
    cut.addRect(QRectF(20, 72, 216, 30));
    band = band.united(cut);
    QPainterPath pageClip;
    pageClip.addRoundedRect(page, 28, 28);
    band = band.intersected(pageClip);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(176, 36, 44));
    p.drawPath(band);
    // The band has painted over the inner half of the page's outline, so the outline is stroked
    // again without a fill. The line at y = 100 covers 96 to 104 and so hides the band's lower
    // edge at 102.
    p.setPen(QPen(QColor(110, 70, 40), 8));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(page, 28, 28);
    p.drawLine(QPointF(20, 100), QPointF(236, 100));
    // rings
    p.setPen(QPen(QColor(90, 90, 96), 14, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(78, 14), QPointF(78, 56));
    p.drawLine(QPointF(178, 14), QPointF(178, 56));
    // heart
    QPainterPath heart;
    // The heart is laid out from its centre line and a top offset, each left point mirrored on the
    // right, so changing these two values moves the whole shape along with its highlight.
    const double cx = 128, top = 132;
    heart.moveTo(cx, top + 18);
    heart.cubicTo(cx - 10, top - 10, cx - 70, top - 6, cx - 62, top + 34);
    heart.cubicTo(cx - 56, top + 62, cx - 20, top + 78, cx, top + 92);
    heart.cubicTo(cx + 20, top + 78, cx + 56, top + 62, cx + 62, top + 34);
    heart.cubicTo(cx + 70, top - 6, cx + 10, top - 10, cx, top + 18);
    p.setPen(QPen(QColor(120, 10, 24), 6));
    p.setBrush(QColor(214, 40, 56));
    p.drawPath(heart);
    // Below 32 pixels the highlight is left out; at size 24 it would be under 2 pixels wide.
    if (size >= 32) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 170, 170));
        p.drawEllipse(QPointF(cx - 34, top + 26), 10, 13);
    }
    // The painter is ended by hand because it would otherwise still be active on the image while
    // it is saved.
    p.end();
    img.save(outFolder + QString("/icons/128-%1.png").arg(size));
}

int main(int argc, char **argv)
{
    // No screen is needed to draw into images.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt picks its platform plugin while this object is constructed, so the variable must be set
    // before it.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        fprintf(stderr, "usage: draw_list_pictures RES_FOLDER\n");
        return 2;
    }
    outFolder = QString::fromLocal8Bit(argv[1]);
    // mkpath creates missing parents too and accepts a folder that is already there, so the tool
    // can be run again over its own output.
    QDir().mkpath(outFolder + "/pictures");
    QDir().mkpath(outFolder + "/icons");
    const char *heart[12] = {
        "............",
        ".OOO....OOO.",
        "OrrrO..OrrrO",
        "OhhrrOOrrrrO",
        "OhrrrrrrrrrO",
        "OrrrrrrrrrrO",
        ".OrrrrrrrrO.",
        "..OrrrrrrO..",
        "...OrrrrO...",
        "....OrrO....",
        ".....OO.....",
        "............",
    };
    grid("137", heart,
        { { 'O', QColor(128, 0, 24) }, { 'r', QColor(220, 30, 48) }, { 'h', QColor(255, 140, 150) } });
    const char *cake[12] = {
        "..f..f..f...",
        "..y..y..y...",
        "..c..b..c...",
        "..c..b..c...",
        ".OOOOOOOOOO.",
        ".OppppppppO.",
        ".OpePpePpeO.",
        ".OttttttttO.",
        ".OeeeeeeeeO.",
        ".OttttttttO.",
        "GGGGGGGGGGGG",
        "............",
    };
    // "p" and "P" map to the same pink, so they look alike in the picture.
    grid("138", cake,
        { { 'O', QColor(120, 72, 36) }, { 'p', QColor(240, 120, 170) }, { 'P', QColor(240, 120, 170) },
            { 'e', QColor(255, 240, 210) }, { 't', QColor(214, 160, 90) }, { 'f', QColor(255, 140, 0) },
            { 'y', QColor(255, 215, 0) }, { 'c', QColor(60, 120, 220) }, { 'b', QColor(230, 60, 60) },
            { 'G', QColor(150, 150, 160) } });
    const char *balloons[12] = {
        "..OOO.......",
        ".OrhrO.OOO..",
        ".OhrrOObhbO.",
        ".OrrrOObbbbO",
        ".OrrrOObbbbO",
        "..OrO..ObbO.",
        "...O....OO..",
        "...k....k...",
        "....k..k....",
        "....k.k.....",
        ".....kk.....",
        ".....k......",
    };
    // Both balloons share the outline letter "O", so where they touch their rims run together; the
    // strings "k" join near the bottom.
    grid("160", balloons,
        { { 'O', QColor(60, 30, 70) }, { 'r', QColor(230, 50, 60) }, { 'h', QColor(255, 170, 170) },
            { 'b', QColor(50, 120, 230) }, { 'k', QColor(90, 90, 90) } });
    const char *smiley[12] = {
        "....OOOO....",
        "..OOyyyyOO..",
        ".OyyyyyyyyO.",
        ".OyyKyyKyyO.",
        "OyyyKyyKyyyO",
        "OyyyyyyyyyyO",
        "OyKyyyyyyKyO",
        "OyyKyyyyKyyO",
        ".OyyKKKKyyO.",
        ".OyyyyyyyyO.",
        "..OOyyyyOO..",
        "....OOOO....",
    };
    grid("161", smiley,
        { { 'O', QColor(150, 100, 0) }, { 'y', QColor(255, 214, 40) }, { 'K', QColor(60, 40, 0) } });
    const char *finger[12] = {
        "....OOO.....",
        "...OsnsO....",
        "...OsssO....",
        "...RRRRR.RR.",
        "...OsssRRRRR",
        "...OsssO.RR.",
        ".OOOsssOOO..",
        "OsssssssssO.",
        "OsOssOssOsO.",
        "OssssssssO..",
        ".OsssssssO..",
        "..OOOOOOO...",
    };
    grid("162", finger,
        { { 'O', QColor(140, 80, 50) }, { 's', QColor(246, 196, 150) }, { 'n', QColor(255, 230, 220) },
            { 'R', QColor(210, 20, 40) } });
    // The @2x names differ from the ones grid writes, so neither set overwrites the other.
    drawLargePictures();
    // Each size is drawn afresh from the shapes, not shrunk from a larger image, so the edges are
    // smoothed for that size.
    for (int s : { 16, 24, 32, 48, 64, 128, 256 })
        icon(s);
    return 0;
}
