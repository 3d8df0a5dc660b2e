#pragma once
// The About page: a local HTML file shown read-only. Its text cannot be selected or
// copied; links inside the page still scroll to their anchors. The page and every
// file it pulls in (pictures, style sheets) are read only as regular files of a
// sane size, so a name that leads to a FIFO or a device can neither block the
// program nor exhaust its memory; a file that is refused shows as missing, and
// nothing is reported (errors in the page are not shown).
#include <QImage>
#include <QTextBrowser>
#include <QUrl>

class AboutPage : public QTextBrowser {
    Q_OBJECT
public:
    explicit AboutPage(QWidget* parent = nullptr);

    // Shows the page at `path`, read as a regular file (FileError otherwise); names
    // in it that are relative are taken relative to its folder.
    void showFile(const QString& path);

    // The largest picture the page may hold, in pixels: decoding is refused above it.
    static constexpr qint64 kPictureMaxPixels = 4096 * 4096;
    // What a picture that is refused or cannot be decoded shows.
    static QImage missingPicture();

protected:
    QVariant loadResource(int type, const QUrl& name) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void followLink(const QUrl& url);
    void usePagePictures();

    QObject* m_pictures = nullptr; // draws the page's pictures

    QUrl m_page;      // the page shown, for its links to itself
    QString m_folder; // the page's folder, with a trailing '/'
};
