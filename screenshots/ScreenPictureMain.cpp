// screen_picture: pictures of the real screen, for the black-box tests and the README.
//   screen_picture grab X Y W H FILE   saves that part of the X screen (device pixels) as a PNG
//   screen_picture same REFERENCE SHOT  compares a window's picture with the reference picture of the
//                                       same window at another scale
// "same" brings both to one small size, smoothly, so that the crisper lines and text of a larger
// scale count for nothing, and then looks at the mean difference over the whole picture and over
// strips along each edge, forgiving a pixel or two of shift: a window whose contents were drawn at
// the wrong size and cut off differs most at its right and bottom edges. It prints the figures and exits 0 when they are within the
// tolerance, 1 when not, 2 on bad arguments or files.

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Mean difference of the channels, 0..255, allowed over the whole picture and over an edge strip.
constexpr double kWholeTolerance = 10;
constexpr double kEdgeTolerance = 16;
constexpr QSize kCompared(500, 350);

// Mean difference of the channels over `area`, with the shot moved by up to kShift pixels each way
// and the best of those kept: lines that fall a pixel apart at another scale count for little,
// while a part that is missing or drawn elsewhere still does.
constexpr int kShift = 2;

double MeanDifference(const QImage &a, const QImage &b, const QRect &area)
{
    double best = 255;
    for (int dy = -kShift; dy <= kShift; ++dy)
        for (int dx = -kShift; dx <= kShift; ++dx) {
            double sum = 0;
            int n = 0;
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x) {
                    const QPoint q(std::clamp(x + dx, 0, b.width() - 1), std::clamp(y + dy, 0, b.height() - 1));
                    const QRgb p = a.pixel(x, y);
                    const QRgb r = b.pixel(q);
                    sum += std::abs(qRed(p) - qRed(r)) + std::abs(qGreen(p) - qGreen(r)) + std::abs(qBlue(p) - qBlue(r));
                    ++n;
                }
            best = std::min(best, sum / (3.0 * n));
        }
    return best;
}

int Grab(int argc, char **argv)
{
    if (argc != 7)
        return 2;
    QGuiApplication app(argc, argv);
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 2;
    // Qt counts the screen in its logical pixels; this program runs at 1 (QT_SCALE_FACTOR unset).
    const QPixmap shot = screen->grabWindow(0, std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]));
    return shot.save(QString::fromLocal8Bit(argv[6]), "PNG") ? 0 : 2;
}

int Same(int argc, char **argv)
{
    if (argc != 4)
        return 2;
    const QImage reference(QString::fromLocal8Bit(argv[2]));
    const QImage shot(QString::fromLocal8Bit(argv[3]));
    if (reference.isNull() || shot.isNull())
        return 2;
    // Both shown at one size; the aspect must match to a pixel or so of rounding.
    const double aspect = double(shot.width()) / shot.height() / (double(reference.width()) / reference.height());
    const QImage a = reference.convertToFormat(QImage::Format_RGB32).scaled(kCompared, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage b = shot.convertToFormat(QImage::Format_RGB32).scaled(kCompared, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const int strip = 20;
    struct Part {
        const char *name;
        QRect area;
        double tolerance;
    };
    const Part parts[] = {
        {"whole", QRect(QPoint(0, 0), kCompared), kWholeTolerance},
        {"left", QRect(0, 0, strip, kCompared.height()), kEdgeTolerance},
        {"right", QRect(kCompared.width() - strip, 0, strip, kCompared.height()), kEdgeTolerance},
        {"top", QRect(0, 0, kCompared.width(), strip), kEdgeTolerance},
        {"bottom", QRect(0, kCompared.height() - strip, kCompared.width(), strip), kEdgeTolerance},
    };
    bool same = std::abs(aspect - 1) < 0.01;
    std::printf("aspect %.4f", aspect);
    for (const Part &p : parts) {
        const double d = MeanDifference(a, b, p.area);
        std::printf("  %s %.1f", p.name, d);
        same = same && d <= p.tolerance;
    }
    std::printf("\n");
    return same ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 2 && std::strcmp(argv[1], "grab") == 0)
        return Grab(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], "same") == 0)
        return Same(argc, argv);
    std::fprintf(stderr, "usage: screen_picture grab X Y W H FILE | same REFERENCE SHOT\n");
    return 2;
}
