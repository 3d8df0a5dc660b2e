/*
 * Keeps three replaceable hooks: the error prompt, the program end and the message prompt. Each
 * lives in a function-local static that starts with its default, and the setters swap it with
 * std::exchange so the caller gets back the previous one to restore. reportError asks the error
 * prompt and runs the program end only on EndProgram. notify sends every event through
 * deliverReportingErrors, so an exception escaping a handler reaches that same path.
 */
#include "ui/application.h"

#include <QMessageBox>

#include <cstdlib>
#include <stdexcept>
#include <utility>

namespace {

ErrorChoice showErrorBox(const QString& message)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Error"), message,
                    QMessageBox::Ok | QMessageBox::Abort);
    box.setInformativeText(QStringLiteral(
        "Press OK to ignore the error and go on, or Abort to end the program at once."));
    box.setDefaultButton(QMessageBox::Ok);
    // Escape and the close box dismiss the box; only a deliberate Abort ends the
    // program.
    box.setEscapeButton(QMessageBox::Ok);
    return box.exec() == QMessageBox::Abort ? ErrorChoice::EndProgram : ErrorChoice::GoOn;
}

void showMessageBox(const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), text, QMessageBox::Ok);
    box.exec();
}

ErrorPrompt& errorPrompt()
{
    static ErrorPrompt prompt = showErrorBox;
    return prompt;
}

ProgramEnd& programEnd()
{
    // No destructors, no closing of the main window, no save: the end the error
    // box promises.
    static ProgramEnd end = [] { std::_Exit(EXIT_FAILURE); };
    return end;
}

MessagePrompt& messagePrompt()
{
    static MessagePrompt prompt = showMessageBox;
    return prompt;
}

} // namespace

ErrorPrompt setErrorPrompt(ErrorPrompt prompt)
{
    // An empty prompt puts the message box back instead, so errorPrompt() is never empty when
    // reportError calls it.
    return std::exchange(errorPrompt(), prompt ? std::move(prompt) : ErrorPrompt(showErrorBox));
}

ProgramEnd setProgramEnd(ProgramEnd end)
{
    // Unlike the prompts, an empty end is stored as it is; reportError then goes on even after
    // Abort.
    return std::exchange(programEnd(), std::move(end));
}

MessagePrompt setMessagePrompt(MessagePrompt prompt)
{
    return std::exchange(messagePrompt(), prompt ? std::move(prompt) : MessagePrompt(showMessageBox));
}

void showProgramMessage(const QString& text)
{
    messagePrompt()(text);
}

void reportCurrentException()
{
    reportError(exceptionMessage(std::current_exception()));
}

void reportError(const QString& message)
{
    if (errorPrompt()(message) == ErrorChoice::EndProgram && programEnd())
        programEnd()();
}

QuillonApplication::QuillonApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Quillon"));
}

bool deliverReportingErrors(const std::function<bool()>& deliver)
{
    try {
        return deliver();
    } catch (...) {
        reportCurrentException();
        // False tells notify's caller that the event was not handled.
        return false;
    }
}

bool QuillonApplication::notify(QObject* receiver, QEvent* event)
{
    return deliverReportingErrors([&] { return QApplication::notify(receiver, event); });
}
