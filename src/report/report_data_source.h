#pragma once
// The project table as KReport's data source. A detail section that
// runs over it gets one pass per record in the table's own (file) order; the walk
// moves the table's current record and leaves the last record current.
#include <KReportDataSource>

#include <QStringList>

class DataSet;

class ProjectTableReportSource : public KReportDataSource {
public:
    // Records: the report walks the table. ColumnsOnly: the designer's list of columns,
    // which must never move the table's current record.
    enum class Walk { Records, ColumnsOnly };

    // `table` must outlive this source; a null table offers no records. A walk over the
    // records needs the table open: over a closed one (a failed Open leaves it so) this
    // throws DataSetError with the inactive-dataset message, so that Print ends with
    // that error instead of a report without rows. The column list needs no open table.
    explicit ProjectTableReportSource(DataSet* table, Walk walk = Walk::Records);
    ~ProjectTableReportSource() override;

    bool open() override;
    bool close() override;
    bool moveNext() override;
    bool movePrevious() override;
    bool moveFirst() override;
    bool moveLast() override;
    qint64 at() const override;
    qint64 recordCount() const override;
    int fieldNumber(const QString& field) const override;
    QStringList fieldNames() const override;
    // Texts as the project list shows them (HOURS with one decimal); the integer
    // columns as numbers so that check boxes and sums can use them.
    QVariant value(int pos) const override;
    QVariant value(const QString& field) const override;
    QStringList dataSourceNames() const override;
    QString sourceName() const override;

private:
    bool usable() const;
    DataSet* m_table;
    Walk m_walk;
    QStringList m_names;
};
