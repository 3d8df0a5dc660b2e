/*
 * Draws report pictures at a fixed picture resolution instead of the layout's. picturePixelSize
 * converts a layout size. drawerAtPictureResolution records a drawing on a plate at
 * kPicturePixelsPerInch, then replays it scaled back to the layout. pictureAsDrawn renders a
 * recorded OROPicture into an image the same way.
 */
#include "report/picture_resolution.h"

#include <KReportRenderObjects>

#include <QPainter>

QSize picturePixelSize(QSize layoutSize, double layoutPixelsPerInch)
{
    // The negated test sends zero, negative and NaN resolutions to the unchanged layout size.
    if (!(layoutPixelsPerInch > 0.0))
        return layoutSize;
    // Example: a 200×100 layout at 192 pixels per inch gives a factor of 0.5, so about 100×50
    // picture pixels.
    const double factor = kPicturePixelsPerInch / layoutPixelsPerInch;
    return pictureObjectSize(QSizeF(layoutSize) * factor);
}

namespace {

// A picture whose painters measure fonts at 96 dots per inch, as the plate's pixels are.
class PictureAt96 : public QPicture {
protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return static_cast<int>(kPicturePixelsPerInch);
        default:
            return QPicture::metric(metric);
        }
    }
};

} // namespace

PlateDrawer drawerAtPictureResolution(PlateDrawer draw, double layoutPixelsPerInch)
{
    if (!draw)
        return draw;
    return [draw = std::move(draw), layoutPixelsPerInch](QPainter& painter, QSize layoutSize, bool firstDrawing) {
        const QSize size = picturePixelSize(layoutSize, layoutPixelsPerInch);
        PictureAt96 plate;
        {
            QPainter platePainter(&plate);
            platePainter.setClipRect(QRect(QPoint(0, 0), size));
            draw(platePainter, size, firstDrawing);
        }
        painter.save();
        if (layoutPixelsPerInch > 0.0) {
            const double scale = layoutPixelsPerInch / kPicturePixelsPerInch;
            // The inverse of picturePixelSize's factor, so the plate covers the layout size again.
            painter.scale(scale, scale);
        }
        plate.play(&painter); // replayed command by command, its fonts as recorded
        painter.restore();
    };
}

QImage pictureAsDrawn(const OROPicture& picture, double layoutPixelsPerInch)
{
    const QSize layoutSize = pictureObjectSize(picture.size());
    QImage image(picturePixelSize(layoutSize, layoutPixelsPerInch), QImage::Format_RGB32);
    // Magenta marks whatever the recording leaves undrawn; with no recording the image is all
    // magenta.
    image.fill(Qt::magenta);
    // picture() is not const, but only read here.
    const QPicture* recorded = const_cast<OROPicture&>(picture).picture();
    if (!recorded)
        return image;
    QPainter painter(&image);
    if (layoutPixelsPerInch > 0.0) {
        // The reverse direction: a recording at layout resolution is scaled to picture pixels.
        const double scale = kPicturePixelsPerInch / layoutPixelsPerInch;
        painter.scale(scale, scale);
    }
    painter.drawPicture(0, 0, *recorded);
    return image;
}
