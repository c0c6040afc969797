// Draws the pictures of the main window's button column, res/pictures/143.png (Cardloft set) and
// 163.png (Stemvale set), with their @2x versions for high-density screens. Each is five slices
// of 160 by 22 pixels on silver (the key colour the strip draws as transparent), in the 16
// standard colours, a small icon and a black label in slices 0 to 3, the fifth slice blank.
//   draw_button_strips OUTPUT_FOLDER
#include <QColor>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int SliceWidth = 160;
constexpr int SliceHeight = 22;
constexpr int SliceCount = 5;

// The 16 standard colours; silver (192, 192, 192) is the background and key colour.
const QVector<QRgb> StandardColours = {
    qRgb(0, 0, 0),
    qRgb(128, 0, 0),
    qRgb(0, 128, 0),
    qRgb(128, 128, 0),
    qRgb(0, 0, 128),
    qRgb(128, 0, 128),
    qRgb(0, 128, 128),
    qRgb(192, 192, 192),
    qRgb(128, 128, 128),
    qRgb(255, 0, 0),
    qRgb(0, 255, 0),
    qRgb(255, 255, 0),
    qRgb(0, 0, 255),
    qRgb(255, 0, 255),
    qRgb(0, 255, 255),
    qRgb(255, 255, 255),
};
const QColor Black(0, 0, 0), Maroon(128, 0, 0), Green(0, 128, 0), Olive(128, 128, 0), Navy(0, 0, 128),
    Grey(128, 128, 128), Silver(192, 192, 192), Red(255, 0, 0), Lime(0, 255, 0), Yellow(255, 255, 0),
    Blue(0, 0, 255), White(255, 255, 255);

// Icons are drawn in a 16 by 16 box whose top-left corner is the painter's origin.
void FamilyTree(QPainter &p)
{
    p.setPen(Black);
    p.setBrush(Maroon);
    p.drawRect(7, 9, 2, 6);
    p.drawLine(3, 15, 12, 15);
    p.setBrush(Green);
    p.drawEllipse(2, 1, 12, 10);
    p.setPen(Lime);
    p.drawPoint(5, 4);
    p.drawPoint(9, 3);
    p.drawPoint(11, 6);
    p.drawPoint(6, 7);
}

void ExitDoor(QPainter &p)
{
    p.setPen(Black);
    p.setBrush(Olive);
    p.drawRect(1, 1, 8, 14);
    p.setBrush(Maroon);
    p.drawPolygon(QPolygon({ QPoint(1, 1), QPoint(6, 3), QPoint(6, 15), QPoint(1, 15) }));
    p.setPen(Yellow);
    p.drawPoint(5, 9);
    p.setPen(Black);
    p.setBrush(Red);
    p.drawPolygon(QPolygon({ QPoint(9, 6), QPoint(12, 6), QPoint(12, 3), QPoint(15, 8), QPoint(12, 13),
        QPoint(12, 10), QPoint(9, 10) }));
}

void GreetingCard(QPainter &p)
{
    p.setPen(Black);
    p.setBrush(White);
    p.drawPolygon(QPolygon({ QPoint(1, 3), QPoint(8, 1), QPoint(8, 15), QPoint(1, 13) }));
    p.setBrush(Yellow);
    p.drawPolygon(QPolygon({ QPoint(8, 1), QPoint(15, 3), QPoint(15, 13), QPoint(8, 15) }));
    QPainterPath heart;
    heart.moveTo(11.5, 12);
    heart.cubicTo(7.5, 9, 8.5, 4.5, 11.5, 6.5);
    heart.cubicTo(14.5, 4.5, 15.5, 9, 11.5, 12);
    p.setPen(Maroon);
    p.setBrush(Red);
    p.drawPath(heart);
}

void Seedling(QPainter &p)
{
    p.setPen(Black);
    p.setBrush(Maroon);
    p.drawPolygon(QPolygon({ QPoint(3, 11), QPoint(12, 11), QPoint(11, 15), QPoint(4, 15) }));
    p.setPen(Green);
    p.drawLine(7, 11, 7, 4);
    p.drawLine(8, 11, 8, 4);
    p.setPen(Black);
    p.setBrush(Lime);
    p.drawEllipse(1, 3, 6, 4);
    p.drawEllipse(8, 1, 6, 4);
    p.setBrush(Green);
    p.drawEllipse(9, 6, 5, 3);
}

void HelpMark(QPainter &p)
{
    p.setPen(Navy);
    p.setBrush(Blue);
    p.drawEllipse(0, 0, 15, 15);
    QFont font("DejaVu Sans");
    font.setPixelSize(13);
    font.setBold(true);
    font.setStyleStrategy(QFont::NoAntialias);
    p.setFont(font);
    p.setPen(White);
    p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, "?");
}

struct Button {
    std::function<void(QPainter &)> icon;
    const char *label;
};

QImage DrawStrip(const std::vector<Button> &buttons, int scale)
{
    QImage image(SliceWidth * SliceCount * scale, SliceHeight * scale, QImage::Format_RGB32);
    image.fill(Silver);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    // Text is laid out at the picture's own pixel size: hinted advances drawn under a scale
    // would space the letters unevenly.
    QFont label("DejaVu Sans");
    label.setPixelSize(11 * scale);
    label.setStyleStrategy(QFont::NoAntialias);
    label.setKerning(false);
    label.setHintingPreference(QFont::PreferFullHinting);
    for (std::size_t k = 0; k < buttons.size(); ++k) {
        const int left = static_cast<int>(k) * SliceWidth;
        p.save();
        p.scale(scale, scale);
        p.translate(left + 3, 3);
        buttons[k].icon(p);
        p.restore();
        p.setFont(label);
        p.setPen(Black);
        p.drawText(QRect((left + 24) * scale, 0, (SliceWidth - 26) * scale, SliceHeight * scale),
            Qt::AlignLeft | Qt::AlignVCenter, buttons[k].label);
    }
    p.end();
    // Every pixel is one of the 16 colours already; the conversion only stores them as such.
    return image.convertToFormat(
        QImage::Format_Indexed8, StandardColours, Qt::ThresholdDither | Qt::AvoidDither);
}

bool Save(const QImage &image, const QString &path)
{
    if (image.save(path, "PNG"))
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    // Drawing needs no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_button_strips OUTPUT_FOLDER\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    const Button kinloom { FamilyTree, "Start Kinloom" };
    const Button exitButton { ExitDoor, "Exit Valmor Zizoridev" };
    const Button help { HelpMark, "Help" };
    const std::vector<Button> cardloft { kinloom, exitButton, { GreetingCard, "Start Cardloft" }, help };
    const std::vector<Button> stemvale { kinloom, exitButton, { Seedling, "Start Stemvale" }, help };
    bool ok = true;
    for (int scale : { 1, 2 }) {
        const QString suffix = scale == 1 ? ".png" : "@2x.png";
        ok = Save(DrawStrip(cardloft, scale), out.filePath("143" + suffix)) && ok;
        ok = Save(DrawStrip(stemvale, scale), out.filePath("163" + suffix)) && ok;
    }
    return ok ? 0 : 1;
}
