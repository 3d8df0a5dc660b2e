// Draws the program's pictures into the layouts folder: the application icon in
// 48 and 128 pixels (two overlapping plates) and the header's 88 by 88 miniature of
// the main window. Run by hand after changing the drawing:
//   quillon_make_images <source>/layouts
#include "plate/plate.h"
#include "plate/plate_colors.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

namespace {

using namespace plate;

// One plate in icon form, drawn in a square of `side` at (x, y): the block of strips
// a little larger than its dashed red frame (the portfolio is over capacity), white
// bars standing for the labels and a red bar for the period label.
void drawIconPlate(QPainter& p, qreal x, qreal y, qreal side)
{
    const QRectF block(x, y, side, side);
    const qreal u = side / 100.0;
    struct Strip { qreal share; QRgb color; qreal label; };
    const Strip strips[] = {{0.42, kBlue, 0.50}, {0.32, kMidBlue, 0.42}, {0.26, kLightBlue, 0.46}};

    // Soft shadow under the plate.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 60));
    p.drawRoundedRect(block.translated(2 * u, 3 * u), 3 * u, 3 * u);

    QPainterPath clip;
    clip.addRoundedRect(block, 3 * u, 3 * u);
    p.save();
    p.setClipPath(clip);
    qreal top = y;
    for (const Strip& s : strips) {
        const QRectF strip(x, top, side, side * s.share);
        p.fillRect(strip, QColor(s.color));
        p.fillRect(QRectF(x, strip.bottom() - 0.8 * u, side, 1.6 * u), QColor(kSilver));
        const qreal w = side * s.label;
        const QRectF bar(x + (side - w) / 2, strip.center().y() - 2.6 * u, w, 5.2 * u);
        p.fillRect(bar.translated(-0.9 * u, 0.9 * u), QColor(0, 0, 0, 150));
        p.fillRect(bar, QColor(kWhite));
        top = strip.bottom();
    }
    p.restore();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(kSilver), 1.2 * u));
    p.drawRoundedRect(block, 3 * u, 3 * u);

    // The frame stands for the capacity: inside the overflowing block.
    const QRectF frame = block.adjusted(9 * u, 9 * u, -9 * u, -9 * u);
    QPen dashed(QColor(kRed), 4.5 * u, Qt::CustomDashLine, Qt::FlatCap);
    dashed.setDashPattern({2.2, 1.2});
    p.setPen(dashed);
    p.drawRoundedRect(frame, 6 * u, 6 * u);

    // Period label in the frame's corner: red with a silver edge on its left.
    const QRectF label(frame.left() + 4.5 * u, frame.top() + 4 * u, 16 * u, 5 * u);
    p.fillRect(label.translated(-1.2 * u, 0), QColor(kSilver));
    p.fillRect(label, QColor(kRed));
}

QImage makeIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal side = size * 0.66;
    drawIconPlate(p, size * 0.02, size * 0.02, side);
    drawIconPlate(p, size - side - size * 0.05, size - side - size * 0.05, side);
    return image;
}

// The header picture: the main window in small, with its header, tabs and the plate.
// Drawn four times larger and scaled down for smooth edges.
QImage makeHeaderMiniature()
{
    const int k = 4;
    QImage big(88 * k, 88 * k, QImage::Format_RGB32);
    big.fill(QColor(236, 236, 236));
    QPainter p(&big);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(k, k);

    // Window with its title bar.
    p.setPen(QPen(QColor(120, 120, 120), 0.8));
    p.setBrush(QColor(250, 250, 250));
    p.drawRoundedRect(QRectF(2, 6, 84, 76), 3, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(205, 210, 220));
    p.drawRoundedRect(QRectF(2.4, 6.4, 83.2, 8), 3, 3);
    p.fillRect(QRectF(2.4, 11, 83.2, 3.4), QColor(205, 210, 220));
    const QColor dots[] = {QColor(255, 95, 87), QColor(255, 189, 46), QColor(40, 200, 64)};
    for (int i = 0; i < 3; ++i) {
        p.setBrush(dots[i]);
        p.drawEllipse(QPointF(7 + 4.5 * i, 10.4), 1.5, 1.5);
    }

    // Header: fields on the left, the priority legend on the right.
    p.fillRect(QRectF(2.4, 14.4, 83.2, 15), QColor(240, 240, 240));
    for (int i = 0; i < 3; ++i) {
        p.fillRect(QRectF(6, 17 + 4.2 * i, 10, 1.6), QColor(150, 150, 150));
        p.fillRect(QRectF(18, 16.4 + 4.2 * i, i == 0 ? 26 : 12, 3), Qt::white);
    }
    p.fillRect(QRectF(48, 20.6, 9, 3), Qt::white);
    p.fillRect(QRectF(48, 24.8, 9, 3), Qt::white);
    const QRgb legend[] = {kBlue, kMidBlue, kLightBlue};
    for (int i = 0; i < 3; ++i) {
        p.fillRect(QRectF(66, 16.6 + 4.2 * i, 7, 3), QColor(legend[i]));
        p.fillRect(QRectF(75, 17.2 + 4.2 * i, 7, 1.6), QColor(150, 150, 150));
    }

    // Tabs and the plate page.
    p.fillRect(QRectF(2.4, 29.4, 83.2, 52.2), QColor(kCream));
    p.fillRect(QRectF(4, 30, 14, 4), Qt::white);
    p.fillRect(QRectF(19, 30.6, 14, 3.4), QColor(226, 226, 226));
    p.fillRect(QRectF(34, 30.6, 14, 3.4), QColor(226, 226, 226));
    p.fillRect(QRectF(2.4, 34, 83.2, 0.5), QColor(190, 190, 190));

    const QRectF plateRect(28, 39, 34, 34);
    struct Strip { qreal share; QRgb color; };
    const Strip strips[] = {{0.30, kBlue}, {0.26, kMidBlue}, {0.22, kLightBlue}};
    qreal top = plateRect.top();
    for (const Strip& s : strips) {
        const QRectF strip(plateRect.left(), top, plateRect.width(), plateRect.height() * s.share);
        p.fillRect(strip, QColor(s.color));
        p.fillRect(QRectF(strip.left(), strip.bottom() - 0.25, strip.width(), 0.5), QColor(kSilver));
        p.fillRect(QRectF(strip.center().x() - 6, strip.center().y() - 0.7, 12, 1.4), QColor(kWhite));
        top = strip.bottom();
    }
    QPen dashed(QColor(kGreen), 1.0, Qt::CustomDashLine, Qt::FlatCap);
    dashed.setDashPattern({3, 1.5});
    p.setPen(dashed);
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(plateRect.adjusted(0.5, 0.5, -0.5, -0.5), 1.5, 1.5);
    p.fillRect(QRectF(plateRect.left() + 1.5, plateRect.top() + 1.2, 7, 1.5), QColor(kRed));
    p.end();

    return big.scaled(88, 88, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB888);
}

bool save(const QImage& image, const QString& path)
{
    if (image.save(path, "PNG"))
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <layouts folder>\n", argv[0]);
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    const bool ok = save(makeIcon(48), dir.filePath("quillon-48.png")) &&
                    save(makeIcon(128), dir.filePath("quillon-128.png")) &&
                    save(makeHeaderMiniature(), dir.filePath("header-miniature.png"));
    return ok ? 0 : 1;
}
