#pragma once
// The plate's view on the "Portfolio" page: paints its picture stretched
// over its whole area and then lets the window draw the plate on the same painter.
// It reports every pointer move (with or without a button held) and left clicks,
// and never takes the keyboard focus.
#include <QImage>
#include <QWidget>

#include <stdexcept>

class QPainter;

// A picture file that could not be read.
class PictureError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class PlateView : public QWidget {
    Q_OBJECT
public:
    explicit PlateView(QWidget* parent = nullptr);

    const QImage& picture() const { return m_picture; }
    void setPicture(const QImage& picture);
    // Reads the file as a JPEG picture whatever it holds (the name says JPEG);
    // throws PictureError and keeps the current picture when it cannot be read.
    void loadPicture(const QString& path);

    // The picture of the layout: 240 by 180, white.
    static QImage whitePicture();

signals:
    void paintPlate(QPainter& painter);   // after the picture, same painter
    void mouseMoved(int x, int y);
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImage m_picture;
    bool m_leftPressed = false;
};
