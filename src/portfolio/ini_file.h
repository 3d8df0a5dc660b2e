#pragma once
// An INI file on disk: read whole when the object is made, rewritten whole (and
// atomically) by every single write, by the text rules of IniDocument.
#include "portfolio/ini_document.h"

#include <QDate>
#include <QString>

class IniFile {
public:
    // Reads the file now. A missing file reads as empty; one that exists but cannot
    // be read throws PortfolioError ("Unable to open file "<path>"").
    explicit IniFile(QString path);

    const QString& path() const { return m_path; }
    const IniDocument& document() const { return m_document; }

    // The value as read (trimmed, quote pair dropped), or the default when the key is
    // missing.
    QString readString(const QString& section, const QString& key, const QString& fallback) const;
    // The whole number (see parseWholeNumber), or the default when the key is missing
    // or its value is not one.
    int readInteger(const QString& section, const QString& key, int fallback) const;
    // The date in the locale's short date form, or the default when the key is
    // missing or its value is unreadable.
    QDate readDate(const QString& section, const QString& key, const QDate& fallback) const;

    // Each write changes one value and rewrites the whole file; an empty text removes
    // the key. Failure throws PortfolioError ("Unable to create file "<path>"") and
    // leaves the file on disk as it was.
    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    void writeDate(const QString& section, const QString& key, const QDate& value);

private:
    std::optional<QString> find(const QString& section, const QString& key) const;

    QString m_path;
    IniDocument m_document;
};
