#include "portfolio/ini_file.h"

#include "portfolio/file_ops.h"
#include "portfolio/whole_number.h"
#include "text/date_format.h"

IniFile::IniFile(QString path)
    : m_path(std::move(path))
{
    if (const std::optional<QByteArray> text = readFileIfPresent(m_path))
        m_document = IniDocument::parse(*text);
}

std::optional<QString> IniFile::find(const QString& section, const QString& key) const
{
    const std::optional<QByteArray> value = m_document.value(section.toUtf8(), key.toUtf8());
    if (!value)
        return std::nullopt;
    return QString::fromUtf8(*value);
}

QString IniFile::readString(const QString& section, const QString& key, const QString& fallback) const
{
    return find(section, key).value_or(fallback);
}

int IniFile::readInteger(const QString& section, const QString& key, int fallback) const
{
    const std::optional<QString> text = find(section, key);
    if (!text)
        return fallback;
    return parseWholeNumber(*text).value_or(fallback);
}

QDate IniFile::readDate(const QString& section, const QString& key, const QDate& fallback) const
{
    const std::optional<QString> text = find(section, key);
    if (!text)
        return fallback;
    return readPortfolioDate(*text, QDate::currentDate()).value_or(fallback);
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    m_document.setValue(section.toUtf8(), key.toUtf8(), value.toUtf8());
    replaceFileContents(m_path, m_document.serialize());
}

void IniFile::writeInteger(const QString& section, const QString& key, int value)
{
    writeString(section, key, formatWholeNumber(value));
}

void IniFile::writeDate(const QString& section, const QString& key, const QDate& value)
{
    writeString(section, key, formatPortfolioDate(value));
}
