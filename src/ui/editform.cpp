#include "ui/editform.h"

TfrmEdit::TfrmEdit(DataSource* /*source*/, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Project Details"));
}
