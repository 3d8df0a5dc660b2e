#pragma once
// Where the program was started from, worked out from the raw bytes of its start
// path as the system gave them, before any conversion to text can change them.
#include <QByteArray>
#include <QString>

// The path the program was started under, as a shell finds it: a path with a
// folder part (a '/' or '\') is kept as given, so a program folder holding a link
// to the executable stays that folder; a bare name is looked up in the folders of
// `searchPath` (PATH), in order, the first executable regular file winning; an
// empty entry stands for the working directory, as for a shell. Empty when a bare
// name is on none of them.
QByteArray startPathAsShellFinds(const QByteArray& startPath, const QByteArray& searchPath);

// The folder part of `startPath` (cut after its last '/' or '\', separator
// included), made a full path against `workingDir` when it is relative.
QByteArray startFolder(const QByteArray& startPath, const QByteArray& workingDir);

// Whether the system's file name encoding turns `name` into text and back into the
// same bytes; a folder whose name does not (Latin-1 bytes under a UTF-8 locale)
// cannot be named by the program, whose paths are text.
bool fileNameSurvivesAsText(const QByteArray& name);

// `name` for a message: its text where its bytes are valid UTF-8, each other byte
// as \xHH.
QString fileNameForMessage(const QByteArray& name);

// The program folder of this process as bytes: the folder of its start path (found
// through PATH for a bare name), made full against the working directory; for a
// bare name that PATH does not know, the folder of the running executable.
QByteArray programFolderOfThisProcess(const char* startPath);
