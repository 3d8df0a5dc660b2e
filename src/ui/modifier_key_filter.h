#pragma once
// Keys pressed with Alt or Ctrl never type into a text box. Qt's text boxes insert
// the text of Alt+F ("f") as if F alone had been pressed; this filter hands such a
// key to the box without its text, so the box still acts on the key itself (copy,
// paste, undo, select all, word moves) but inserts nothing. It covers every text
// box of the application (line edits, spin and date boxes, multi-line edits,
// editable combo boxes) while it is installed on the application object.
#include <QObject>

class ModifierKeyFilter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Installs a filter, owned by `owner`, on the application; it goes with its owner.
    static void installOnApplication(QObject* owner);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
