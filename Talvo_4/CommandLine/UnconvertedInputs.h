#pragma once

#include <QList>
#include <QString>
#include <QUrl>

// What `talvo convert` is given that it does not convert: playlists (".m3u",
// ".m3u8"), which name other files, and DVD video folders ("VIDEO_TS"),
// among the inputs themselves and inside the input folders as far as the
// walk of those folders reaches. The command says each, and why.
namespace UnconvertedInputs {

struct Finding final
{
    enum class Kind { playlist, dvdFolder };
    Kind kind;
    QString path;
    // The input the finding was given as or found in.
    QString input;
    // A DVD folder inside an input folder that the walk goes into: the walk
    // would start conversions of its own for it, so the run must not start.
    bool stopsTheRun = false;

    // The line that says what it is and why it is not converted.
    QString description() const;
};

// The playlists and DVD folders of the inputs, in the order of the walk:
// each input, then (for a folder) its entries by name, into subfolders only
// when `recursive`. A DVD folder is not looked into.
QList<Finding> find(const QList<QUrl>& inputs, bool recursive);

} // namespace UnconvertedInputs
