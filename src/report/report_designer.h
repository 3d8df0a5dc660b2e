#pragma once
// The modal report designer: KReport's designer on a template, with its item
// actions (label, field, text, image, line, check box) and edit actions on
// toolbars, a property editor for the selected item or the page, and Save, which
// writes the design back to the template file.
#include <QDialog>
#include <QDomDocument>
#include <QMessageBox>

#include <functional>
#include <memory>

class DialogCaptions;
class KReportDataSource;
class KReportSurroundingsGuard;
class KReportDesigner;
class KPropertyEditorView;
class QAction;
class QActionGroup;
class QScrollArea;
class QToolBar;

class ReportDesignerWindow : public QDialog {
    Q_OBJECT
public:
    // `design` must be a checked template with a detail section; `fields` offers the
    // columns that fields may show (owned by the designer from here on).
    ReportDesignerWindow(const QDomDocument& design, const QString& path,
                         std::unique_ptr<KReportDataSource> fields, QWidget* parent = nullptr);
    ~ReportDesignerWindow() override;

    KReportDesigner* designer() const { return m_designer; }
    KPropertyEditorView* propertyEditor() const { return m_editor; }
    // The scrolled area that holds the designer's canvas.
    QScrollArea* canvasArea() const { return m_canvasArea; }
    QToolBar* itemToolBar() const { return m_itemBar; }
    QToolBar* editToolBar() const { return m_editBar; }
    QAction* saveAction() const { return m_save; }
    const QString& path() const { return m_path; }

    // Writes the design to the template file in one replacement; throws ReportSaveError
    // with the file-creation message and the reason on failure.
    void save();
    // The design as KReport describes it, the bytes that save() writes.
    QByteArray designBytes() const;

    // The close box, Escape and the Close button all end here.
    void reject() override;

private:
    void showPropertiesOfSelection();
    // Asked when the window closes with unsaved changes: Save saves and closes,
    // Discard closes, anything else keeps the window open.
    QMessageBox::StandardButton askSaveChanges();
    bool mayClose();

    // Made first and destroyed last: KReport's designer switches the icon theme and
    // writes its settings file again; both are put back after construction and at the end.
    std::unique_ptr<KReportSurroundingsGuard> m_guard;
    // KReport's own dialogs opened from the designer are captioned by what they are.
    std::unique_ptr<DialogCaptions> m_captions;
    QString m_path;
    KReportDesigner* m_designer = nullptr;
    KPropertyEditorView* m_editor = nullptr;
    QScrollArea* m_canvasArea = nullptr;
    QToolBar* m_itemBar = nullptr;
    QToolBar* m_editBar = nullptr;
    QActionGroup* m_itemGroup = nullptr;
    QAction* m_save = nullptr;
};
