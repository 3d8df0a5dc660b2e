#pragma once
// The fonts of the program's windows: faces at a character height of 13 pixels,
// the height the window layouts are made for.
#include <QFont>
#include <QString>

inline constexpr int kWindowFontPixels = 13;

inline QFont windowFont(const QString& family = QStringLiteral("Arial"), bool bold = false)
{
    QFont font(family);
    font.setPixelSize(kWindowFontPixels);
    font.setBold(bold);
    return font;
}
