#pragma once
// Changes to a table file as another dBase program makes them while this program
// has the table open: straight to the file, without its lock.
#include "common/test_support.h"
#include "data/dbf_format.h"
#include "data/little_endian.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

namespace outside_writer {

// Appends a record with a title and priority 2: the record after the last one,
// the end mark after it, the count in the header one up.
inline void appendRecord(const QString& path, const char* title)
{
    QByteArray bytes = testing_support::readFileBytes(path);
    const int headerLength = little_endian::readU16(bytes.constData() + 8);
    const int recordLength = little_endian::readU16(bytes.constData() + 10);
    const std::uint32_t count = little_endian::readU32(bytes.constData() + dbf::kCountOffset);
    QByteArray record(recordLength, ' ');
    record.replace(1, 6, "     2");
    record.replace(7, int(qstrlen(title)), title);
    bytes.truncate(headerLength + int(count) * recordLength);
    bytes += record;
    bytes += char(dbf::kEndOfFile);
    little_endian::writeU32(bytes.data() + dbf::kCountOffset, count + 1);
    ASSERT_TRUE(testing_support::writeFileBytes(path, bytes));
}

// Gives the record in a slot another title in place: the record's bytes only,
// header and size as they were.
inline void retitleRecord(const QString& path, int slot, const char* title)
{
    QByteArray bytes = testing_support::readFileBytes(path);
    const int headerLength = little_endian::readU16(bytes.constData() + 8);
    const int recordLength = little_endian::readU16(bytes.constData() + 10);
    bytes.replace(headerLength + slot * recordLength + 7, 100, QByteArray(title).leftJustified(100, ' '));
    ASSERT_TRUE(testing_support::writeFileBytes(path, bytes));
}

} // namespace outside_writer
