// Draws the reminder list's pictures and the program icon into res/: pictures/137.png (heart,
// anniversaries), 138.png (birthday cake), 160.png (balloons), 161.png (smiley) and 162.png (a
// string tied round a finger, advance notices), each 12 by 12 pixels on white (the key colour
// the list draws as transparent); and icons/128-N.png, the program icon at N by N pixels.
//   draw_list_pictures RES_FOLDER
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QMap>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>
#include <cstdlib>

static QString outFolder;

// A picture given as 12 rows of 12 characters: "." is white, every other character a colour.
static void grid(const char *name, const char *rows[12], QMap<char, QColor> colours)
{
    QImage img(12, 12, QImage::Format_RGB32);
    for (int y = 0; y < 12; ++y) {
        if (strlen(rows[y]) != 12) {
            fprintf(stderr, "%s row %d len %zu\n", name, y, strlen(rows[y]));
            exit(1);
        }
        for (int x = 0; x < 12; ++x) {
            char c = rows[y][x];
            QColor col = c == '.' ? QColor(255, 255, 255) : colours.value(c, QColor(255, 0, 255));
            if (!colours.contains(c) && c != '.') {
                fprintf(stderr, "%s: colour %c\n", name, c);
                exit(1);
            }
            img.setPixelColor(x, y, col);
        }
    }
    img.save(outFolder + QString("/pictures/%1.png").arg(name));
}

// A calendar page with a heart, drawn at 256 by 256 and scaled to `size`.
static void icon(int size)
{
    QImage img(size, size, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 256.0, size / 256.0);
    // page
    QRectF page(20, 30, 216, 206);
    p.setPen(QPen(QColor(110, 70, 40), 8));
    p.setBrush(QColor(244, 232, 210));
    p.drawRoundedRect(page, 28, 28);
    // header band
    QPainterPath band;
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
    const double cx = 128, top = 132;
    heart.moveTo(cx, top + 18);
    heart.cubicTo(cx - 10, top - 10, cx - 70, top - 6, cx - 62, top + 34);
    heart.cubicTo(cx - 56, top + 62, cx - 20, top + 78, cx, top + 92);
    heart.cubicTo(cx + 20, top + 78, cx + 56, top + 62, cx + 62, top + 34);
    heart.cubicTo(cx + 70, top - 6, cx + 10, top - 10, cx, top + 18);
    p.setPen(QPen(QColor(120, 10, 24), 6));
    p.setBrush(QColor(214, 40, 56));
    p.drawPath(heart);
    if (size >= 32) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 170, 170));
        p.drawEllipse(QPointF(cx - 34, top + 26), 10, 13);
    }
    p.end();
    img.save(outFolder + QString("/icons/128-%1.png").arg(size));
}

int main(int argc, char **argv)
{
    // No screen is needed to draw into images.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        fprintf(stderr, "usage: draw_list_pictures RES_FOLDER\n");
        return 2;
    }
    outFolder = QString::fromLocal8Bit(argv[1]);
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
    for (int s : { 16, 24, 32, 48, 64, 128, 256 })
        icon(s);
    return 0;
}
