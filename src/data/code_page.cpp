#include "data/code_page.h"

#include <QTextCodec>

#include <algorithm>

namespace dbf {

namespace {

struct DriverPage {
    unsigned char driver;
    const char* name;  // as users know it
    const char* codec; // as the text codecs know it
};

// The language driver bytes that dBase, FoxPro and the common writers put in
// the header, and the page each stands for.
constexpr DriverPage kPages[] = {
    {0x01, "cp437", "IBM437"},       {0x02, "cp850", "IBM850"},       {0x03, "cp1252", "windows-1252"},
    {0x04, "mac_roman", "macintosh"}, {0x08, "cp865", "IBM865"},      {0x09, "cp437", "IBM437"},
    {0x0A, "cp850", "IBM850"},       {0x0B, "cp437", "IBM437"},       {0x0D, "cp437", "IBM437"},
    {0x0E, "cp850", "IBM850"},       {0x0F, "cp437", "IBM437"},       {0x10, "cp850", "IBM850"},
    {0x11, "cp437", "IBM437"},       {0x12, "cp850", "IBM850"},       {0x13, "cp932", "Shift_JIS"},
    {0x14, "cp850", "IBM850"},       {0x15, "cp437", "IBM437"},       {0x16, "cp850", "IBM850"},
    {0x17, "cp865", "IBM865"},       {0x18, "cp437", "IBM437"},       {0x19, "cp437", "IBM437"},
    {0x1A, "cp850", "IBM850"},       {0x1B, "cp437", "IBM437"},       {0x1C, "cp863", "IBM863"},
    {0x1D, "cp850", "IBM850"},       {0x1F, "cp852", "IBM852"},       {0x22, "cp852", "IBM852"},
    {0x23, "cp852", "IBM852"},       {0x24, "cp860", "IBM860"},       {0x25, "cp850", "IBM850"},
    {0x26, "cp866", "IBM866"},       {0x37, "cp850", "IBM850"},       {0x40, "cp852", "IBM852"},
    {0x4D, "cp936", "GBK"},          {0x4E, "cp949", "windows-949"},  {0x4F, "cp950", "Big5"},
    {0x50, "cp874", "windows-874"},  {0x57, "cp1252", "windows-1252"}, {0x58, "cp1252", "windows-1252"},
    {0x59, "cp1252", "windows-1252"}, {0x64, "cp852", "IBM852"},      {0x65, "cp866", "IBM866"},
    {0x66, "cp865", "IBM865"},       {0x67, "cp861", "IBM861"},       {0x6B, "cp857", "IBM857"},
    {0x78, "cp950", "Big5"},         {0x79, "cp949", "windows-949"},  {0x7A, "cp936", "GBK"},
    {0x7B, "cp932", "Shift_JIS"},    {0x7C, "cp874", "windows-874"},  {0x7D, "cp1255", "windows-1255"},
    {0x7E, "cp1256", "windows-1256"}, {0x96, "mac_cyrillic", "x-mac-cyrillic"}, {0x98, "mac_greek", "x-mac-greek"},
    {0x97, "mac_latin2", "x-mac-centraleurroman"}, {0xC8, "cp1250", "windows-1250"}, {0xC9, "cp1251", "windows-1251"},
    {0xCA, "cp1254", "windows-1254"}, {0xCB, "cp1253", "windows-1253"},
};

} // namespace

CodePage CodePage::forLanguageDriver(unsigned char driver)
{
    CodePage page;
    const DriverPage* found = nullptr;
    for (const DriverPage& p : kPages)
        if (p.driver == driver)
            found = &p;
    if (!found)
        return page;
    if (QTextCodec* codec = QTextCodec::codecForName(found->codec)) {
        page.m_codec = codec;
        page.m_name = found->name;
    }
    return page;
}

QString CodePage::name() const
{
    return QString::fromLatin1(m_name);
}

QString CodePage::decode(const char* bytes, int length) const
{
    if (!m_codec)
        return QString::fromUtf8(bytes, length);
    return m_codec->toUnicode(bytes, length);
}

bool CodePage::encode(const QString& text, QByteArray& out, QString& missing) const
{
    if (!m_codec) {
        out = text.toUtf8();
        return true;
    }
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    out = m_codec->fromUnicode(text.constData(), int(text.size()), &state);
    if (state.invalidChars == 0)
        return true;
    // Find the first character the page lacks, for the message.
    for (int i = 0; i < text.size(); ++i) {
        const int length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        QTextCodec::ConverterState one(QTextCodec::IgnoreHeader);
        m_codec->fromUnicode(text.constData() + i, length, &one);
        if (one.invalidChars > 0) {
            missing = text.mid(i, length);
            return false;
        }
        i += length - 1;
    }
    missing = text;
    return false;
}

int CodePage::cutBeforeCharacter(const QByteArray& bytes, int limit) const
{
    int n = std::min(int(bytes.size()), limit);
    if (n == bytes.size())
        return n;
    if (!m_codec) {
        // Step back over UTF-8 continuation bytes.
        while (n > 0 && (static_cast<unsigned char>(bytes[n]) & 0xC0) == 0x80)
            --n;
        return n;
    }
    // The longest start whose characters, decoded and encoded again, give back
    // exactly its bytes: a start that ends inside a character of several bytes
    // does not (the converter holds its partial bytes back or replaces them).
    const QString whole = m_codec->toUnicode(bytes);
    for (; n > 0; --n) {
        const QString part = m_codec->toUnicode(bytes.constData(), n);
        if (whole.startsWith(part) && m_codec->fromUnicode(part) == QByteArray::fromRawData(bytes.constData(), n))
            return n;
    }
    return 0;
}

} // namespace dbf
