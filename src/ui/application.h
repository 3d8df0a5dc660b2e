#pragma once
// The application object and the program's error handling.
//
// An error that escapes a command is shown in an error message box whose buttons
// either go on with the program (OK, also Escape and the close box) or end it at
// once (Abort), without closing the main window and so without saving. The
// windows run their commands through a wrapper that reports what they throw;
// QuillonApplication::notify catches whatever escapes event delivery itself
// (paint, mouse and key events). Nothing ends the program by itself, and nothing
// is swallowed without a message.
#include "controller/exception_text.h"

#include <QApplication>
#include <QString>

#include <functional>

enum class ErrorChoice { GoOn, EndProgram };

// The error message box. Tests replace it to record messages instead of showing a
// modal box; returns the previous prompt.
using ErrorPrompt = std::function<ErrorChoice(const QString& message)>;
ErrorPrompt setErrorPrompt(ErrorPrompt prompt);

// What "end the program at once" does; tests replace it (the default leaves the
// process with std::_Exit, so the main window is not closed and nothing is saved).
using ProgramEnd = std::function<void()>;
ProgramEnd setProgramEnd(ProgramEnd end);

// The program's own modal message with an OK button (the missing-table message and
// the clipboard confirmation). Tests replace it; returns the previous one.
using MessagePrompt = std::function<void(const QString& text)>;
MessagePrompt setMessagePrompt(MessagePrompt prompt);
void showProgramMessage(const QString& text);

// Shows the exception in flight (call inside a catch block) and ends the program
// when the user chooses so.
void reportCurrentException();
// The same for an error known by its message.
void reportError(const QString& message);

// Runs one event delivery; an exception that escapes it is reported and the
// delivery counts as not handled.
bool deliverReportingErrors(const std::function<bool()>& deliver);

class QuillonApplication : public QApplication {
    Q_OBJECT
public:
    QuillonApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
