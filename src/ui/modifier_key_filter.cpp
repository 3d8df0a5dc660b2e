#include "ui/modifier_key_filter.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

bool isTextBox(const QObject* object)
{
    return qobject_cast<const QLineEdit*>(object) || qobject_cast<const QAbstractSpinBox*>(object)
        || qobject_cast<const QTextEdit*>(object) || qobject_cast<const QPlainTextEdit*>(object)
        || qobject_cast<const QComboBox*>(object);
}

} // namespace

void ModifierKeyFilter::installOnApplication(QObject* owner)
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(new ModifierKeyFilter(owner));
}

bool ModifierKeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (!(key->modifiers() & (Qt::AltModifier | Qt::ControlModifier)) || key->text().isEmpty() || !isTextBox(watched))
        return false;
    // The same key without its text. Left unhandled by the box, it travels on to
    // the box's parents as the original would have, so the original is done with.
    QKeyEvent bare(key->type(), key->key(), key->modifiers(), key->nativeScanCode(), key->nativeVirtualKey(),
                   key->nativeModifiers(), QString(), key->isAutoRepeat(), ushort(key->count()));
    QCoreApplication::sendEvent(watched, &bare);
    event->accept();
    return true;
}
