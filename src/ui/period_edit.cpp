#include "ui/period_edit.h"

#include <QLineEdit>

#include <algorithm>

PeriodEdit::PeriodEdit(QWidget* parent) : QSpinBox(parent)
{
    // The spin box rewrites its text with the line edit's signals blocked (a step, or
    // the correction when the box gives up the focus), so each of these is watched.
    const auto tellText = [this] { emit shownTextChanged(text()); };
    connect(lineEdit(), &QLineEdit::textChanged, this, tellText);
    connect(this, &QSpinBox::textChanged, this, tellText);
    connect(this, &QAbstractSpinBox::editingFinished, this, tellText);
}

bool periodFromText(const QString& text, int minimum, int maximum, int& value)
{
    const QString t = text.trimmed();
    int i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
        negative = t[i++] == QLatin1Char('-');
    if (i == t.size())
        return false;
    long long magnitude = 0;
    for (; i < t.size(); ++i) {
        if (t[i] < QLatin1Char('0') || t[i] > QLatin1Char('9'))
            return false;
        // Past the limits the exact size no longer matters, only the side.
        if (magnitude < 1'000'000'000'000LL)
            magnitude = magnitude * 10 + (t[i].unicode() - '0');
    }
    const long long number = negative ? -magnitude : magnitude;
    value = static_cast<int>(std::clamp<long long>(number, minimum, maximum));
    return true;
}

QValidator::State PeriodEdit::validate(QString& text, int&) const
{
    int value = 0;
    if (periodFromText(text, minimum(), maximum(), value))
        return QValidator::Acceptable;
    const QString t = text.trimmed();
    if (t.isEmpty() || t == QLatin1String("-") || t == QLatin1String("+"))
        return QValidator::Intermediate;
    return QValidator::Invalid;
}

int PeriodEdit::valueFromText(const QString& text) const
{
    int v = value();
    periodFromText(text, minimum(), maximum(), v);
    return v;
}

QString PeriodEdit::textFromValue(int value) const
{
    // Plain digits, whatever the locale's grouping or digit forms.
    return QString::number(value);
}
