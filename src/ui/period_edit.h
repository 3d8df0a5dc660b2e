#pragma once
// The period box: a whole number within its limits. Typed text is taken
// as a number at once (every keystroke that changes the value raises valueChanged);
// a number outside the limits gives the nearest limit while the text stays as typed
// (a typed 0 shows "0" with the value 1); an empty box keeps its value.
#include <QSpinBox>


class PeriodEdit : public QSpinBox {
    Q_OBJECT
public:
    explicit PeriodEdit(QWidget* parent = nullptr);

signals:
    // The text shown may have changed: typing, a step, and the box's own correction
    // of a number outside its limits when it gives up the focus ("0" becomes "1").
    void shownTextChanged(const QString& text);

protected:
    QValidator::State validate(QString& text, int& pos) const override;
    int valueFromText(const QString& text) const override;
    QString textFromValue(int value) const override;
};

// The value a text gives within [minimum, maximum]; false when it is no number.
bool periodFromText(const QString& text, int minimum, int maximum, int& value);
