#pragma once
// Table file bytes made column text by column text, for tables as other programs
// write them.
#include "data/dbf_format.h"

#include <QByteArray>
#include <QDate>

#include <initializer_list>
#include <vector>

// Builds table bytes record by record: each record is given as its column texts.
class TableBuilder {
public:
    explicit TableBuilder(std::vector<dbf::Column> columns, unsigned char languageDriver = 0)
    {
        m_header.columns = std::move(columns);
        m_header.languageDriver = languageDriver;
    }

    TableBuilder& record(std::initializer_list<const char*> values, char mark = ' ')
    {
        QByteArray r(1, mark);
        std::size_t i = 0;
        for (const char* v : values) {
            const dbf::Column& c = m_header.columns[i++];
            QByteArray text(v);
            if (c.type == 'C')
                r += text.leftJustified(c.width, ' ', true);
            else
                r += text.rightJustified(c.width, ' ', true);
        }
        m_records += r;
        ++m_header.recordCount;
        return *this;
    }

    QByteArray bytes()
    {
        dbf::Header h = m_header;
        return dbf::encodeHeader(h, QDate(2026, 1, 2)) + m_records + QByteArray(1, dbf::kEndOfFile);
    }

private:
    dbf::Header m_header;
    QByteArray m_records;
};
