#pragma once
// The plate's colours; the strip colours are also the priority legend's.
#include <QColor>
#include <QRgb>

namespace plate {

inline constexpr QRgb kCream = qRgb(255, 251, 240);      // background; strip of an unknown priority
inline constexpr QRgb kSilver = qRgb(192, 192, 192);     // strip outlines; edge of the period label
inline constexpr QRgb kBlue = qRgb(0, 0, 255);           // priority 1, High
inline constexpr QRgb kMidBlue = qRgb(0, 128, 255);      // priority 2, Medium
inline constexpr QRgb kLightBlue = qRgb(102, 207, 253);  // priority 3, Low
inline constexpr QRgb kGreen = qRgb(132, 202, 2);        // frame within capacity; period label with no hours
inline constexpr QRgb kRed = qRgb(255, 32, 32);          // frame over capacity; period label with hours
inline constexpr QRgb kBlack = qRgb(0, 0, 0);            // shadow copy of a strip label
inline constexpr QRgb kWhite = qRgb(255, 255, 255);      // strip label

// Fill colour of a strip: any priority other than 1, 2 and 3 is cream.
inline QRgb stripColor(int priority)
{
    switch (priority) {
    case 1: return kBlue;
    case 2: return kMidBlue;
    case 3: return kLightBlue;
    default: return kCream;
    }
}

} // namespace plate
