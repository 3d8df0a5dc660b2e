/*
 * Works out the folder the program was started from, using the raw bytes of its start path.
 * startPathAsShellFinds looks a bare name up through PATH the way a shell does.
 * programFolderOfThisProcess falls back to /proc/self/exe when that lookup finds nothing, then
 * startFolder drops the file name and puts the working directory in front of a relative folder.
 * The last two functions check whether a name converts to text and back unchanged, and show raw
 * name bytes in messages.
 */
#include "session/start_path.h"

#include <QFile>
#include <QList>

#include <algorithm>
#include <cerrno>
#include <memory>

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool hasFolderPart(const QByteArray& path)
{
    return path.contains('/') || path.contains('\\');
}

bool isExecutableFile(const QByteArray& path)
{
    struct stat info {};
    // Both checks must pass: a directory with execute permission fails S_ISREG, and a regular file
    // this process may not run fails access.
    return ::stat(path.constData(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.constData(), X_OK) == 0;
}

QByteArray workingDirectory()
{
    // getcwd with a growing buffer: a path may be longer than PATH_MAX.
    for (std::size_t size = PATH_MAX;; size *= 2) {
        const std::unique_ptr<char[]> buffer(new char[size]);
        if (::getcwd(buffer.get(), size))
            return QByteArray(buffer.get());
        // Only a too-short buffer (ERANGE) doubles the size and retries; any other failure gives
        // an empty result.
        if (errno != ERANGE)
            return QByteArray();
    }
}

// Length of the valid UTF-8 sequence at `at`, or 0 when the bytes there are not one.
int utf8SequenceLength(const QByteArray& bytes, int at)
{
    const auto byte = [&](int i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80)
        return 1;
    int length = 0;
    unsigned int lowest = 0;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
        lowest = 0x80;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        lowest = 0x800;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        lowest = 0x10000;
    } else {
        return 0;
    }
    if (at + length > bytes.size())
        return 0;
    // The mask keeps the lead byte's payload bits: 0x1f for two bytes, 0x0f for three, 0x07 for
    // four. For C3 A9, 0xC3 & 0x1f = 0x03, then 0x03 << 6 | 0x29 = 0xE9, which is at least 0x80,
    // so the length is 2.
    unsigned int code = lead & (0x7f >> length);
    for (int i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xc0) != 0x80)
            return 0;
        code = code << 6 | (byte(at + i) & 0x3f);
    }
    const bool surrogate = code >= 0xd800 && code <= 0xdfff;
    // `lowest` rejects overlong forms: E0 80 80 decodes to 0, which is below 0x800, so it counts
    // as invalid.
    return code >= lowest && code <= 0x10ffff && !surrogate ? length : 0;
}

} // namespace

QByteArray startPathAsShellFinds(const QByteArray& startPath, const QByteArray& searchPath)
{
    if (startPath.isEmpty() || hasFolderPart(startPath))
        return startPath;
    for (const QByteArray& entry : searchPath.split(':')) {
        // An empty entry, as in "a::b" or a leading ':', searches ".", which startFolder later
        // makes full.
        const QByteArray folder = entry.isEmpty() ? QByteArray(".") : entry;
        const QByteArray candidate = folder.endsWith('/') ? folder + startPath : folder + '/' + startPath;
        if (isExecutableFile(candidate))
            return candidate;
    }
    return QByteArray();
}

QByteArray startFolder(const QByteArray& startPath, const QByteArray& workingDir)
{
    // With no separator both indexes are -1, so the folder is empty and the result is the working
    // directory. For example, "bin/app" gives cut 3 and the folder "bin/".
    const int cut = std::max(startPath.lastIndexOf('/'), startPath.lastIndexOf('\\'));
    QByteArray folder = startPath.left(cut + 1);
    if (folder.startsWith('/'))
        return folder;
    QByteArray full = workingDir;
    // An empty working directory (getcwd failed) turns the result into '/' followed by the folder.
    if (!full.endsWith('/'))
        full += '/';
    return full + folder;
}

bool fileNameSurvivesAsText(const QByteArray& name)
{
    return QFile::encodeName(QFile::decodeName(name)) == name;
}

QString fileNameForMessage(const QByteArray& name)
{
    QString text;
    for (int at = 0; at < name.size();) {
        const int length = utf8SequenceLength(name, at);
        if (length > 0) {
            text += QString::fromUtf8(name.constData() + at, length);
            at += length;
        } else {
            const auto byte = static_cast<unsigned char>(name[at]);
            // A lone byte such as 0xE9 becomes "\xE9", with two uppercase hex digits.
            text += QStringLiteral("\\x") + QString::number(byte, 16).toUpper().rightJustified(2, QLatin1Char('0'));
            ++at;
        }
    }
    return text;
}

QByteArray programFolderOfThisProcess(const char* startPath)
{
    QByteArray found = startPathAsShellFinds(QByteArray(startPath ? startPath : ""), qgetenv("PATH"));
    if (found.isEmpty()) {
        // Started under a name that no PATH folder holds (a launcher that sets its
        // own zeroth argument): the executable's own folder, never the working
        // directory, which would collect stray portfolios.
        char buffer[PATH_MAX + 1] = {};
        // readlink writes no terminating NUL, so the returned length bounds the bytes. When
        // readlink fails, found stays empty and the working directory is used.
        const ssize_t length = ::readlink("/proc/self/exe", buffer, PATH_MAX);
        if (length > 0)
            found = QByteArray(buffer, static_cast<int>(length));
    }
    return startFolder(found, workingDirectory());
}
