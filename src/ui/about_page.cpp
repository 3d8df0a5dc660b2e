#include "ui/about_page.h"

#include "files/regular_file.h"

#include <QApplication>
#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QKeyEvent>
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
QVariant decodePicture(QByteArray bytes)
{
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid() || qint64(size.width()) * size.height() > AboutPage::kPictureMaxPixels)
        return {};
    const QImage picture = reader.read();
    return picture.isNull() ? QVariant() : QVariant(picture);
}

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
}

void AboutPage::showFile(const QString& path)
{
    const QByteArray html = files::readRegularFile(path, files::kPageMaxBytes);
    const QFileInfo page(path);
    m_folder = page.absolutePath() + QLatin1Char('/');
    m_page = QUrl::fromLocalFile(page.absoluteFilePath());
    setHtml(QString::fromUtf8(html));
}

// What the page may not have is given as empty content, never as nothing: for
// nothing, the document would read the file by itself, with no checks.
QVariant AboutPage::loadResource(int type, const QUrl& name)
{
    const QVariant none = QByteArray("");
    const QString path = localPathOf(name, m_folder);
    if (path.isEmpty())
        return none;
    std::optional<QByteArray> bytes;
    try {
        bytes = files::readRegularFileIfPresent(path, files::kPageMaxBytes);
    } catch (const files::FileError&) {
        return none; // refused like a missing file: errors in the page are not shown
    }
    if (!bytes)
        return none;
    if (type != QTextDocument::ImageResource)
        return *bytes;
    const QVariant picture = decodePicture(*bytes);
    return picture.isValid() ? picture : none;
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
