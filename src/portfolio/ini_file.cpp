/*
 * Holds an IniDocument read from a path and turns QString sections and keys into UTF-8 bytes and
 * typed values into text and back. Every reader goes through find, so a missing key, like a value
 * that does not parse, yields the caller's fallback. Every writer ends in setBytes, where an empty
 * value removes the key.
 */
#include "portfolio/ini_file.h"

#include "files/regular_file.h"
#include "portfolio/whole_number.h"
#include "text/date_format.h"
#include "text/today.h"

IniFile::IniFile(QString path)
    : m_path(std::move(path))
{
    // When nothing is read, the document stays empty, so every lookup falls back.
    if (const std::optional<QByteArray> text = files::readRegularFileIfPresent(m_path, files::kPortfolioFileMaxBytes))
        m_document = IniDocument::parse(*text);
}

std::optional<QByteArray> IniFile::readBytes(const QString& section, const QString& key) const
{
    return m_document.value(section.toUtf8(), key.toUtf8());
}

std::optional<QString> IniFile::find(const QString& section, const QString& key) const
{
    const std::optional<QByteArray> value = readBytes(section, key);
    if (!value)
        return std::nullopt;
    return QString::fromUtf8(*value);
}

int IniFile::readInteger(const QString& section, const QString& key, int fallback) const
{
    const std::optional<QString> text = find(section, key);
    if (!text)
        return fallback;
    // Text that is not a whole number gives the fallback, just as a missing key does.
    return parseWholeNumber(*text).value_or(fallback);
}

QDate IniFile::readDate(const QString& section, const QString& key, const QDate& fallback) const
{
    const std::optional<QString> text = find(section, key);
    if (!text)
        return fallback;
    // The date is read relative to today(); text that cannot be read gives the fallback.
    return readPortfolioDate(*text, today()).value_or(fallback);
}

void IniFile::setString(const QString& section, const QString& key, const QString& value)
{
    // An empty string removes the key instead of storing it.
    setBytes(section, key, value.toUtf8());
}

void IniFile::setBytes(const QString& section, const QString& key, const QByteArray& value)
{
    m_document.setValue(section.toUtf8(), key.toUtf8(), value);
}

void IniFile::setInteger(const QString& section, const QString& key, int value)
{
    setString(section, key, formatWholeNumber(value));
}

void IniFile::setDate(const QString& section, const QString& key, const QDate& value)
{
    setString(section, key, formatPortfolioDate(value));
}
