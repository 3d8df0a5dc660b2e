#pragma once
// The code page of a table's texts, named by the language driver byte of its
// header. Tables without a mark (byte 0), with the UTF-8 mark (0xF0) or with a
// mark of a page that this program cannot convert keep their texts as UTF-8.
#include <QByteArray>
#include <QString>

class QTextCodec;

namespace dbf {

class CodePage {
public:
    CodePage() = default; // UTF-8
    static CodePage forLanguageDriver(unsigned char driver);

    bool isUtf8() const { return m_codec == nullptr; }
    // The page's usual name, for messages ("cp1252"); "UTF-8" for UTF-8.
    QString name() const;

    QString decode(const char* bytes, int length) const;
    // The text in the page's bytes. False when the page lacks one of its
    // characters; `missing` then holds the first such character.
    bool encode(const QString& text, QByteArray& out, QString& missing) const;
    // The longest start of `bytes` that holds whole characters only and is at
    // most `limit` bytes long.
    int cutBeforeCharacter(const QByteArray& bytes, int limit) const;

private:
    QTextCodec* m_codec = nullptr;
    const char* m_name = "UTF-8";
};

} // namespace dbf
