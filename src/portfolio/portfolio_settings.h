#pragma once
// The portfolio's settings as its file holds them (section "Portfolio": Title,
// Period, Date, View), held by the controller and shown in the main window's boxes.
#include <QByteArray>
#include <QDate>
#include <QString>

#include <algorithm>

// Where the project list is shown. The file stores it as a whole number (0, 1, 2);
// any other number reads as None, and a save of None keeps the file's own value.
enum class ProjectListPosition { None, Tab, Window, Bottom };

// The file's number of a position, and back.
int listPositionNumber(ProjectListPosition position); // None: -1
ProjectListPosition listPositionOfNumber(int number);

// The base period in hours: a whole number within these limits, 40 when not given.
inline constexpr int kMinPeriod = 1;
inline constexpr int kMaxPeriod = 10000;
inline constexpr int kDefaultPeriod = 40;
inline int boundedPeriod(int hours) { return std::clamp(hours, kMinPeriod, kMaxPeriod); }

// The title box takes at most this many characters: even in the widest encoding
// (three bytes per character) a title of this length leaves a portfolio file far
// inside the size that the reader accepts (files::kPortfolioFileMaxBytes).
inline constexpr int kTitleMaxLength = 32767;

// The title as text for the window and as the bytes of the file. A title read from
// a file keeps the bytes it was read from, so one that nobody edits is written back
// byte for byte, also when it is not UTF-8; an edited title is written in UTF-8.
class PortfolioTitle {
public:
    PortfolioTitle() = default;
    static PortfolioTitle fromText(const QString& text);
    static PortfolioTitle fromBytes(const QByteArray& bytes);

    const QString& text() const { return m_text; }
    // What the file gets: the bytes as read, or the text in UTF-8.
    QByteArray bytes() const;

    bool operator==(const PortfolioTitle&) const = default;

private:
    QString m_text;
    QByteArray m_bytesAsRead;
    bool m_read = false;
};

struct PortfolioSettings {
    PortfolioTitle title;
    int period = kDefaultPeriod;              // within kMinPeriod..kMaxPeriod
    QDate date;                               // invalid: today's date when written
    ProjectListPosition listPosition = ProjectListPosition::Tab;

    bool operator==(const PortfolioSettings&) const = default;
};
