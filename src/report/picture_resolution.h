#pragma once
// The resolution of report pictures.
//
// KReport lays reports out in pixels of the screen's resolution, so a picture object
// of 300 pt is 417 of them at 100 dpi and 600 at 144 dpi. The plate is measured in
// pixels of 96 per inch whatever the screen: a 300 pt picture object holds the
// 400x400 plate edge to edge on every screen, and prints at the same size. Its labels'
// point sizes are measured at 96 dots per inch too, so they keep their place on the
// plate at every resolution.
#include "report/plate_picture.h"

#include <QImage>
#include <QSize>

class OROPicture;

inline constexpr double kPicturePixelsPerInch = 96.0;

// A picture object's size in pixels at 96 per inch, from its size in layout pixels at
// `layoutPixelsPerInch` (fractions rounded half to even).
QSize picturePixelSize(QSize layoutSize, double layoutPixelsPerInch);

// The drawing for picture objects: `draw` gets the object's size in pixels at 96 per
// inch and a painter of 96 dots per inch, clipped to that size; what it draws is then
// scaled to cover the object's layout pixels.
PlateDrawer drawerAtPictureResolution(PlateDrawer draw, double layoutPixelsPerInch);

// A prepared picture object's picture as its drawing saw it: an image of the object's
// size in pixels at 96 per inch (the plate's canvas), unfilled parts magenta.
QImage pictureAsDrawn(const OROPicture& picture, double layoutPixelsPerInch);
