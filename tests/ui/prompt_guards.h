#pragma once
// Replacing the program's prompts for the length of a scope: the error box, the
// program's own messages and the end of the program after an error. The previous
// prompt comes back when the guard goes, also when a failed assertion leaves the
// test early, so no replacement leaks into later tests.
#include "ui/application.h"

#include <utility>

class ScopedErrorPrompt {
public:
    explicit ScopedErrorPrompt(ErrorPrompt prompt) : m_previous(setErrorPrompt(std::move(prompt))) {}
    ~ScopedErrorPrompt() { setErrorPrompt(std::move(m_previous)); }
    ScopedErrorPrompt(const ScopedErrorPrompt&) = delete;
    ScopedErrorPrompt& operator=(const ScopedErrorPrompt&) = delete;

private:
    ErrorPrompt m_previous;
};

class ScopedMessagePrompt {
public:
    explicit ScopedMessagePrompt(MessagePrompt prompt) : m_previous(setMessagePrompt(std::move(prompt))) {}
    ~ScopedMessagePrompt() { setMessagePrompt(std::move(m_previous)); }
    ScopedMessagePrompt(const ScopedMessagePrompt&) = delete;
    ScopedMessagePrompt& operator=(const ScopedMessagePrompt&) = delete;

private:
    MessagePrompt m_previous;
};

class ScopedProgramEnd {
public:
    explicit ScopedProgramEnd(ProgramEnd end) : m_previous(setProgramEnd(std::move(end))) {}
    ~ScopedProgramEnd() { setProgramEnd(std::move(m_previous)); }
    ScopedProgramEnd(const ScopedProgramEnd&) = delete;
    ScopedProgramEnd& operator=(const ScopedProgramEnd&) = delete;

private:
    ProgramEnd m_previous;
};

// Records every error and message instead of showing a box, for one scope.
struct RecordedPrompts {
    std::vector<QString> errors;
    std::vector<QString> messages;
    ErrorChoice errorChoice = ErrorChoice::GoOn;
    ScopedErrorPrompt errorGuard{[this](const QString& message) {
        errors.push_back(message);
        return errorChoice;
    }};
    ScopedMessagePrompt messageGuard{[this](const QString& text) { messages.push_back(text); }};
};
