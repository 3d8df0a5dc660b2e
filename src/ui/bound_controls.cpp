/*
 * Binds four kinds of controls to record fields, each through its own ControlMapping. Each
 * constructor gives the mapping a setter that shows a value (null means no value) and a getter
 * that reads the control, then connects the control's change signal to controlChanged.
 * BoundLineEdit also filters keys for float columns. BoundRadioGroup builds its buttons in
 * setItems and keeps buttons, values and group ids aligned by index.
 */
#include "ui/bound_controls.h"

#include "plan/project_list_columns.h"
#include "text/format_settings.h"
#include "ui/record_mapper.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QKeyEvent>
#include <QRadioButton>

// --- BoundLineEdit ------------------------------------------------------------------

BoundLineEdit::BoundLineEdit(QWidget* parent) : QLineEdit(parent)
{
    // Null shows as an empty text; setText emits textChanged, so showing a value also reaches
    // controlChanged.
    m_mapping = new ControlMapping(
        this, [this](const QString* value) { setText(value ? *value : QString()); }, [this] { return text(); });
    connect(this, &QLineEdit::textChanged, m_mapping, &ControlMapping::controlChanged);
}

// Judges single characters, not their order: every character of "-1e5" and of "e--" passes alike.
bool BoundLineEdit::isValidFloatChar(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('+') || c == QLatin1Char('-')
        || c == QLatin1Char('E') || c == QLatin1Char('e') || c == formatSettings().decimalSeparator;
}

void BoundLineEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // The box uses Escape itself: back to the column's value, the dialog stays.
        m_mapping->revert();
        selectAll();
        event->accept();
        return;
    }
    const int section = m_mapping->section();
    // Filtering applies only to a mapped box whose section, checked against the column count
    // before indexing, names a column of kind Float.
    const bool hours = m_mapping->isMapped() && section >= 0 && section < kProjectListColumnCount
        && columnSpec(kProjectListColumns[std::size_t(section)].column).kind == ColumnKind::Float;
    const QString typed = event->text();
    const bool command = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // Ctrl, Alt or Meta chords pass untouched, so shortcuts such as paste keep working and their
    // text is not filtered here.
    if (hours && !typed.isEmpty() && !command) {
        bool printable = true;
        bool valid = true;
        for (QChar c : typed) {
            printable = printable && c.isPrint();
            valid = valid && isValidFloatChar(c);
        }
        // A key is dropped only when all its characters are printable and one is invalid;
        // Backspace's control character passes on.
        if (printable && !valid) {
            event->accept(); // dropped, and the record stays as it is
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

// --- BoundTextEdit ------------------------------------------------------------------

BoundTextEdit::BoundTextEdit(QWidget* parent) : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
    m_mapping = new ControlMapping(
        this,
        [this](const QString* value) {
            const QString text = value ? *value : QString();
            // Relaying out the document is the costly part; skip it when nothing changes.
            if (text != toPlainText())
                setPlainText(text);
        },
        [this] { return toPlainText(); });
    connect(this, &QPlainTextEdit::textChanged, m_mapping, &ControlMapping::controlChanged);
}

// --- BoundComboBox --------------------------------------------------------------

BoundComboBox::BoundComboBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(false);
    m_mapping = new ControlMapping(
        this,
        [this](const QString* value) {
            // findText gives -1 for a value not among the items, so an unknown value or null shows
            // no selection; the match is exact and case-sensitive.
            setCurrentIndex(value ? findText(*value, Qt::MatchExactly | Qt::MatchCaseSensitive) : -1);
        },
        [this] { return currentText(); });
    connect(this, qOverload<int>(&QComboBox::currentIndexChanged), m_mapping, &ControlMapping::controlChanged);
}

// --- BoundRadioGroup ------------------------------------------------------------

BoundRadioGroup::BoundRadioGroup(QWidget* parent) : QGroupBox(parent), m_group(new QButtonGroup(this))
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(8, 2, 8, 2);
    m_mapping = new ControlMapping(
        this, [this](const QString* text) { showValue(text ? *text : QString()); }, [this] { return value(); });
    // idToggled fires for the button turned off and for the one turned on; only the checked one
    // reports a change, so one click counts once.
    connect(m_group, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        updateTabStop();
        if (checked)
            m_mapping->controlChanged();
    });
}

void BoundRadioGroup::setItems(const QStringList& items, const QStringList& values, int columns)
{
    for (QRadioButton* old : m_buttons)
        delete old;
    m_buttons.clear();
    m_values.clear();
    auto* grid = static_cast<QGridLayout*>(layout());
    // A column count below 1 is taken as 1, which keeps the division and modulo below defined.
    columns = std::max(columns, 1);
    for (int i = 0; i < items.size(); ++i) {
        auto* radio = new QRadioButton(items[i], this);
        m_group->addButton(radio, i);
        grid->addWidget(radio, i / columns, i % columns);
        m_buttons.push_back(radio);
        // A missing value falls back to the item's text, so values may be shorter than items.
        m_values << (i < values.size() ? values[i] : items[i]);
    }
    showValue(QString());
    m_mapping->revert();
}

QRadioButton* BoundRadioGroup::button(int index) const
{
    return index >= 0 && index < buttonCount() ? m_buttons[static_cast<size_t>(index)] : nullptr;
}

int BoundRadioGroup::checkedIndex() const
{
    return m_group->checkedId();
}

QString BoundRadioGroup::value() const
{
    const int index = checkedIndex();
    // The button id doubles as the index into m_values, since setItems gives button i the id i; -1
    // for none gives an empty value.
    return index >= 0 ? m_values[index] : QString();
}

void BoundRadioGroup::showValue(const QString& value)
{
    // indexOf finds the first match, so with duplicate values only the first such button can be
    // shown checked.
    const int index = m_values.indexOf(value);
    if (index >= 0) {
        m_buttons[static_cast<size_t>(index)]->setChecked(true);
    } else {
        // An exclusive group cannot uncheck its last button by itself.
        m_group->setExclusive(false);
        for (QRadioButton* radio : m_buttons)
            radio->setChecked(false);
        m_group->setExclusive(true);
    }
    updateTabStop();
}

void BoundRadioGroup::updateTabStop()
{
    // The group is one stop of the Tab key: its checked button, or the first one
    // when none is checked; arrow keys move between the buttons.
    const int stop = std::max(checkedIndex(), 0);
    for (size_t i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setFocusPolicy(static_cast<int>(i) == stop ? Qt::StrongFocus : Qt::ClickFocus);
}
