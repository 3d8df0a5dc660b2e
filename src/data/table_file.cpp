/*
 * Reads and writes a dBase-style table file through a TableIo, holding records in two
 * RecordWindows (m_walk for scans, m_aside for single reads) and per-column hashes for text
 * searches. Every write first puts back any earlier failed write, then checks that the file's size
 * and header still match what was last read, throwing TableChangedElsewhere otherwise. Writes are
 * ordered with syncs so that the file reads as its old or its new state at each step. An update
 * first writes a CRC-checked journal of the new record after the end mark, so
 * recoverInterruptedUpdate can finish it. Appends and deletions keep the old count or slot bytes,
 * which putBackOnFailure, the next write or the destructor writes back.
 */
#include "data/table_file.h"

#include "data/column_hashes.h"
#include "data/data_error.h"
#include "data/little_endian.h"
#include "data/number_memo.h"
#include "data/record_window.h"
#include "text/today.h"

#include <QDate>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

namespace {

// Journal after the end mark: magic, slot, record length, record, CRC-32 of all
// of these.
constexpr char kJournalMagic[4] = {'Q', 'J', 'N', 'L'};
// Magic, slot index, record length and CRC, four bytes each; with the leading end mark and the
// record a journal takes 1 + 16 + recordLength bytes, e.g. 117 bytes for 100-byte records.
constexpr int kJournalFixed = 4 + 4 + 4 + 4;

// Table-driven CRC: the 256-entry table is built once, on the first call, and each byte then costs
// one lookup; the register starts all ones and is inverted at the end.
std::uint32_t crc32(const char* data, std::size_t length)
{
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < length; ++i)
        crc = table[(crc ^ static_cast<unsigned char>(data[i])) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

using little_endian::readU32;
using little_endian::writeU32;

} // namespace

// A TableIo factory, when given, opens the file instead of openTableFileIo; readHeader throws on a
// header it cannot read, so no TableFile exists for such a file.
TableFile::TableFile(const QString& path, const TableIoFactory& factory)
    : m_path(path),
      m_io(factory ? factory(path) : openTableFileIo(path)),
      m_walk(std::make_unique<RecordWindow>()),
      m_aside(std::make_unique<RecordWindow>()),
      m_hashes(std::make_unique<ColumnHashes>())
{
    readHeader();
}

// Only the first 64 KiB are read, so the header must fit in them.
void TableFile::readHeader()
{
    const std::int64_t size = m_io->size();
    std::vector<char> head(std::size_t(std::min<std::int64_t>(size, 65536)));
    m_io->readAt(0, head.data(), std::int64_t(head.size()));
    dbf::Header header = dbf::parseHeader(head.data(), std::int64_t(head.size()), size, m_path);

    // Whole records present; a larger count in the header (a torn or foreign
    // write) reads what is there.
    const std::int64_t present = (size - header.headerLength) / header.recordLength;
    // A torn append is clipped, e.g. room for 2.5 records after the header and a declared count of
    // 5 gives 2 records.
    const std::int64_t count = std::min<std::int64_t>(header.recordCount, present);
    if (count > kMaxRecords)
        throw DataSetError(QStringLiteral("Table \"%1\" cannot be read: its header declares %2 records, and the program reads tables of at most %3 records")
                               .arg(m_path)
                               .arg(header.recordCount)
                               .arg(kMaxRecords));
    m_header = std::move(header);
    m_count = int(count);
    // The declared count, not the clipped one, because ensureUnchangedOnDisk compares it with the
    // bytes really in the header.
    m_diskCount = m_header.recordCount;
    m_lastDate.assign(head.begin() + dbf::kDateOffset, head.begin() + dbf::kDateOffset + 3);
    // Snapshot of the header as read; later writes change only its count and date, which
    // m_diskCount and m_lastDate follow.
    m_headBytes.assign(head.begin(), head.begin() + m_header.headerLength);
    m_expectedSize = size;
}

namespace {

// Compares the layout only; count and date are left out, so records added or removed by another
// program still pass.
bool sameColumns(const dbf::Header& a, const dbf::Header& b)
{
    if (a.headerLength != b.headerLength || a.recordLength != b.recordLength || a.languageDriver != b.languageDriver
        || a.columns.size() != b.columns.size())
        return false;
    for (std::size_t i = 0; i < a.columns.size(); ++i) {
        const dbf::Column& x = a.columns[i];
        const dbf::Column& y = b.columns[i];
        if (x.name != y.name || x.type != y.type || x.width != y.width || x.decimals != y.decimals)
            return false;
    }
    return true;
}

} // namespace

// Every cached window and hash is dropped before the header is read again, so nothing read before
// the outside change is served afterwards. On a changed layout it throws with m_header already
// replaced.
void TableFile::reread()
{
    const dbf::Header before = m_header;
    m_walk->clear();
    m_aside->clear();
    m_hashes->clear();
    readHeader();
    if (!sameColumns(before, m_header))
        throw DataSetError(QStringLiteral("The columns of table \"%1\" were changed by another program; open the portfolio again to read it")
                               .arg(m_path));
}

// Never returns; the write paths rely on that to stop before touching the file.
void TableFile::changedElsewhere() const
{
    throw TableChangedElsewhere(QStringLiteral("The table \"%1\" was changed by another program since Quillon read it, "
                                               "so nothing was written to it. The table has been read again.")
                                    .arg(m_path));
}

// The expected header is the snapshot with the count and date this object last wrote put in, so
// only changes made by others differ.
void TableFile::ensureUnchangedOnDisk()
{
    if (m_io->size() != m_expectedSize)
        changedElsewhere();
    std::vector<char> head(m_headBytes.size());
    m_io->readAt(0, head.data(), std::int64_t(head.size()));
    std::vector<char> expected = m_headBytes;
    writeU32(expected.data() + dbf::kCountOffset, m_diskCount);
    std::copy(m_lastDate.begin(), m_lastDate.end(), expected.begin() + dbf::kDateOffset);
    if (head != expected)
        changedElsewhere();
}

// Only slots held in a window are checked: a held copy that differs from the disk means someone
// else rewrote the slot after it was read.
void TableFile::ensureRecordUnchanged(int index, const std::vector<char>& onDisk)
{
    for (const RecordWindow* window : {m_walk.get(), m_aside.get()}) {
        const char* held = window->find(index, recordLength());
        if (held && std::memcmp(held, onDisk.data(), onDisk.size()) != 0)
            changedElsewhere();
    }
}

// Only fields that parse as Invalid are blanked; empty fields and valid numbers are kept, so a
// written record holds numbers or blanks.
void TableFile::blankInvalidNumbers(char* record) const
{
    for (const dbf::Column& c : m_header.columns) {
        double value = 0;
        if ((c.type == 'N' || c.type == 'F') && dbf::parseNumber(record + c.offset, c.width, value) == dbf::NumberParse::Invalid)
            dbf::clearField(record + c.offset, c.width);
    }
}

// Last chance to put back a failed append or update; a destructor may not throw, so a failure here
// is swallowed.
TableFile::~TableFile()
{
    try {
        repairIfNeeded();
    } catch (const std::exception&) {
        // The file stays as the failed write left it; its next open reads the old
        // or the new state.
    }
}

// 64-bit arithmetic, e.g. header 257, records 427 bytes, slot 2 gives 257 + 854 = 1111.
std::int64_t TableFile::slotOffset(int index) const
{
    return std::int64_t(m_header.headerLength) + std::int64_t(index) * m_header.recordLength;
}

// With 427-byte records a window holds 131072 / 427 = 306 slots, so 1000 records are visited as 0,
// 306, 612 and 918 (82 slots). Each pointer stays valid only until the next load into m_walk.
void TableFile::scan(const SlotVisit& visit)
{
    const int perWindow = RecordWindow::capacityFor(recordLength());
    for (int first = 0; first < m_count; first += perWindow) {
        const int count = std::min(perWindow, m_count - first);
        visit(first, count, load(*m_walk, first, count));
    }
}

// `numbers` must have room for m_count * perSlot values; deleted slots get NaN in every place, and
// `live` lists the other slots in slot order.
void TableFile::readAll(const std::vector<NumberColumn>& columns, int perSlot, double* numbers, std::vector<int>& live)
{
    constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();
    std::vector<NumberMemo> memos;
    memos.reserve(columns.size());
    for (const NumberColumn& c : columns)
        memos.emplace_back(c.width);
    live.clear();
    live.reserve(std::size_t(m_count));
    const std::size_t length = std::size_t(recordLength());
    scan([&](int first, int n, const char* bytes) {
        for (int k = 0; k < n; ++k) {
            const int slot = first + k;
            const char* record = bytes + std::size_t(k) * length;
            double* values = numbers + std::size_t(slot) * std::size_t(perSlot);
            if (record[0] == dbf::kDeletedMark) {
                std::fill(values, values + perSlot, kNoValue);
                continue;
            }
            // Any first byte but the live or deleted mark throws, the mark shown as two hex
            // digits, e.g. "0a".
            if (record[0] != dbf::kLiveMark)
                throw DataSetError(QStringLiteral("Record %1 of table \"%2\" is damaged (deletion mark 0x%3)")
                                       .arg(slot + 1)
                                       .arg(m_path)
                                       .arg(int(static_cast<unsigned char>(record[0])), 2, 16, QLatin1Char('0')));
            live.push_back(slot);
            for (std::size_t i = 0; i < columns.size(); ++i) {
                const NumberColumn& c = columns[i];
                const NumberMemo::Parsed& parsed = memos[i].parse(record + c.offset);
                // A cell that holds no number (the overflow mark of dBase, a
                // stray text) reads as no value, as other dBase readers read it.
                if (parsed.result != dbf::NumberParse::Value) {
                    values[c.place] = kNoValue;
                    continue;
                }
                // A whole-number column with a value such as 2.5 throws instead of reading as no
                // value.
                if (c.whole && !parsed.wholeInt)
                    throw DataSetError(QStringLiteral("Record %1 of table \"%2\" holds \"%3\" in column %4, which is not a whole number")
                                           .arg(slot + 1)
                                           .arg(m_path)
                                           .arg(QString::fromLatin1(record + c.offset, c.width).trimmed())
                                           .arg(c.name));
                values[c.place] = parsed.value;
            }
        }
    });
}

// Returns the position in `slots` of the first match, not its slot, or -1. The hashes cover all
// m_count slots, with records read through recordAside, and each hash match is confirmed by
// comparing the trimmed bytes, since different texts can share a hash.
int TableFile::findText(int offset, int width, std::string_view key, const std::vector<int>& slots)
{
    const std::uint32_t keyHash = ColumnHashes::of(key);
    const auto& hashes = m_hashes->column(offset, width, m_count, [this](int s) { return recordAside(s); });
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const int slot = slots[i];
        if (hashes[std::size_t(slot)] == keyHash && dbf::trimmedBytes(recordAside(slot) + offset, width) == key)
            return int(i);
    }
    return -1;
}

// Slot must be below m_count. With 306 slots a window and a window starting at 500, reading slot
// 400 loads 95..400; reading slot 900 of 1000 loads 900..999.
const char* TableFile::read(RecordWindow& window, int slot)
{
    if (const char* held = window.find(slot, recordLength()))
        return held;
    // Forward from the slot, or backward when the reader goes back (a grid
    // scrolled up), so that the next reads in that direction are held too.
    const int perWindow = RecordWindow::capacityFor(recordLength());
    const int first = slot < window.first() ? std::max(0, slot - perWindow + 1) : slot;
    load(window, first, std::min(perWindow, m_count - first));
    return window.find(slot, recordLength());
}

// prepare empties the window before the read, so a throwing readSlots leaves it holding nothing;
// hold marks the slots only after success.
const char* TableFile::load(RecordWindow& window, int first, int count)
{
    char* bytes = window.prepare(first, count, recordLength());
    readSlots(first, count, bytes);
    window.hold(count);
    return bytes;
}

// One read for all `count` records; a slot awaiting repair is overlaid with its saved bytes.
void TableFile::readSlots(int first, int count, char* out)
{
    const std::size_t length = std::size_t(recordLength());
    m_io->readAt(slotOffset(first), out, std::int64_t(count) * std::int64_t(length));
    // A write that failed part-way may have left the file's copy torn: the old
    // record stands until the repair.
    if (m_slotToRestore && m_slotToRestore->index >= first && m_slotToRestore->index < first + count)
        std::memcpy(out + std::size_t(m_slotToRestore->index - first) * length, m_slotToRestore->bytes.data(), length);
}

// Goes through readSlots, so a slot awaiting repair reads as its saved old bytes rather than a
// torn write.
std::vector<char> TableFile::readRecord(int slot)
{
    std::vector<char> bytes(static_cast<std::size_t>(recordLength()));
    readSlots(slot, 1, bytes.data());
    return bytes;
}

// Read from the file itself, since a failed writeCount may have changed some bytes without
// updating m_diskCount.
std::uint32_t TableFile::readCountOnDisk()
{
    char bytes[4];
    m_io->readAt(dbf::kCountOffset, bytes, 4);
    return readU32(bytes);
}

// Example 255 to 256: bytes FF 00 go to 00 01; byte 1 is written first, reading FF 01 = 511
// (clipped to the records present), then byte 0 gives 256. m_diskCount changes only once all bytes
// are written.
void TableFile::writeCount(std::uint32_t from, std::uint32_t to)
{
    // Growing: most significant changed byte first; shrinking: least significant
    // first. Every prefix then reads as `from` or as a count beyond `to`, which the
    // reader clips to the records present.
    char oldBytes[4];
    char newBytes[4];
    writeU32(oldBytes, from);
    writeU32(newBytes, to);
    for (int k = 0; k < 4; ++k) {
        const int i = to > from ? 3 - k : k;
        if (oldBytes[i] != newBytes[i])
            m_io->writeAt(dbf::kCountOffset + i, newBytes + i, 1);
    }
    m_diskCount = to;
}

// Skipped when the file already holds today's date, saving a write per record.
void TableFile::writeDate()
{
    char date[3];
    dbf::encodeDate(today(), date);
    if (std::equal(date, date + 3, m_lastDate.begin()))
        return;
    m_io->writeAt(dbf::kDateOffset, date, 3);
    m_lastDate.assign(date, date + 3);
}

// A failed repair leaves its restore field set and is ignored, so the original exception is
// rethrown.
template <class Steps>
void TableFile::putBackOnFailure(Steps steps)
{
    try {
        steps();
    } catch (...) {
        // The old state goes back at once where the file still takes the few bytes
        // that needs; otherwise the next write or the close tries again.
        try {
            repairIfNeeded();
        } catch (const std::exception&) {
        }
        throw;
    }
}

// Cutting after the end mark also drops any journal, and the new size becomes the one
// ensureUnchangedOnDisk expects.
void TableFile::writeEndMarkAndCut()
{
    const char mark = dbf::kEndOfFile;
    m_io->writeAt(endOffset(), &mark, 1);
    m_io->truncate(endOffset() + 1);
    m_expectedSize = endOffset() + 1;
}

// Each restore field is reset only after its writes and syncs succeed, so a failing repair is
// tried again later. The end mark and cut drop a partly appended record or a leftover journal.
void TableFile::repairIfNeeded()
{
    if (m_countToRestore) {
        writeCount(readCountOnDisk(), *m_countToRestore);
        m_io->sync();
        writeEndMarkAndCut();
        m_io->sync();
        m_countToRestore.reset();
    }
    if (m_slotToRestore) {
        m_io->writeAt(slotOffset(m_slotToRestore->index), m_slotToRestore->bytes.data(),
                      std::int64_t(m_slotToRestore->bytes.size()));
        m_io->sync();
        writeEndMarkAndCut();
        m_io->sync();
        m_slotToRestore.reset();
    }
}

// Returns false, changing nothing, unless a whole journal follows the end mark with the magic,
// this record length, a slot below m_count and a matching CRC. Because update syncs the journal
// before touching the slot, a valid journal holds the complete new record, which is written into
// its slot; then the journal is cut and the caches follow.
bool TableFile::recoverInterruptedUpdate()
{
    const int length = recordLength();
    const std::int64_t start = endOffset();
    const std::int64_t journalSize = 1 + kJournalFixed + length;
    if (m_io->size() < start + journalSize)
        return false;
    std::vector<char> journal(static_cast<std::size_t>(journalSize));
    m_io->readAt(start, journal.data(), journalSize);
    const char* j = journal.data() + 1;
    if (journal[0] != dbf::kEndOfFile || std::memcmp(j, kJournalMagic, 4) != 0)
        return false;
    const std::uint32_t index = readU32(j + 4);
    if (readU32(j + 8) != std::uint32_t(length) || index >= std::uint32_t(m_count))
        return false;
    if (readU32(j + 12 + length) != crc32(j, std::size_t(12 + length)))
        return false;
    const char* record = j + 12;
    m_io->writeAt(slotOffset(int(index)), record, length);
    m_io->sync();
    writeEndMarkAndCut();
    m_io->sync();
    m_walk->stored(int(index), record, length);
    m_aside->stored(int(index), record, length);
    m_hashes->stored(int(index), record);
    return true;
}

// Returns the new slot. The record and its end mark go after the old records while the count still
// excludes them, then the count grows; a reader clips to the count, so it sees the old or the new
// table.
int TableFile::append(const char* record)
{
    repairIfNeeded();
    ensureUnchangedOnDisk();
    writeDate();
    const int length = recordLength();
    std::vector<char> bytes(record, record + length);
    blankInvalidNumbers(bytes.data());
    bytes.push_back(dbf::kEndOfFile);
    // From the first byte of the record on, a failure (a full disk) puts the old
    // count, length and end mark back.
    m_countToRestore = std::uint32_t(m_count);
    putBackOnFailure([&] {
        m_io->writeAt(endOffset(), bytes.data(), std::int64_t(bytes.size()));
        // Nothing may follow the new record: stale bytes there would count as
        // records while the count is being written.
        m_io->truncate(endOffset() + length + 1);
        m_io->sync();
        writeCount(m_diskCount, std::uint32_t(m_count + 1));
        m_io->sync();
    });
    m_countToRestore.reset();
    m_hashes->stored(m_count, bytes.data());
    const int slot = m_count++;
    m_expectedSize = endOffset() + 1;
    return slot;
}

// Order: journal after the end mark, sync, slot, sync, cut the journal. A crash after the first
// sync leaves a journal that recoverInterruptedUpdate can replay; a failure puts the old slot
// bytes back. The caches take the blanked bytes, so they match the disk.
void TableFile::update(int index, const char* given)
{
    repairIfNeeded();
    ensureUnchangedOnDisk();
    std::vector<char> onDisk = readRecord(index);
    ensureRecordUnchanged(index, onDisk);
    writeDate();
    const int length = recordLength();
    std::vector<char> bytes(given, given + length);
    blankInvalidNumbers(bytes.data());
    const char* record = bytes.data();
    m_slotToRestore = SlotToRestore{index, std::move(onDisk)};

    std::vector<char> journal(std::size_t(1 + kJournalFixed + length));
    char* j = journal.data() + 1;
    journal[0] = dbf::kEndOfFile;
    std::memcpy(j, kJournalMagic, 4);
    writeU32(j + 4, std::uint32_t(index));
    writeU32(j + 8, std::uint32_t(length));
    std::memcpy(j + 12, record, std::size_t(length));
    writeU32(j + 12 + length, crc32(j, std::size_t(12 + length)));
    putBackOnFailure([&] {
        m_io->writeAt(endOffset(), journal.data(), std::int64_t(journal.size()));
        m_io->sync();
        m_io->writeAt(slotOffset(index), record, length);
        m_io->sync();
        writeEndMarkAndCut();
        m_io->sync();
    });
    m_slotToRestore.reset();
    m_walk->stored(index, record, length);
    m_aside->stored(index, record, length);
    m_hashes->stored(index, record);
}

// One byte is written; the windows get the mark, and the hashes are not changed.
void TableFile::markDeleted(int index)
{
    repairIfNeeded();
    ensureUnchangedOnDisk();
    std::vector<char> onDisk = readRecord(index);
    ensureRecordUnchanged(index, onDisk);
    writeDate();
    const int length = recordLength();
    m_slotToRestore = SlotToRestore{index, std::move(onDisk)};
    const char mark = dbf::kDeletedMark;
    putBackOnFailure([&] {
        m_io->writeAt(slotOffset(index), &mark, 1);
        m_io->sync();
    });
    m_slotToRestore.reset();
    m_walk->markDeleted(index, mark, length);
    m_aside->markDeleted(index, mark, length);
}

// The file is cut to its header before the count is written, so a reader clips to zero records
// even while the count is stale; m_countToRestore of 0 makes a failed count write retry towards 0.
void TableFile::empty()
{
    repairIfNeeded();
    ensureUnchangedOnDisk();
    writeDate();
    m_io->truncate(m_header.headerLength);
    m_expectedSize = m_header.headerLength;
    // From here on the file holds no record, whatever its count says.
    m_count = 0;
    m_walk->clear();
    m_aside->clear();
    m_hashes->clear();
    m_countToRestore = 0;
    putBackOnFailure([&] {
        m_io->sync();
        writeCount(m_diskCount, 0);
        m_io->sync();
    });
    m_countToRestore.reset();
}
