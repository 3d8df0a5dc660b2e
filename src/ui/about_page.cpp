#include "ui/about_page.h"

#include "files/regular_file.h"

#include <QApplication>
#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QAbstractTextDocumentLayout>
#include <QTextFormat>
#include <QTextObjectInterface>
#include <QTextDocument>

namespace {

// The local file a name in the page leads to, or nothing for another scheme (the
// page reads nothing from elsewhere; "data:" names carry their content in the name
// and never come here).
QString localPathOf(const QUrl& name, const QString& folder)
{
    if (name.scheme().isEmpty()) {
        const QString path = name.path();
        return QFileInfo(path).isAbsolute() ? path : folder + path;
    }
    return name.isLocalFile() ? name.toLocalFile() : QString();
}

// A picture is decoded only when its header gives a sane size, so a small file
// cannot make the program allocate gigabytes.
QImage decodePicture(QByteArray bytes)
{
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid() || qint64(size.width()) * size.height() > AboutPage::kPictureMaxPixels)
        return {};
    return reader.read();
}

// Lays out and draws the page's pictures from what the page read for them, and
// from nothing else. The toolkit's own handler reads a picture file by its name
// when the page's content for that name is no picture (a style sheet of the same
// name, a file that was refused), past every check.
class PagePictures : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    using QObject::QObject;

    QSizeF intrinsicSize(QTextDocument* page, int, const QTextFormat& format) override
    {
        const QTextImageFormat picture = format.toImageFormat();
        const QSizeF natural = pictureFor(page, picture).size();
        const bool hasWidth = picture.hasProperty(QTextFormat::ImageWidth);
        const bool hasHeight = picture.hasProperty(QTextFormat::ImageHeight);
        if (hasWidth && hasHeight)
            return {picture.width(), picture.height()};
        if (hasWidth && natural.width() > 0)
            return {picture.width(), natural.height() * picture.width() / natural.width()};
        if (hasHeight && natural.height() > 0)
            return {natural.width() * picture.height() / natural.height(), picture.height()};
        return natural;
    }

    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* page, int, const QTextFormat& format) override
    {
        painter->drawImage(rect, pictureFor(page, format.toImageFormat()));
    }

private:
    static QImage pictureFor(QTextDocument* page, const QTextImageFormat& picture)
    {
        const QVariant content = page->resource(QTextDocument::ImageResource, QUrl(picture.name()));
        if (content.userType() == QMetaType::QImage)
            return content.value<QImage>();
        if (content.userType() == QMetaType::QPixmap)
            return content.value<QPixmap>().toImage();
        return AboutPage::missingPicture();
    }
};

} // namespace

AboutPage::AboutPage(QWidget* parent) : QTextBrowser(parent)
{
    setReadOnly(true);
    // Links work by mouse and keyboard; the text itself cannot be selected.
    setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    setContextMenuPolicy(Qt::NoContextMenu);
    setOpenLinks(false);
    setOpenExternalLinks(false);
    // 12-point text in the desktop's default face for text that names no font,
    // "Courier New" for fixed text.
    QFont htmlFont = QApplication::font();
    htmlFont.setPointSize(12);
    setFont(htmlFont);
    document()->setDefaultFont(htmlFont);
    document()->setDefaultStyleSheet(QStringLiteral("pre, code, tt, kbd, samp { font-family: \"Courier New\"; }"));
    connect(this, &QTextBrowser::anchorClicked, this, &AboutPage::followLink);
    usePagePictures();
    connect(document(), &QTextDocument::documentLayoutChanged, this, &AboutPage::usePagePictures);
}

void AboutPage::usePagePictures()
{
    if (!m_pictures)
        m_pictures = new PagePictures(this);
    document()->documentLayout()->registerHandler(QTextFormat::ImageObject, m_pictures);
}

void AboutPage::showFile(const QString& path)
{
    const QByteArray html = files::readRegularFile(path, files::kPageMaxBytes);
    const QFileInfo page(path);
    m_folder = page.absolutePath() + QLatin1Char('/');
    m_page = QUrl::fromLocalFile(page.absoluteFilePath());
    usePagePictures();
    setHtml(QString::fromUtf8(html));
}

QImage AboutPage::missingPicture()
{
    // The toolkit's own sign for a picture that cannot be shown; a blank square
    // should it be missing.
    QImage sign(QStringLiteral(":/qt-project.org/styles/commonstyle/images/file-16.png"));
    if (sign.isNull()) {
        sign = QImage(16, 16, QImage::Format_ARGB32);
        sign.fill(Qt::transparent);
    }
    return sign;
}

// What the page may not have is given as some content, never as nothing: for
// nothing, or for a picture that does not decode, the toolkit would read the file
// by itself by its name, with no checks.
QVariant AboutPage::loadResource(int type, const QUrl& name)
{
    // Made only for what is missing: the sign is read from the resources each time.
    const auto none = [type] {
        return type == QTextDocument::ImageResource ? QVariant(missingPicture()) : QVariant(QByteArray(""));
    };
    const QString path = localPathOf(name, m_folder);
    if (path.isEmpty())
        return none();
    std::optional<QByteArray> bytes;
    try {
        bytes = files::readRegularFileIfPresent(path, files::kPageMaxBytes);
    } catch (const files::FileError&) {
        return none(); // refused like a missing file: errors in the page are not shown
    }
    if (!bytes)
        return none();
    if (type != QTextDocument::ImageResource)
        return *bytes;
    const QImage picture = decodePicture(*bytes);
    return picture.isNull() ? none() : QVariant(picture);
}

// Select All and Copy would reach the text through the keyboard; nothing else in
// the page is selectable.
void AboutPage::keyPressEvent(QKeyEvent* event)
{
    if (event == QKeySequence::SelectAll || event == QKeySequence::Copy || event == QKeySequence::Cut) {
        event->accept();
        return;
    }
    QTextBrowser::keyPressEvent(event);
}

// Links to anchors in the page itself scroll there; the page leads nowhere else.
void AboutPage::followLink(const QUrl& url)
{
    if (!url.fragment().isEmpty() && (url.isRelative() || url.adjusted(QUrl::RemoveFragment) == m_page))
        scrollToAnchor(url.fragment());
}

#include "about_page.moc"
