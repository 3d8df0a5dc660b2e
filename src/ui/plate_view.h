#pragma once
// The plate's view on the "Portfolio" page: paints its picture stretched over its
// whole area and the plate over it, keeps the plate's geometry as last shown and the
// strips under the pointer, and reports left clicks. It never takes the keyboard
// focus. Drawing changes nothing but the screen: the list is only read.
#include "plate/plate.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <stdexcept>

// A picture file that could not be read.
class PictureError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class PlateView : public QWidget {
    Q_OBJECT
public:
    // What the plate shows (list, figures, period text), read at every paint and
    // pointer test; the hovered strips are the view's own.
    using Content = std::function<plate::PlateInput()>;

    explicit PlateView(QWidget* parent = nullptr);

    void setContent(Content content);
    // The list or the figures are new: no strip is hovered until the pointer moves
    // again, and the plate is painted anew.
    void contentChanged();

    // The plate as the screen shows it: what the pointer is tested against.
    const plate::PlateGeometry& shownGeometry();
    // The strips under the pointer at its last move, in list order.
    const plate::HoveredStrips& hoveredStrips() const { return m_hovered; }

    const QImage& picture() const { return m_picture; }
    void setPicture(const QImage& picture);
    // Reads the file as a JPEG picture whatever it holds (the name says JPEG);
    // throws files::FileError for what is not a regular file of a sane size and
    // PictureError for what is no picture, keeping the current picture.
    void loadPicture(const QString& path);

    // The picture of the layout: 240 by 180, white.
    static QImage whitePicture();

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    plate::PlateInput currentContent() const;
    void hoverAt(int x, int y);

    QImage m_picture;
    Content m_content;
    plate::PlateGeometry m_geometry;
    bool m_geometryCurrent = false;
    plate::HoveredStrips m_hovered;
    bool m_leftPressed = false;
};
