#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

// A name of the process's own for a file it holds open: a symbolic link in
// a fresh folder inside the private temporary folder, named as given (so a
// program that goes by the name's extension sees the file's kind), that
// leads to the descriptor through /proc/<pid>/fd. A program of the same user
// that opens the link reaches the very file the descriptor holds, whatever
// the file's own path names by then, and cannot be led elsewhere: nobody
// else can enter the private folder. The link and its folder go with the
// object; the descriptor is the object's and is closed with it.
//
// A program that cannot see this process (in a PID namespace of its own)
// cannot open that link. A child handed the descriptor at its number
// (Spawnery::setHandedDescriptors) opens the second link, handedPath(),
// which leads to /dev/fd/N: resolved in the opening process, it reaches the
// very file there too. That link must go only to processes that hold the
// descriptor at that number (this one, and the children it was handed to):
// anyone else would open a file of its own. The pair is among HandedLinks
// while the object lives. Main thread or any one thread at a time.
class DescriptorLink final
{
public:
    // Takes the descriptor (closed here also when no link can be made). The
    // name is a plain file name (no "/"; "." and ".." are refused). Nothing
    // when no link could be made: no private folder, no /proc, a bad name.
    static std::unique_ptr<DescriptorLink> make(int descriptor, const QString& fileName);
    // The same in a folder of the caller's naming (a plain name, made here,
    // not there before), so that the link's path is known before the file
    // is opened: pathFor() gives it.
    static std::unique_ptr<DescriptorLink> make(int descriptor, const QString& fileName, const QString& folderName);
    static QString pathFor(const QString& folderName, const QString& fileName);
    static QString handedPathFor(const QString& folderName, const QString& fileName);
    ~DescriptorLink();

    // What a pair of links to a descriptor of this process leads to: `own`,
    // /proc/<pid>/fd/N, for any program of the user that sees this process;
    // `handed`, /dev/fd/N, for a program handed the descriptor at N (resolved
    // in the program that opens it). Both reach the very file the descriptor
    // holds; none when this process's /proc does not lead there (no /proc).
    struct Targets final
    {
        QByteArray own;
        QByteArray handed;
    };
    static std::optional<Targets> targetsOf(int descriptor);

    DescriptorLink(const DescriptorLink&) = delete;
    DescriptorLink& operator=(const DescriptorLink&) = delete;

    // The link's absolute path, to hand to another program.
    QString path() const { return m_path; }
    // The link's path for a process that holds descriptor() at its number.
    QString handedPath() const { return handedPathFor(m_folderName, m_fileName); }
    // The file's descriptor, open as it was given.
    int descriptor() const { return m_descriptor; }
    // Makes each of the two links anew where something else took its name
    // (a program that saves by writing a new file and renaming it over the
    // name it was given), removing what stands there. False when a link
    // could not be made.
    bool restore() const;

private:
    DescriptorLink(int descriptor, QString folderName, QString fileName, QString path);

    int m_descriptor = -1;
    QString m_folderName;
    QString m_fileName;
    QString m_path;
};
