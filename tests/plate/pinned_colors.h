#pragma once
// The plate's colours as a person sees them, written out once as literal RGB values.
// The tests compare pixels with this table, not with the program's own constants,
// so that a changed constant shows up as a failing test.
#include <QRgb>

namespace plate_test {

struct PlateColors {
    QRgb cream = 0xFFFBF0;     // background; strip of an unknown priority
    QRgb silver = 0xC0C0C0;    // strip outlines; edge of the red period label
    QRgb high = 0x0000FF;      // priority 1
    QRgb medium = 0x0080FF;    // priority 2
    QRgb low = 0x66CFFD;       // priority 3
    QRgb green = 0x84CA02;     // frame within capacity; period label without hours
    QRgb red = 0xFF2020;       // frame over capacity; period label with hours
    QRgb black = 0x000000;     // shadow copy of a label
    QRgb white = 0xFFFFFF;     // label
};

inline constexpr PlateColors kColors{};

} // namespace plate_test
