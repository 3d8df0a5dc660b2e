#pragma once
// One open dBase table file: its header, reads of its records through two small
// windows (see record()), and the writes of post, delete and emptying, ordered so
// that a crash or a failed write at any point leaves a file that opens with the
// old or the new state of the record. No record is held beyond the windows.
//
// - Append: the record and a new end mark go after the last counted record and are
//   synced before the header's count grows. The count bytes are written one by one
//   from the most significant changed byte down, so any prefix of that write reads
//   as the old count or as a larger one; a reader takes the smaller of the header's
//   count and the whole records present, which is then the old or the new count.
// - Update: a journal (the slot number and the new record, with a checksum) is
//   written and synced after the end mark, then the record in place, then the
//   journal is cut off. Opening a file whose journal is whole replays it, so a torn
//   record in place is never read.
// - Delete: one byte, the deletion mark.
// - Emptying: the file is cut back to the end of its header first (no record is
//   present, so any count reads as 0), then the count is set to 0.
// Before each write the header and the file's size are read again, and an update
// or delete compares the record on disk with the copy read before: a file that
// another program changed since is not written over (TableChangedElsewhere), and
// reread() takes its new state. While the table is open its file is locked (see
// openTableFileIo), which keeps other Quillon windows out; other dBase programs
// may not lock.
// A numeric cell that holds no number (dBase's overflow mark "****", "1.2.3")
// reads as no value, and a write of its record stores it as no value.
// After a failed write the file may hold a half-done step; the next write (or
// close) first puts the old state back. Until then reads see the old state: the
// old bytes of the record being written are kept and read in place of the file's,
// and the count in memory stays the old one.
#include "data/dbf_format.h"
#include "data/table_io.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

class ColumnHashes;
class RecordWindow;

class TableFile {
public:
    // Opens the file and checks its header. Reads no record and writes nothing.
    TableFile(const QString& path, const TableIoFactory& factory);
    ~TableFile();
    TableFile(const TableFile&) = delete;
    TableFile& operator=(const TableFile&) = delete;

    const QString& path() const { return m_path; }
    const dbf::Header& header() const { return m_header; }
    int recordLength() const { return m_header.recordLength; }
    // Record slots present: the header's count, or fewer when the file ends earlier.
    int slotCount() const { return m_count; }
    // The record count in the header as the file was opened, which may be more
    // than the records present.
    std::uint32_t declaredCount() const { return m_header.recordCount; }

    // The record in a slot (0 <= slot < slotCount()). The walk window serves the
    // record that an edit starts from, the aside window the reads by row (list
    // cells, passes over the rows, searches), so that neither pushes the other's
    // records out. The
    // pointer stays valid until the next read through the same window; writes
    // keep the records a window holds up to date. Throws DataSetError when the
    // file cannot be read.
    const char* record(int slot) { return read(*m_walk, slot); }
    const char* recordAside(int slot) { return read(*m_aside, slot); }

    // Visits every slot in file order, a window's worth at a time, as
    // visit(firstSlot, count, bytes) through the walk window.
    using SlotVisit = std::function<void(int first, int count, const char* bytes)>;
    void scan(const SlotVisit& visit);

    // A numeric column that readAll() parses.
    struct NumberColumn {
        QString name;       // for the message about a value that is not a number
        int offset = 0;
        int width = 0;
        int place = 0;      // index among a slot's numbers
        bool whole = false; // only whole numbers in the range of int are values
    };
    // Reads every slot once, in file order: `live` gets the slots that are not
    // marked deleted, and `numbers` (slotCount() rows of `perSlot`) the parsed
    // columns, NaN for no value and for every column of a deleted slot. Recent
    // field texts are remembered, since the same few recur. A cell that holds no
    // number reads as no value. Throws DataSetError for a damaged deletion mark
    // or a fraction (or a number beyond int) in a `whole` column.
    void readAll(const std::vector<NumberColumn>& columns, int perSlot, double* numbers, std::vector<int>& live);

    // The first of `slots` (in their order) whose text column at `offset`/`width`
    // holds exactly `key` without its blank fill; its place in `slots`, or -1.
    // Reads through the aside window; hashes of the column kept between searches
    // make repeated searches cheap.
    int findText(int offset, int width, std::string_view key, const std::vector<int>& slots);

    // Finishes an update that was interrupted after its journal was written. Returns
    // true when a record was rewritten.
    bool recoverInterruptedUpdate();

    // Reads the header again after TableChangedElsewhere: the records present,
    // the count and the date as the file now has them; every window is dropped.
    // Throws DataSetError, naming the file, when the file is no table any more or
    // its columns changed.
    void reread();

    // The most records a table may hold: a header (or a sparse file) claiming
    // more is refused at open with a message naming the file, before anything is
    // allocated for them.
    static constexpr std::int64_t kMaxRecords = 20'000'000;

    // The durable operations; each throws DataSetError on a failed write, after
    // which the records read as before it, and TableChangedElsewhere, writing
    // nothing, when another program changed the file since it was read.
    int append(const char* record);        // returns the new slot
    void update(int index, const char* record);
    void markDeleted(int index);
    void empty();

private:
    // Reads and checks the header; sets everything that follows from it.
    void readHeader();
    // Throws TableChangedElsewhere when the file's header or size is not as this
    // table last read or wrote it.
    void ensureUnchangedOnDisk();
    // The same for a record about to be rewritten (its bytes as read from the
    // file), compared with a copy that a window holds, if any.
    void ensureRecordUnchanged(int index, const std::vector<char>& onDisk);
    [[noreturn]] void changedElsewhere() const;
    // Stores a numeric cell that holds no number as no value (blanks).
    void blankInvalidNumbers(char* record) const;
    std::int64_t slotOffset(int index) const;
    std::int64_t endOffset() const { return slotOffset(m_count); }
    void repairIfNeeded();
    // Runs the write steps of an operation; when one fails, puts the old state
    // back at once if it can, and passes the error on.
    template <class Steps>
    void putBackOnFailure(Steps steps);
    void writeCount(std::uint32_t from, std::uint32_t to);
    std::uint32_t readCountOnDisk();
    void writeDate();
    void writeEndMarkAndCut();
    const char* read(RecordWindow& window, int slot);
    const char* load(RecordWindow& window, int first, int count);
    void readSlots(int first, int count, char* out);
    std::vector<char> readRecord(int slot);

    QString m_path;
    std::unique_ptr<TableIo> m_io;
    dbf::Header m_header;
    int m_count = 0;                 // slots of the table
    std::uint32_t m_diskCount = 0;   // the count as last written to the header
    std::vector<char> m_lastDate;    // the header's date bytes as last written
    std::vector<char> m_headBytes;   // the header as read (count and date: above)
    std::int64_t m_expectedSize = 0; // the file's size as last read or written
    std::unique_ptr<RecordWindow> m_walk;
    std::unique_ptr<RecordWindow> m_aside;
    std::unique_ptr<ColumnHashes> m_hashes; // of the text columns searched so far

    // What a failed write may have left half-done, put back before the next write.
    std::optional<std::uint32_t> m_countToRestore;
    struct SlotToRestore {
        int index;
        std::vector<char> bytes;
    };
    std::optional<SlotToRestore> m_slotToRestore;
};
