#pragma once
// Answering the program's modal message boxes as a user does: a timer finds the box
// once it runs inside its own event loop, notes its text and presses a button.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <functional>

class MessageBoxAnswerer {
public:
    // Chooses the button to press; the default presses the box's default button,
    // or its first one.
    using Choice = std::function<QAbstractButton*(QMessageBox&)>;

    explicit MessageBoxAnswerer(Choice choose = pressDefault) : m_choose(std::move(choose))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { answerOpenBox(); });
        m_timer.start(10);
    }

    static QAbstractButton* pressDefault(QMessageBox& box)
    {
        if (box.defaultButton())
            return box.defaultButton();
        return box.buttons().isEmpty() ? nullptr : box.buttons().first();
    }

    // The texts of the boxes answered so far, in order.
    QStringList texts;

private:
    void answerOpenBox()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || m_answering)
            return;
        m_answering = true;
        texts << box->text();
        if (QAbstractButton* button = m_choose(*box))
            QTest::mouseClick(button, Qt::LeftButton);
        else
            box->reject();
        m_answering = false;
    }

    Choice m_choose;
    QTimer m_timer;
    bool m_answering = false;
};
