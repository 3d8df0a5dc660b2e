#pragma once
// The project table as KReport's data source. A detail section that runs over it
// gets one pass per record in the table's own (file) order. The source keeps its
// own place in the rows and reads them without moving the table's current row;
// where the pass ended is left in a Pass that the caller holds, so that the caller
// can make that row current afterwards, as after every pass over the rows.
#include <KReportDataSource>

#include <QStringList>

#include <memory>

class ProjectTable;

class ProjectTableReportSource : public KReportDataSource {
public:
    // Records: the report runs over the rows. ColumnsOnly: the designer's list of
    // columns, which never settles or reads a record.
    enum class Walk { Records, ColumnsOnly };

    // The row a pass over the records was on when it ended, -1 when it never
    // reached a row.
    struct Pass {
        int lastRow = -1;
    };

    // `table` must outlive this source; a null table offers
    // no records. A pass over the records needs the table open: over a closed one (a
    // failed Open leaves it so) this throws DataSetError with the inactive-dataset
    // message, so that Print ends with that error instead of a report without rows.
    // The column list needs no open table.
    explicit ProjectTableReportSource(ProjectTable* table, Walk walk = Walk::Records,
                                      std::shared_ptr<Pass> pass = nullptr);
    ~ProjectTableReportSource() override;

    bool open() override;
    bool close() override;
    // The first move settles a pending record of the table first (its errors pass
    // to the caller), as any pass over the whole table does.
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
    bool moveTo(int row);

    ProjectTable* m_table;
    Walk m_walk;
    std::shared_ptr<Pass> m_pass;
    QStringList m_names;
    int m_row = -1;
};
