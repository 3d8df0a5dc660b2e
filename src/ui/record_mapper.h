#pragma once
// Maps the details dialog's controls to the list model's current row, one control
// per column (section), through the cells' edit texts (Qt::EditRole).
//
// Not a QDataWidgetMapper: the dialog's rules need the change itself, not the
// control's value at the end. The first user change in a control makes the
// record pending at once (its marker turns to "being changed"), and only changed
// controls write their text, when the table settles or submits the record; an
// untouched control leaves its column as stored, so hours with more than one
// decimal keep them although the box shows one. The model keeps those texts
// (ProjectTableModel::setData), so a text that the column refuses stays in its
// control, marked changed, until the record is submitted or reverted.
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

class ControlMapping;
class ProjectTableModel;

class RecordMapper : public QObject {
    Q_OBJECT
public:
    explicit RecordMapper(ProjectTableModel& model, QObject* parent = nullptr);
    ~RecordMapper() override;

    ProjectTableModel& model() const { return m_model; }
    // Maps a control to a column of the model; it shows the current row at once.
    void addMapping(ControlMapping* mapping, int section);

private:
    friend class ControlMapping;
    void removeMapping(ControlMapping* mapping);
    void showAll();
    void showUnchanged(int firstSection, int lastSection);

    ProjectTableModel& m_model;
    std::vector<ControlMapping*> m_mappings;
};

// One control mapped to one column of the current row. The control says how it
// shows an edit text and what text it holds; the mapping does the rest,
// identically for every kind of control.
class ControlMapping : public QObject {
    Q_OBJECT
public:
    // Shows an edit text in the control; null when there is no record to show.
    using ShowFn = std::function<void(const QString* text)>;
    // The control's value as the text to write into the column.
    using ValueFn = std::function<QString()>;

    ControlMapping(QObject* control, ShowFn show, ValueFn value);
    ~ControlMapping() override;

    int section() const { return m_section; }
    bool isMapped() const { return m_mapper; }
    // The control holds a change that the record has not taken yet.
    bool isChanged() const;

    // The user changed the control's value (changes while the mapping shows a value
    // are not the user's). When the record cannot take a change, the control shows
    // the stored value again.
    void controlChanged();
    // Drops the change: the control shows the column's value again.
    void revert();

private:
    friend class RecordMapper;
    void show();

    ShowFn m_show;
    ValueFn m_value;
    QPointer<RecordMapper> m_mapper;
    int m_section = -1;
    bool m_showing = false;
};
