// Draws the about box's picture: a family tree in sepia ink on parchment, with portrait medallions
// on its branches. The same drawing at one and at two device pixels per pixel, so that the picture
// stays sharp on high-density screens.
//
//   draw_about_picture OUTPUT_FOLDER   writes 165.png and 165@2x.png (res/pictures)
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <random>
#include <vector>

namespace {

// Size in logical units, one per pixel at scale 1. Every drawing function works in these units.
constexpr int PictureWidth = 423;
constexpr int PictureHeight = 227;

const QColor Ink(92, 62, 34);
// The ink's colour at low opacity, so that the parchment shows through.
const QColor FaintInk(92, 62, 34, 70);

// An upright oval: radius is half its height, and DrawMedallion makes half its width 0.85 of that.
struct Medallion {
    QPointF centre;
    double radius;
};

// Takes its random numbers from the generator the tree uses next, so changing how many are drawn
// here also changes the shape of the tree.
void DrawParchment(QPainter &p, std::mt19937 &random)
{
    // The radius is about 262 and the corners lie about 240 from the centre, so they come close to
    // the darkest colour without reaching it.
    QRadialGradient glow(PictureWidth / 2.0, PictureHeight / 2.0, PictureWidth * 0.62);
    glow.setColorAt(0.0, QColor(249, 239, 214));
    glow.setColorAt(0.6, QColor(238, 222, 187));
    glow.setColorAt(1.0, QColor(211, 184, 139));
    p.fillRect(QRectF(0, 0, PictureWidth, PictureHeight), glow);

    // Fibres and spots of old paper.
    std::uniform_real_distribution<double> x(0, PictureWidth), y(0, PictureHeight), unit(0, 1);
    for (int i = 0; i < 900; ++i) {
        const QPointF at(x(random), y(random));
        const int shade = static_cast<int>(unit(random) * 40);
        p.setPen(QPen(QColor(150 + shade, 120 + shade, 80 + shade, 28), 0.6));
        // Half a turn covers every slope a short line can have.
        const double angle = unit(random) * std::numbers::pi;
        const double length = 1.0 + unit(random) * 5.0;
        p.drawLine(at, at + QPointF(std::cos(angle) * length, std::sin(angle) * length));
    }
    // Without this the spots would be outlined with the pen of the last fibre.
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 14; ++i) {
        const double r = 3.0 + unit(random) * 9.0;
        p.setBrush(QColor(190, 150, 100, 18));
        p.drawEllipse(QPointF(x(random), y(random)), r, r * 0.8);
    }
}

// A tapered branch from `from` of `length` at `angle` (radians, 0 = upwards), with `depth` further
// splits. Tips of the last split but one carry medallions; every tip carries leaves.
void DrawBranch(QPainter &p, std::mt19937 &random, QPointF from, double angle, double length, double width,
    int depth, std::vector<Medallion> &medallions, std::vector<QPointF> &leafTips)
{
    std::uniform_real_distribution<double> unit(0, 1);
    // The y axis points down, hence the minus: angle 0 gives (0, -1), straight up, and a positive
    // angle leans to the right.
    const QPointF direction(std::sin(angle), -std::cos(angle));
    const QPointF normal(direction.y(), -direction.x());
    // At most 0.175 of the length to either side, which is 8.75 for the trunk's 50.
    const double bend = (unit(random) - 0.5) * length * 0.35;
    const QPointF to = from + direction * length;
    const QPointF control = (from + to) / 2 + normal * bend;
    // Also the starting width of the children, so that they continue the limb evenly: 16, 9.92,
    // 6.15 and so on.
    const double tipWidth = width * 0.62;

    QPainterPath limb;
    // The outline runs up one side, across the tip and back down the other. At the control point
    // the half width is the mean of both ends: for the trunk (16 + 9.92) / 4 = 6.48, between 8 and
    // 4.96.
    limb.moveTo(from + normal * (width / 2));
    limb.quadTo(control + normal * ((width + tipWidth) / 4), to + normal * (tipWidth / 2));
    limb.lineTo(to - normal * (tipWidth / 2));
    limb.quadTo(control - normal * ((width + tipWidth) / 4), from - normal * (width / 2));
    limb.closeSubpath();
    p.setPen(QPen(Ink, 0.5));
    p.setBrush(QColor(121, 86, 52));
    p.drawPath(limb);
    // A knot at the fork hides the seam between a limb and its children.
    p.setPen(Qt::NoPen);
    p.drawEllipse(to, tipWidth / 2, tipWidth / 2);

    if (depth == 0) {
        // Only collected here, because the leaves are painted over the finished tree.
        leafTips.push_back(to);
        return;
    }
    // A random number is drawn only if the first two conditions hold, so changing the limit of 11
    // can alter the branches that follow. The centre lies 9 beyond the tip, which leaves an oval
    // of radius 8 just clear of it.
    if (depth == 1 && medallions.size() < 11 && unit(random) < 0.6)
        medallions.push_back({ to + direction * 9.0, 8.0 });
    // The first three forks always split in two and the later ones in two or three. Starting from
    // depth 5 this gives 8 limbs at depth 2 and between 32 and 72 leaf tips.
    const int children = depth >= 3 ? 2 : 2 + (unit(random) < 0.35 ? 1 : 0);
    const double spread = 0.5 + unit(random) * 0.2;
    for (int i = 0; i < children; ++i) {
        // Spreads the children evenly from -1 to 1: two get -1 and 1, three get -1, 0 and 1.
        const double share = children == 1 ? 0.0 : (static_cast<double>(i) / (children - 1) - 0.5) * 2.0;
        const double childAngle = angle + share * spread + (unit(random) - 0.5) * 0.2;
        // A child's whole subtree is drawn before its next sibling, so the random numbers are used
        // depth first. Each child has 0.68 to 0.80 of this length.
        DrawBranch(p, random, to, childAngle, length * (0.68 + unit(random) * 0.12), tipWidth, depth - 1,
            medallions, leafTips);
    }
}

void DrawLeaves(QPainter &p, std::mt19937 &random, const std::vector<QPointF> &tips)
{
    std::uniform_real_distribution<double> unit(0, 1);
    p.setPen(QPen(QColor(70, 80, 40, 120), 0.4));
    for (const QPointF &tip : tips) {
        for (int i = 0; i < 14; ++i) {
            const QPointF at = tip + QPointF((unit(random) - 0.5) * 26, (unit(random) - 0.5) * 20);
            const int tint = static_cast<int>(unit(random) * 35);
            p.setBrush(QColor(112 + tint, 132 + tint, 72 + tint / 2, 150));
            // Saved for each leaf, since the shift and turn would otherwise add up from one leaf
            // to the next.
            p.save();
            p.translate(at);
            p.rotate(unit(random) * 180);
            p.drawEllipse(QPointF(0, 0), 3.6, 1.7);
            p.restore();
        }
    }
}

void DrawRoots(QPainter &p, QPointF base)
{
    p.setPen(QPen(Ink, 1.4, Qt::SolidLine, Qt::RoundCap));
    // The roots are open curves, and a brush would fill the area between their ends.
    p.setBrush(Qt::NoBrush);
    // Seven roots fan out from -72 to 72. Their upper ends lie within 6 of the middle, where the
    // trunk, 8 wide to each side and drawn later, covers them.
    for (int i = -3; i <= 3; ++i) {
        QPainterPath root;
        root.moveTo(base + QPointF(i * 2.0, -4));
        root.cubicTo(base + QPointF(i * 6.0, 2), base + QPointF(i * 14.0, 4), base + QPointF(i * 24.0, 9));
        p.drawPath(root);
    }
    // The ground the tree stands on.
    p.setPen(QPen(FaintInk, 1.0));
    p.drawLine(QPointF(base.x() - 120, base.y() + 10), QPointF(base.x() + 120, base.y() + 10));
}

// A small portrait in an oval frame: a head and shoulders in silhouette.
void DrawMedallion(QPainter &p, const Medallion &m)
{
    p.setPen(QPen(QColor(150, 112, 50), 1.6));
    p.setBrush(QColor(246, 233, 203));
    p.drawEllipse(m.centre, m.radius * 0.85, m.radius);
    p.setPen(QPen(Ink, 0.6));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(m.centre, m.radius * 0.85 - 1.6, m.radius - 1.6);

    // The clip set below must not outlast this medallion, or the next one would be cut off by it.
    p.save();
    QPainterPath frame;
    frame.addEllipse(m.centre, m.radius * 0.85 - 1.8, m.radius - 1.8);
    p.setClipPath(frame);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(120, 88, 58));
    p.drawEllipse(m.centre + QPointF(0, -m.radius * 0.25), m.radius * 0.3, m.radius * 0.34);
    // For radius 8 the shoulders reach 10 below the centre and the clip only 6.2, so the frame
    // cuts them off as in a portrait.
    p.drawEllipse(m.centre + QPointF(0, m.radius * 0.75), m.radius * 0.62, m.radius * 0.5);
    p.restore();
}

void DrawBorder(QPainter &p)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(140, 104, 60, 150), 1.2));
    // The half units centre the line on a row of pixels at scale 1. Taking 11 from the size leaves
    // the same margin of 5.5 on the far sides.
    p.drawRect(QRectF(5.5, 5.5, PictureWidth - 11, PictureHeight - 11));
    p.setPen(QPen(QColor(140, 104, 60, 90), 0.6));
    p.drawRect(QRectF(8.5, 8.5, PictureWidth - 17, PictureHeight - 17));
    // Small flourishes at the corners.
    const QPointF corners[] = { { 8.5, 8.5 }, { PictureWidth - 8.5, 8.5 }, { 8.5, PictureHeight - 8.5 },
        { PictureWidth - 8.5, PictureHeight - 8.5 } };
    p.setBrush(QColor(140, 104, 60, 150));
    p.setPen(Qt::NoPen);
    for (const QPointF &c : corners)
        p.drawEllipse(c, 2.2, 2.2);
}

QImage Draw(int scale)
{
    // The pixels start out undefined; DrawParchment fills the whole area first, before anything
    // translucent is laid over it.
    QImage image(PictureWidth * scale, PictureHeight * scale, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);

    // A new generator with a fixed seed for each call, so that both scales show the same tree.
    // Nothing random may depend on scale.
    std::mt19937 random(20531);
    DrawParchment(p, random);

    std::vector<Medallion> medallions;
    std::vector<QPointF> leafTips;
    const QPointF base(PictureWidth / 2.0, PictureHeight - 22.0);
    DrawRoots(p, base);
    DrawBranch(p, random, base, 0.0, 50.0, 16.0, 5, medallions, leafTips);
    DrawLeaves(p, random, leafTips);
    for (const Medallion &m : medallions)
        DrawMedallion(p, m);
    DrawBorder(p);
    p.end();
    // Set only after painting: a painter on an image with ratio 2 scales by itself, and the
    // scaling above would then count twice.
    image.setDevicePixelRatio(scale);
    return image;
}

} // namespace

int main(int argc, char **argv)
{
    // Drawing needs no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Picks its platform plugin while being constructed, so the variable has to be set before. It
    // also removes Qt's own options from argc and argv, which is why the count is checked
    // afterwards.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_about_picture OUTPUT_FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    // Stops at the first failure; if only the second picture fails, the first one stays in the
    // folder.
    const bool written = Draw(1).save(folder + "/165.png") && Draw(2).save(folder + "/165@2x.png");
    if (!written) {
        std::fprintf(stderr, "draw_about_picture: cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
