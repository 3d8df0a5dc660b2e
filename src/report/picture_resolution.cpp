#include "report/picture_resolution.h"

#include <KReportRenderObjects>

#include <QPainter>

QSize picturePixelSize(QSize layoutSize, double layoutPixelsPerInch)
{
    if (!(layoutPixelsPerInch > 0.0))
        return layoutSize;
    const double factor = kPicturePixelsPerInch / layoutPixelsPerInch;
    return pictureObjectSize(QSizeF(layoutSize) * factor);
}

PlateDrawer drawerAtPictureResolution(PlateDrawer draw, double layoutPixelsPerInch)
{
    if (!draw)
        return draw;
    return [draw = std::move(draw), layoutPixelsPerInch](QPainter& painter, QSize layoutSize, bool firstDrawing) {
        const QSize size = picturePixelSize(layoutSize, layoutPixelsPerInch);
        painter.save();
        if (layoutPixelsPerInch > 0.0) {
            const double scale = layoutPixelsPerInch / kPicturePixelsPerInch;
            painter.scale(scale, scale);
        }
        draw(painter, size, firstDrawing);
        painter.restore();
    };
}

QImage pictureAsDrawn(const OROPicture& picture, double layoutPixelsPerInch)
{
    const QSize layoutSize = pictureObjectSize(picture.size());
    QImage image(picturePixelSize(layoutSize, layoutPixelsPerInch), QImage::Format_RGB32);
    image.fill(Qt::magenta);
    // picture() is not const, but only read here.
    const QPicture* recorded = const_cast<OROPicture&>(picture).picture();
    if (!recorded)
        return image;
    QPainter painter(&image);
    if (layoutPixelsPerInch > 0.0) {
        const double scale = kPicturePixelsPerInch / layoutPixelsPerInch;
        painter.scale(scale, scale);
    }
    painter.drawPicture(0, 0, *recorded);
    return image;
}
