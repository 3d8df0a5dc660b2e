#pragma once
// The bound controls of the details dialog. Each one is a plain Qt control plus a
// FieldLink (src/ui/field_binding.h): the control only says how it shows a
// column and what value it holds; showing the current record, automatic edit, the
// change mark and writing at post time are the link's.
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>

#include <vector>

class DataSource;
class FieldLink;
class QButtonGroup;
class QRadioButton;

// A one-line edit. On a floating-point column it accepts as typed
// characters only digits, "+", "-", "E", "e" and the decimal separator. Escape
// gives the box the column's value back and selects the whole text.
class BoundLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit BoundLineEdit(QWidget* parent = nullptr);
    FieldLink* link() const { return m_link; }

    // A typed character the column accepts (the float column's character rule).
    static bool isValidFloatChar(QChar c);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    FieldLink* m_link;
};

// A multi-line text box; Return starts a new line, Tab leaves the memo.
class BoundTextEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit BoundTextEdit(QWidget* parent = nullptr);
    FieldLink* link() const { return m_link; }

private:
    FieldLink* m_link;
};

// A drop-down list with choice from the list only: shows the item equal to the column's text, none for any other value.
class BoundComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit BoundComboBox(QWidget* parent = nullptr);
    FieldLink* link() const { return m_link; }

private:
    FieldLink* m_link;
};

// A group of radio buttons: one button per item, each with the
// value text it stands for; no button is checked for any other value.
class BoundRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit BoundRadioGroup(QWidget* parent = nullptr);
    FieldLink* link() const { return m_link; }

    // Replaces the buttons; `values` pairs with `items` (missing values: the item text).
    void setItems(const QStringList& items, const QStringList& values, int columns);
    QRadioButton* button(int index) const;
    int buttonCount() const { return static_cast<int>(m_buttons.size()); }
    int checkedIndex() const;            // -1 when none is checked
    QString value() const;               // the checked button's value, or ""

private:
    void showValue(const QString& value);
    void updateTabStop();

    FieldLink* m_link;
    QButtonGroup* m_group;
    std::vector<QRadioButton*> m_buttons;
    QStringList m_values;
};

// Binds a control's link to a column of a data source.
void bindControl(FieldLink* link, DataSource* source, const QString& fieldName);
