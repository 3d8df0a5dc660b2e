#include "ui/plate_view.h"

#include "files/regular_file.h"

#include <QBuffer>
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

void PlateView::setContent(Content content)
{
    m_content = std::move(content);
    contentChanged();
}

void PlateView::contentChanged()
{
    m_hovered.clear();
    m_geometryCurrent = false;
    update();
}

plate::PlateInput PlateView::currentContent() const
{
    plate::PlateInput input = m_content ? m_content() : plate::PlateInput{};
    input.hovered = &m_hovered;
    return input;
}

const plate::PlateGeometry& PlateView::shownGeometry()
{
    if (!m_geometryCurrent) {
        // Not painted since the content or the size changed: laid out as the next
        // paint will show it.
        const plate::PlateInput input = currentContent();
        m_geometry = plate::computePlate(size(), input.projects, input.figures);
        m_geometryCurrent = true;
    }
    return m_geometry;
}

void PlateView::setPicture(const QImage& picture)
{
    m_picture = picture;
    update();
}

void PlateView::loadPicture(const QString& path)
{
    // Only a regular file of a sane size is read (FileError otherwise). The
    // extension decides the reader: a "default.jpg" that holds another format is not
    // a readable picture.
    QByteArray bytes = files::readRegularFile(path, files::kPictureMaxBytes);
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer, "jpg");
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
    // The picture stays visible around the strips: no background fill over it.
    m_geometry = plate::drawPlate(painter, size(), currentContent(), false);
    m_geometryCurrent = true;
}

void PlateView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_geometryCurrent = false;
}

void PlateView::hoverAt(int x, int y)
{
    plate::HoveredStrips hovered = plate::stripsAt(shownGeometry(), x, y);
    setCursor(hovered.empty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
    // Painted again only when the look of a strip changes.
    if (hovered != m_hovered) {
        m_hovered = std::move(hovered);
        update();
    }
}

void PlateView::mouseMoveEvent(QMouseEvent* event)
{
    hoverAt(event->pos().x(), event->pos().y());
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
