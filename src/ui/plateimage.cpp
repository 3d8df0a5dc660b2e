#include "ui/plateimage.h"

#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>

PlateImage::PlateImage(QWidget* parent) : QWidget(parent), m_picture(whitePicture())
{
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
}

QImage PlateImage::whitePicture()
{
    QImage white(240, 180, QImage::Format_RGB32);
    white.fill(Qt::white);
    return white;
}

void PlateImage::setPicture(const QImage& picture)
{
    m_picture = picture;
    update();
}

void PlateImage::loadPicture(const QString& path)
{
    // The extension decides the reader: a "default.jpg" that holds another format
    // is not a readable picture.
    QImageReader reader(path, "jpg");
    reader.setAutoDetectImageFormat(false);
    QImage picture = reader.read();
    if (picture.isNull())
        throw PictureError(QStringLiteral("Cannot read the picture \"%1\": %2")
                               .arg(path, reader.errorString()).toStdString());
    setPicture(picture);
}

void PlateImage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(rect(), m_picture);
    emit paintPlate(painter);
}

void PlateImage::mouseMoveEvent(QMouseEvent* event)
{
    emit mouseMoved(event->pos().x(), event->pos().y());
}

void PlateImage::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_leftPressed = true;
}

void PlateImage::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double-click starts no click of its own: a double-click
    // is one click on the plate.
    event->accept();
}

void PlateImage::mouseReleaseEvent(QMouseEvent* event)
{
    // A click is a left press and release on the control, as the platform's OnClick.
    if (event->button() == Qt::LeftButton && m_leftPressed) {
        m_leftPressed = false;
        if (rect().contains(event->pos()))
            emit clicked();
    }
}
