#pragma once
// The picture hook: every output of a picture object in a prepared report receives
// the plate, drawn at the object's size in pixels with the plate centred at its
// nominal 400 by 400 pixels (a smaller object shows the plate's middle, a larger one
// the whole plate with background around it).
//
// KReport's image item yields bitmap primitives, which print at device pixels (tiny
// on a fine printer). The plate therefore goes in as a vector QPicture, which prints
// at the object's size whatever the device's resolution.
#include <QPicture>
#include <QSize>
#include <QSizeF>

#include <functional>
#include <memory>

class ORODocument;
class OROPage;

// Draws the plate on `painter`, a canvas of `size` pixels. `firstDrawing` asks for the
// background fill of a fresh canvas.
using PlateDrawer = std::function<void(QPainter& painter, QSize size, bool firstDrawing)>;

// Pixel size of a picture object laid out at `size` (fractions rounded half-even,
// as the plate rounds its own sizes).
QSize pictureObjectSize(QSizeF size);

// A vector picture of `size` pixels with the plate drawn by `draw`, clipped to the
// picture's own rectangle.
QPicture platePicture(QSize size, const PlateDrawer& draw);

// The hook for one output: when primitive `index` of `page` is a picture object's
// output, it is replaced by the plate at its size and position. Returns whether it
// was one.
bool drawPlateIntoPicture(OROPage& page, int index, const PlateDrawer& draw);

// Runs the hook over every output of every page; returns how many pictures it drew.
int applyPictureHook(ORODocument& document, const PlateDrawer& draw);

// A deep copy of a prepared document (pages with their primitives, page layout,
// title). KReport's copy of a picture primitive drops its picture, so pictures are
// copied here.
std::unique_ptr<ORODocument> copyPreparedDocument(const ORODocument& source);
