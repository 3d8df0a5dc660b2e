/*
 * Builds a modal dialog around KReportDesigner. The constructor creates the designer from the
 * design, puts its item and edit actions on two toolbars next to Save, and adds a property editor
 * that follows the selection. The canvas sits in a scroll area, with the editor beside it in a
 * splitter, and the whole window is sized to the screen. save writes designBytes through a
 * QSaveFile. Closing goes through reject and mayClose, which ask only when the designer reports
 * changes. The surroundings guard is restored at the end of construction, and the destructor
 * deletes the designer while the guard still exists.
 */
#include "report/report_designer.h"

#include "report/dialog_captions.h"
#include "report/kreport_setup.h"
#include "report/report_errors.h"
#include "report/window_fit.h"

#include "files/file_error.h"

#include <KPropertyEditorView>
#include <KReportDesigner>

#include <QAction>
#include <QActionGroup>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QScrollArea>
#include <QSaveFile>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// "org.kde.kreport.label" -> "kreport-label-element", the name of its bundled icon.
QString itemIconName(const QString& actionName)
{
    // A section index of -1 takes the text after the last dot.
    const QString kind = actionName.section(QLatin1Char('.'), -1);
    return QStringLiteral("kreport-%1-element").arg(kind);
}

} // namespace

ReportDesignerWindow::ReportDesignerWindow(const QDomDocument& design, const QString& path,
                                           std::unique_ptr<KReportDataSource> fields, QWidget* parent)
    : QDialog(parent), m_path(path)
{
    ensureKReportLoaded();
    // Made before the designer, so the restore() at the end of this constructor has a guard from
    // before any designer existed.
    m_guard = std::make_unique<KReportSurroundingsGuard>();
    m_captions = std::make_unique<DialogCaptions>(tr("Report Designer"));
    setWindowTitle(tr("Report Designer - %1").arg(path));
    setSizeGripEnabled(true);

    {
        const KReportFalseAlarmFilter quiet; // the designer reads the items here
        m_designer = new KReportDesigner(this, design.documentElement());
    }
    // Without fields the designer gets no data source.
    if (fields)
        m_designer->setDataSource(fields.release());

    m_itemBar = new QToolBar(tr("Items"), this);
    m_itemBar->setObjectName(QStringLiteral("itemToolBar"));
    m_itemGroup = new QActionGroup(this);
    // The item actions are created in m_itemGroup and the same list goes to both the toolbar and
    // the designer.
    const QList<QAction*> items = KReportDesigner::itemActions(m_itemGroup);
    for (QAction* action : items) {
        giveActionIcon(action, itemIconName(action->objectName()));
        m_itemBar->addAction(action);
    }
    m_designer->plugItemActions(items);

    m_editBar = new QToolBar(tr("Edit"), this);
    m_editBar->setObjectName(QStringLiteral("editToolBar"));
    m_save = m_editBar->addAction(style()->standardIcon(QStyle::SP_DialogSaveButton), tr("Save"));
    m_save->setObjectName(QStringLiteral("saveAction"));
    m_save->setShortcut(QKeySequence::Save);
    connect(m_save, &QAction::triggered, this, &ReportDesignerWindow::save);
    m_editBar->addSeparator();
    for (QAction* action : m_designer->designerActions()) {
        // Reparented to the window, so the actions live until the window's children go, not with
        // the designer deleted in the destructor.
        action->setParent(this);
        giveActionIcon(action, QString());
        m_editBar->addAction(action);
    }

    m_editor = new KPropertyEditorView(this);
    // Each selection change in the designer swaps the editor to that item's properties.
    connect(m_designer, &KReportDesigner::propertySetChanged, this, &ReportDesignerWindow::showPropertiesOfSelection);

    // However small the template, the canvas and the property editor keep room to work:
    // the editor its names and values side by side, the canvas the rest of the window
    // (KReport keeps it at least as wide as the page).
    const QFontMetrics metrics(font());
    const int character = metrics.averageCharWidth();
    // With a 7-pixel average character, the editor's size hint is held between 308 and 392 pixels.
    const int editorWidth = std::clamp(m_editor->sizeHint().width(), 44 * character, 56 * character);
    // The editor can shrink to 28 characters, for example 196 pixels, before the splitter stops
    // it.
    m_editor->setMinimumWidth(28 * character);
    // The designer is as large as its page and sections; the area around it scrolls and
    // fills the window.
    m_canvasArea = new QScrollArea(this);
    m_canvasArea->setObjectName(QStringLiteral("canvasArea"));
    // Lets the designer grow with the area when the area is larger than the page; otherwise the
    // area scrolls.
    m_canvasArea->setWidgetResizable(true);
    m_canvasArea->setWidget(m_designer);
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("designerSplitter"));
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(m_canvasArea);
    splitter->addWidget(m_editor);
    splitter->setStretchFactor(0, 1); // the canvas takes what the window gains
    splitter->setStretchFactor(1, 0);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &ReportDesignerWindow::reject);

    auto* toolbars = new QHBoxLayout;
    toolbars->addWidget(m_editBar);
    toolbars->addWidget(m_itemBar);
    toolbars->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(toolbars);
    layout->addWidget(splitter, 1);
    layout->addWidget(buttons);

    // Shows the selected item's properties, or the page's when nothing is selected.
    showPropertiesOfSelection();
    // Whatever the setup marked as modified is cleared, so closing without edits asks nothing.
    m_designer->setModified(false);
    // With 7-pixel characters, 16-pixel lines and a 392-pixel editor, this asks for 1302 by 800
    // pixels, reduced to fit the screen.
    fitToScreen(*this, QSize(130 * character + editorWidth, 50 * metrics.lineSpacing()));
    // On a small screen the editor yields first, down to its minimum.
    const int editorShare = std::clamp(width() / 3, m_editor->minimumWidth(), editorWidth);
    splitter->setSizes({width() - editorShare, editorShare});
    // Puts back what the designer's construction changed around it.
    m_guard->restore();
}

ReportDesignerWindow::~ReportDesignerWindow()
{
    // The editor shows property sets owned by the designer's items.
    if (m_editor)
        m_editor->changeSet(nullptr);
    // Runs before the members are destroyed, so the guard still exists while the designer is
    // deleted.
    delete m_designer; // before the guard puts the surroundings back for the last time
    m_designer = nullptr;
}

void ReportDesignerWindow::showPropertiesOfSelection()
{
    KPropertySet* set = m_designer->selectedItemPropertySet();
    m_editor->changeSet(set ? set : m_designer->propertySet());
}

QByteArray ReportDesignerWindow::designBytes() const
{
    QDomDocument doc;
    doc.appendChild(doc.createProcessingInstruction(QStringLiteral("xml"),
                                                    QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
    // Deep-imports the designer's element after the XML declaration.
    doc.appendChild(doc.importNode(m_designer->document(), true));
    // Indents nested elements by one space.
    return doc.toByteArray(1);
}

void ReportDesignerWindow::save()
{
    QSaveFile file(m_path);
    const QByteArray bytes = designBytes();
    // Each step is tried only if the one before it succeeded; QSaveFile replaces the file only on
    // commit, so a failure leaves the old template and the modified flag as they were.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw ReportSaveError(files::unableToCreateMessage(m_path) + QStringLiteral(": ") + file.errorString());
    m_designer->setModified(false);
}

QMessageBox::StandardButton ReportDesignerWindow::askSaveChanges()
{
    return QMessageBox::question(this, tr("Report Designer"), tr("Save changes to the report?"),
                                 QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
}

bool ReportDesignerWindow::mayClose()
{
    if (!m_designer->isModified())
        return true;
    switch (askSaveChanges()) {
    case QMessageBox::Save:
        // A failed save throws out of here, and the window stays open.
        save();
        return true;
    case QMessageBox::Discard:
        return true;
    default:
        // Cancel, or closing the question box, keeps the window open.
        return false;
    }
}

void ReportDesignerWindow::reject()
{
    // Only when mayClose agrees does the dialog close.
    if (mayClose())
        QDialog::reject();
}
