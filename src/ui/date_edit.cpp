/*
 * DateEdit pairs a masked QLineEdit with a hidden tool button that opens a modal calendar dialog.
 * date() reads the text through readDateBoxText and setDate() writes it through formatDateBoxText.
 * Every text change emits dateChanged with the parsed date. An event filter shows the button when
 * the edit gains the focus and hides it when the edit loses the focus, except while the calendar
 * is open.
 */
#include "ui/date_edit.h"

#include "text/date_format.h"
#include "text/format_settings.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

DateEdit::DateEdit(QWidget* parent)
    : QWidget(parent), m_edit(new QLineEdit(this)), m_button(new QToolButton(this))
{
    const QChar sep = formatSettings().dateSeparator;
    // In an input mask only a few letters are special; escape the separator anyway.
    const QString s = QStringLiteral("\\") + sep;
    // Two digits, separator, two digits, separator, four digits, with "_" marking blank positions.
    // With "/" the mask reads 99\/99\/9999;_.
    m_edit->setInputMask(QStringLiteral("99") + s + QStringLiteral("99") + s + QStringLiteral("9999;_"));
    m_button->setText(QStringLiteral("..."));
    // The button never takes the focus, so a click on it does not move the focus out of the edit.
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setFixedWidth(20);
    m_button->hide();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_edit);
    layout->addWidget(m_button);
    setFocusProxy(m_edit);
    // The wrapper hands any focus it gets on to the edit.
    setFocusPolicy(m_edit->focusPolicy());
    m_edit->installEventFilter(this);
    connect(m_button, &QToolButton::clicked, this, &DateEdit::showCalendar);
    connect(m_edit, &QLineEdit::textChanged, this, [this] { emit dateChanged(date()); });
}

QDate DateEdit::date() const
{
    return readDateBoxText(m_edit->text());
}

void DateEdit::setDate(const QDate& date)
{
    m_edit->setText(formatDateBoxText(date));
}

QString DateEdit::text() const
{
    return m_edit->text();
}

void DateEdit::showCalendar()
{
    QDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("Select Portfolio Date"));
    auto* calendar = new QCalendarWidget(&dialog);
    calendar->setSelectedDate(date());
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // Activating a day (double-click or Return) accepts the dialog the same way OK does.
    connect(calendar, &QCalendarWidget::activated, &dialog, &QDialog::accept);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(calendar);
    layout->addWidget(buttons);
    // The dialog takes the focus away from the edit; the flag keeps the filter from hiding the
    // button while the dialog is open.
    m_calendarOpen = true;
    const bool ok = dialog.exec() == QDialog::Accepted;
    m_calendarOpen = false;
    if (ok)
        setDate(calendar->selectedDate());
    // Giving the focus back to the edit keeps the button shown after the dialog closes.
    m_edit->setFocus();
}

bool DateEdit::eventFilter(QObject* watched, QEvent* event)
{
    // The calendar button shows only while the box has the focus.
    if (watched == m_edit) {
        if (event->type() == QEvent::FocusIn)
            m_button->show();
        else if (event->type() == QEvent::FocusOut && !m_calendarOpen)
            m_button->hide();
    }
    return QWidget::eventFilter(watched, event);
}
