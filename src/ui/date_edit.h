#pragma once
// The date box: month, day and four-digit year with the locale's date
// separator, typed under an input mask, with a calendar pop-up ("Select Portfolio
// Date") on a small button shown while the box has the focus. A text that is empty
// or holds no valid date reads as today's date.
#include <QDate>
#include <QWidget>

class QLineEdit;
class QToolButton;

class DateEdit : public QWidget {
    Q_OBJECT
public:
    explicit DateEdit(QWidget* parent = nullptr);

    QDate date() const;                 // today when the text holds no valid date
    void setDate(const QDate& date);
    QString text() const;               // the text as shown, without mask blanks
    QLineEdit* lineEdit() const { return m_edit; }
    QToolButton* calendarButton() const { return m_button; }

    // Opens the calendar pop-up; OK puts its date in the box.
    void showCalendar();

signals:
    // The box's text changed (typed, chosen in the calendar, or set): its date now.
    void dateChanged(const QDate& date);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_edit;
    QToolButton* m_button;
    bool m_calendarOpen = false;
};
