#pragma once
// The mapped controls of the details dialog. Each one is a plain Qt control plus a
// ControlMapping (src/ui/record_mapper.h): the control only says how it shows an
// edit text and what value it holds; showing the current record, making it
// pending on the first change, the change mark and the writing at submit time are
// the mapping's and the model's.
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>

#include <vector>

class ControlMapping;
class QButtonGroup;
class QRadioButton;

// A one-line edit. On the hours column it accepts as typed characters only
// digits, "+", "-", "E", "e" and the decimal separator. Escape gives the box the
// column's value back and selects the whole text.
class BoundLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit BoundLineEdit(QWidget* parent = nullptr);
    ControlMapping* mapping() const { return m_mapping; }

    // A typed character the column accepts (the float column's character rule).
    static bool isValidFloatChar(QChar c);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    ControlMapping* m_mapping;
};

// A multi-line text box; Return starts a new line, Tab leaves the memo.
class BoundTextEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit BoundTextEdit(QWidget* parent = nullptr);
    ControlMapping* mapping() const { return m_mapping; }

private:
    ControlMapping* m_mapping;
};

// A drop-down list with choice from the list only: shows the item equal to the column's text, none for any other value.
class BoundComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit BoundComboBox(QWidget* parent = nullptr);
    ControlMapping* mapping() const { return m_mapping; }

private:
    ControlMapping* m_mapping;
};

// A group of radio buttons: one button per item, each with the
// value text it stands for; no button is checked for any other value.
class BoundRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit BoundRadioGroup(QWidget* parent = nullptr);
    ControlMapping* mapping() const { return m_mapping; }

    // Replaces the buttons; `values` pairs with `items` (missing values: the item text).
    void setItems(const QStringList& items, const QStringList& values, int columns);
    QRadioButton* button(int index) const;
    int buttonCount() const { return static_cast<int>(m_buttons.size()); }
    int checkedIndex() const;            // -1 when none is checked
    QString value() const;               // the checked button's value, or ""

private:
    void showValue(const QString& value);
    void updateTabStop();

    ControlMapping* m_mapping;
    QButtonGroup* m_group;
    std::vector<QRadioButton*> m_buttons;
    QStringList m_values;
};
