#pragma once
// Writing files so that a failure or an interruption at any point leaves the
// previous file whole: the new content goes to a hidden temporary file beside the
// target (".<name>.quillon-tmp-XXXXXX"), is flushed to the disk, and is renamed over
// the target in one step.
#include <QByteArray>
#include <QString>

#include <chrono>
#include <memory>

namespace files {

class TemporaryFile;

// New content for a file, written and flushed beside it but not yet in its place.
// commit() puts it in place; a staged file never committed is removed. An existing
// target keeps its permissions (and, where allowed, its owner); a symbolic link keeps
// pointing at the file it names. Every failure throws FileError with
// unableToCreateMessage(path), and leaves no temporary file behind.
class StagedFile {
public:
    StagedFile(const QString& path, const QByteArray& bytes);
    // A copy of the file at `from`, staged to replace `to`, with the permissions of
    // the source. A source that is not a readable regular file throws FileError with
    // unableToOpenMessage(from, reason); a target that cannot be written throws
    // unableToCreateMessage(to).
    static StagedFile copyOf(const QString& from, const QString& to);

    StagedFile(StagedFile&&) noexcept;
    StagedFile& operator=(StagedFile&&) noexcept;
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;
    ~StagedFile();

    void commit();

private:
    explicit StagedFile(QString path);
    QString m_path;
    std::unique_ptr<TemporaryFile> m_temporary;
};

// Replaces the file's content with `bytes` in one step (a StagedFile committed at once).
void replaceFileContents(const QString& path, const QByteArray& bytes);

// True for the names of our temporary files: ".<name>.quillon-tmp-" and six letters
// or digits.
bool isTemporaryFileName(const QString& fileName);

// Removes our temporary files from a folder that an interrupted write left behind:
// regular files with such a name, not changed for `minimumAge` (so that a write under
// way in another window of the program keeps its file). Returns how many were
// removed; a folder that cannot be read removes nothing.
int removeStaleTemporaryFiles(const QString& folder,
                              std::chrono::seconds minimumAge = std::chrono::seconds(60));

} // namespace files
