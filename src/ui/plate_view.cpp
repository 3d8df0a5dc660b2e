#include "ui/plate_view.h"

#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>

PlateView::PlateView(QWidget* parent) : QWidget(parent), m_picture(whitePicture())
{
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
}

QImage PlateView::whitePicture()
{
    QImage white(240, 180, QImage::Format_RGB32);
    white.fill(Qt::white);
    return white;
}

void PlateView::setPicture(const QImage& picture)
{
    m_picture = picture;
    update();
}

void PlateView::loadPicture(const QString& path)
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

void PlateView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(rect(), m_picture);
    emit paintPlate(painter);
}

void PlateView::mouseMoveEvent(QMouseEvent* event)
{
    emit mouseMoved(event->pos().x(), event->pos().y());
}

void PlateView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_leftPressed = true;
}

void PlateView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double-click starts no click of its own: a double-click
    // is one click on the plate.
    event->accept();
}

void PlateView::mouseReleaseEvent(QMouseEvent* event)
{
    // A click is a left press and a release over the view.
    if (event->button() == Qt::LeftButton && m_leftPressed) {
        m_leftPressed = false;
        if (rect().contains(event->pos()))
            emit clicked();
    }
}
