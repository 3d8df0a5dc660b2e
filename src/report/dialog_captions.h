#pragma once
// Captions for KReport's own dialogs.
//
// KReport opens some dialogs without a window title (its section editor, its
// questions about scripts); the window system then shows the application's name,
// which says nothing about the dialog. While a DialogCaptions lives, every top-level
// dialog shown without a title gets one: the section editor "Report Sections", any
// other the caption given.
#include <QObject>
#include <QString>

class DialogCaptions : public QObject {
    Q_OBJECT
public:
    explicit DialogCaptions(QString otherCaption);
    ~DialogCaptions() override;
    DialogCaptions(const DialogCaptions&) = delete;
    DialogCaptions& operator=(const DialogCaptions&) = delete;

    // The caption for a dialog of class `className` that has none.
    QString captionFor(const char* className) const;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString m_otherCaption;
};
