#pragma once
// An INI file on disk: read whole when the object is made and changed in memory by
// the rules of IniDocument; its whole text is then written by the caller.
#include "portfolio/ini_document.h"

#include <QDate>
#include <QString>

class IniFile {
public:
    // Reads the file now. A missing file reads as empty; one that is there but is not
    // a readable regular file of at most files::kPortfolioFileMaxBytes throws
    // files::FileError ("Unable to open file "<path>": <reason>").
    explicit IniFile(QString path);

    const QString& path() const { return m_path; }
    const IniDocument& document() const { return m_document; }

    // The value's bytes as the file holds them (after trimming and the quote pair).
    std::optional<QByteArray> readBytes(const QString& section, const QString& key) const;
    // The whole number (see parseWholeNumber), or the default when the key is missing
    // or its value is not one.
    int readInteger(const QString& section, const QString& key, int fallback) const;
    // The date in the locale's short date form, or the default when the key is
    // missing or its value is unreadable.
    QDate readDate(const QString& section, const QString& key, const QDate& fallback) const;

    // Each change sets one value in memory; an empty text removes the key.
    void setString(const QString& section, const QString& key, const QString& value);
    void setBytes(const QString& section, const QString& key, const QByteArray& value);
    void setInteger(const QString& section, const QString& key, int value);
    void setDate(const QString& section, const QString& key, const QDate& value);

    // The whole text as it will be written.
    QByteArray text() const { return m_document.serialize(); }

private:
    std::optional<QString> find(const QString& section, const QString& key) const;

    QString m_path;
    IniDocument m_document;
};
