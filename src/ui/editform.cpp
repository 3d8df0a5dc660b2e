#include "ui/editform.h"

#include "ui/datasource.h"
#include "ui/dbcontrols.h"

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

TfrmEdit::TfrmEdit(DataSource* source, QWidget* parent) : QDialog(parent)
{
    setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setFixedSize(360, 360);
    setSizeGripEnabled(false);

    QFont formFont(QStringLiteral("Arial"));
    formFont.setPixelSize(13);
    setFont(formFont);
    QPalette text = palette();
    text.setColor(QPalette::WindowText, Qt::black);
    text.setColor(QPalette::Text, Qt::black);
    setPalette(text);
    for (QLabel* label : {Label2, Label3, Label4})
        fitRightAlignedLabel(label);

    DBRadioGroup1->setItems({QStringLiteral("High"), QStringLiteral("Medium"), QStringLiteral("Low")},
                            {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}, 3);
    // The group is a control of its own: a double-click on it is not one on the dialog.
    DBRadioGroup1->setAttribute(Qt::WA_NoMousePropagation);
    const QStringList levels{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
    DBComboBox1->addItems(levels);
    DBComboBox2->addItems(levels);

    connect(BitBtn1, &QPushButton::clicked, this, [this] { done(mrOK); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { done(mrCancel); });
    BitBtn1->setDefault(true);

    bindControls(source);
    setTabChain();
    FormCreate();
}

void TfrmEdit::bindControls(DataSource* source)
{
    bindControl(DBRadioGroup1->link(), source, QStringLiteral("PRIORITY"));
    bindControl(edTitle->link(), source, QStringLiteral("TITLE"));
    bindControl(DBEdit2->link(), source, QStringLiteral("HOURS"));
    bindControl(DBComboBox1->link(), source, QStringLiteral("COMPL"));
    bindControl(DBComboBox2->link(), source, QStringLiteral("STRESS"));
    bindControl(DBMemo1->link(), source, QStringLiteral("NOTES"));
}

void TfrmEdit::setTabChain()
{
    // Title, hours, complexity, priority, stress, notes, then the two buttons.
    std::vector<QWidget*> chain{edTitle, DBEdit2, DBComboBox1};
    for (int i = 0; i < DBRadioGroup1->buttonCount(); ++i)
        chain.push_back(DBRadioGroup1->button(i));
    for (QWidget* w : {static_cast<QWidget*>(DBComboBox2), static_cast<QWidget*>(DBMemo1),
                       static_cast<QWidget*>(BitBtn1), static_cast<QWidget*>(BitBtn2)})
        chain.push_back(w);
    for (size_t i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);
}

void TfrmEdit::FormCreate() {}

void TfrmEdit::FormShow()
{
    edTitle->setFocus(Qt::OtherFocusReason);
    edTitle->selectAll();
}

void TfrmEdit::FormDblClick()
{
    done(mrOK);
}

void TfrmEdit::accept()
{
    done(mrOK);
}

void TfrmEdit::reject()
{
    // Escape and the close box.
    done(mrCancel);
}

void TfrmEdit::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous()) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            move(area.center() - QPoint(width() / 2, height() / 2));
        }
        FormShow();
    }
}

void TfrmEdit::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Reached by double-clicks on the dialog's own surface: its panels and labels
    // pass mouse events on, the data controls and buttons keep theirs.
    if (event->button() == Qt::LeftButton) {
        event->accept();
        FormDblClick();
        return;
    }
    QDialog::mouseDoubleClickEvent(event);
}
