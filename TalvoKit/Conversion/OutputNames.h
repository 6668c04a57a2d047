#pragma once

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

// The output names promised to the conversions of this process, and the
// output files they make when they begin to write. A name is promised when
// it is chosen (DestinationManager), so that no two conversions get one;
// the file is made only when the conversion's task launches (claim()), so
// that a conversion that never writes leaves nothing behind, whatever ends
// the program; a claimed file is held (an open descriptor with a lock) until
// its conversion ends, and an empty file of a chosen name that no process
// holds is what an earlier run left when it was killed: it is taken over.
// Main thread.
namespace OutputNames {

// How a promised name was made, so that the next one can be made alike.
struct Recipe
{
    QString folder;
    QString stem;
    QString presetSuffix;
    QString dottedExtension;
    int counter = 0; // 0: no counter
};

// The file name of the recipe, the stem shortened to fit a file name.
QString pathOf(const Recipe& recipe);

enum class Availability {
    free,     // nothing there, and not promised here
    takeOver, // an empty file no process holds: what an ended run left
    taken,    // promised here, or something else is there
};
// Unless the path is free or can be taken over, errorNumber is the reason
// the check itself failed (0 when something simply stands there).
Availability availability(const QString& path, int& errorNumber);

void promise(const QString& path, const Recipe& recipe);
// The empty file made at once for a caller that writes right away: never
// taken over by this process while it is there, its name free again once
// it is gone.
void madeEmptyFile(const QString& path);

// How claiming a promised name went.
struct Claim
{
    enum class Outcome {
        claimed, // the file is made (or an abandoned empty one taken over) and held
        taken,   // another program made a file of that name meanwhile
        failed,  // the file cannot be made: the reason says why
    };
    Outcome outcome = Outcome::failed;
    QString failure;
};
// Makes the output file of a promised name in its folder as it is when
// claimed (a link in the folder's place is not followed), locked from the
// moment it can be seen (made without a name, locked, then linked to the name; or takes
// over an empty file there that no process holds) and holds it (an open
// descriptor with the lock) until release(), so that no other run takes it
// over while it is written. A name whose file another run locked first is
// taken. `beforeNamed`, when given, is handed the folder and the locked file
// while the file has no name yet (where the file system makes unnamed files;
// else as soon as it is made or taken over), so that what must know of the
// file (a record a later run finds should this run die) knows of it before
// anyone can see it at the name. Whatever it throws ends the claim: nothing
// is held, the file is not named, and the error goes on to the caller.
using BeforeNamed = std::function<void(int folder, int file)>;
Claim claim(const QUrl& url, const BeforeNamed& beforeNamed = {});
// The next free name after one another program took: the same stem,
// preset name and extension with the next counter, promised in its place.
// None when the name was not promised here.
std::optional<QUrl> nextFreeURL(const QUrl& taken);
// Ends the promise and the hold. A claimed file that received nothing is
// removed; one that was never claimed is not this process's to remove.
void release(const QUrl& url);
// Ends every promise and hold (the application ends): the empty files that
// were made and got nothing go.
void releaseAll();
// The folder a held file was made in, opened then (-1 when the name is not
// held): the output is put at its name relative to it.
int heldFolder(const QUrl& url);
// The held file of the name, open (-1 when the name is not held): the
// conversion's work folder records it, so that a later run knows the empty
// file as this run's claim should this run die.
int heldFile(const QUrl& url);
// Whether the name is promised to a conversion of this process.
bool isPromised(const QUrl& url);
// Whether a conversion of this process made the file of the name and holds
// it now (only such a file is this process's to remove).
bool isHeld(const QUrl& url);

} // namespace OutputNames
