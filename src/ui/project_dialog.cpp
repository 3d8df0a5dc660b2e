#include "ui/project_dialog.h"

#include "ui/bound_controls.h"
#include "plan/project_list_columns.h"
#include "ui/record_mapper.h"
#include "ui/window_font.h"
#include "ui_projectdialog.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QRadioButton>
#include <QScreen>
#include <QShowEvent>

namespace {

// Right-aligned labels keep their right edge; a font wider than the one the
// layout was made with makes them grow to the left instead of cutting the text.
void fitRightAlignedLabel(QLabel* label)
{
    const int needed = label->sizeHint().width();
    if (needed <= label->width())
        return;
    const QRect box = label->geometry();
    label->setGeometry(box.right() + 1 - needed, box.top(), needed, box.height());
}

} // namespace

ProjectDialog::ProjectDialog(RecordMapper& mapper, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::ProjectDialog>())
{
    m_ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setFixedSize(360, 360);
    setSizeGripEnabled(false);

    setFont(windowFont());
    QPalette text = palette();
    text.setColor(QPalette::WindowText, Qt::black);
    text.setColor(QPalette::Text, Qt::black);
    setPalette(text);
    for (QLabel* label : {m_ui->hoursLabel, m_ui->complexityLabel, m_ui->stressLabel})
        fitRightAlignedLabel(label);

    m_ui->priorityGroup->setItems({QStringLiteral("High"), QStringLiteral("Medium"), QStringLiteral("Low")},
                                  {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}, 3);
    // The group is a control of its own: a double-click on it is not one on the dialog.
    m_ui->priorityGroup->setAttribute(Qt::WA_NoMousePropagation);
    const QStringList levels{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
    m_ui->complexityCombo->addItems(levels);
    m_ui->stressCombo->addItems(levels);

    connect(m_ui->okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_ui->cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    m_ui->okButton->setDefault(true);

    mapControls(mapper);
    setTabChain();
}

ProjectDialog::~ProjectDialog() = default;

// In this order the changed controls write their texts when the record is submitted.
void ProjectDialog::mapControls(RecordMapper& mapper)
{
    mapper.addMapping(m_ui->priorityGroup->mapping(), listSection(ProjectColumn::PriorityName));
    mapper.addMapping(m_ui->titleEdit->mapping(), listSection(ProjectColumn::Title));
    mapper.addMapping(m_ui->hoursEdit->mapping(), listSection(ProjectColumn::Hours));
    mapper.addMapping(m_ui->complexityCombo->mapping(), listSection(ProjectColumn::Complexity));
    mapper.addMapping(m_ui->stressCombo->mapping(), listSection(ProjectColumn::Stress));
    mapper.addMapping(m_ui->notesEdit->mapping(), listSection(ProjectColumn::Notes));
}

void ProjectDialog::setTabChain()
{
    // Title, hours, complexity, priority, stress, notes, then the two buttons.
    std::vector<QWidget*> chain{m_ui->titleEdit, m_ui->hoursEdit, m_ui->complexityCombo};
    for (int i = 0; i < m_ui->priorityGroup->buttonCount(); ++i)
        chain.push_back(m_ui->priorityGroup->button(i));
    for (QWidget* w : {static_cast<QWidget*>(m_ui->stressCombo), static_cast<QWidget*>(m_ui->notesEdit),
                       static_cast<QWidget*>(m_ui->okButton), static_cast<QWidget*>(m_ui->cancelButton)})
        chain.push_back(w);
    for (size_t i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);
}

void ProjectDialog::centreOnScreen()
{
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
}

void ProjectDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    centreOnScreen();
    // Every show starts in the title.
    m_ui->titleEdit->setFocus(Qt::OtherFocusReason);
    m_ui->titleEdit->selectAll();
}

void ProjectDialog::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Reached by double-clicks on the dialog's own surface: its panels and labels
    // pass mouse events on, the mapped controls and buttons keep theirs.
    if (event->button() == Qt::LeftButton) {
        event->accept();
        accept();
        return;
    }
    QDialog::mouseDoubleClickEvent(event);
}
