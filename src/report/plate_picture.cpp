/*
 * Replaces the bitmap primitives of a prepared report with vector pictures that hold the plate,
 * and copies prepared documents with their pictures intact. applyPictureHook walks every primitive
 * of every page. drawPlateIntoPicture swaps each OROImage for an OROPicture with the same position
 * and size. platePicture records the drawer's output, clipped to the object's rounded pixel size.
 * copyPreparedDocument clones page by page and puts back each picture's QPicture, which the clone
 * leaves out.
 */
#include "report/plate_picture.h"

#include "plate/plate_geometry.h"

#include <KReportRenderObjects>

#include <QPainter>

namespace {

// Rounds half to even before converting, so 400.5 gives 400 and 401.5 gives 402, matching how the
// plate rounds its own sizes.
int pixels(qreal length)
{
    return plate::toCoordinate(plate::roundHalfEven(length));
}

} // namespace

QSize pictureObjectSize(QSizeF size)
{
    return QSize(pixels(size.width()), pixels(size.height()));
}

QPicture platePicture(QSize size, const PlateDrawer& draw)
{
    QPicture picture;
    const QRect bounds(QPoint(0, 0), size);
    {
        QPainter painter(&picture);
        // The plate of a small object is cut at the object's edges, as on a bitmap.
        painter.setClipRect(bounds);
        // A null drawer still yields a picture of the full bounds, only empty; true asks for the
        // background fill of this fresh canvas.
        if (draw)
            draw(painter, size, true);
    }
    // Without this the bounding rectangle would follow what was painted, and a plate drawn smaller
    // than the object would shrink the picture.
    picture.setBoundingRect(bounds);
    return picture;
}

bool drawPlateIntoPicture(OROPage& page, int index, const PlateDrawer& draw)
{
    auto* image = dynamic_cast<OROImage*>(page.primitive(index));
    if (!image)
        return false;
    const QSize size = pictureObjectSize(image->size());
    auto picture = std::make_unique<OROPicture>();
    picture->setPosition(image->position());
    picture->setSize(image->size());
    picture->setPicture(platePicture(size, draw));
    // Inserting at `index` pushes the image to index + 1 before it is taken, so the picture ends
    // up where the image was and the primitive count is unchanged.
    page.insertPrimitive(picture.release(), index);
    page.takePrimitive(image);
    delete image; // taken out of the page, so this is the only owner left
    return true;
}

int applyPictureHook(ORODocument& document, const PlateDrawer& draw)
{
    int count = 0;
    for (int p = 0; p < document.pageCount(); ++p) {
        OROPage* page = document.page(p);
        // A replacement keeps the count, so `i` moves on to the next original primitive, and the
        // new OROPicture is not an OROImage, so it is never replaced again.
        for (int i = 0; i < page->primitiveCount(); ++i) {
            if (drawPlateIntoPicture(*page, i, draw))
                ++count;
        }
    }
    return count;
}

std::unique_ptr<ORODocument> copyPreparedDocument(const ORODocument& source)
{
    auto copy = std::make_unique<ORODocument>(source.title());
    copy->setPageLayout(source.pageLayout());
    for (int p = 0; p < source.pageCount(); ++p) {
        const OROPage* page = source.page(p);
        auto newPage = std::make_unique<OROPage>(nullptr);
        for (int i = 0; i < page->primitiveCount(); ++i) {
            const OROPrimitive* primitive = page->primitive(i);
            std::unique_ptr<OROPrimitive> clone(primitive->clone());
            if (auto* picture = dynamic_cast<const OROPicture*>(primitive)) {
                // clone() leaves the picture out; picture() is not const, but only read.
                auto* from = const_cast<OROPicture*>(picture);
                // Dereferencing assigns a QPicture value to the clone, so the copy does not point
                // at the source's picture.
                static_cast<OROPicture*>(clone.get())->setPicture(*from->picture());
            }
            newPage->insertPrimitive(clone.release());
        }
        copy->addPage(newPage.release());
    }
    return copy;
}
