#pragma once

#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <QCoroTask>

#include <optional>

class MediaFile;
class Preset;

// One request of another program, a "talvo:" URL, that converts one file
// with a named preset or stitches files of one folder into one output:
//
//   talvo:///folder/in.wav?action=convert&preset=MP3&trim=10:30
//   talvo:///folder?action=stitch&preset=MP3&name=Both&file1=a.wav&file2=b.wav
//
// The percent-decoded path names the file (convert) or the folder of the
// files (stitch); the host is ignored. Parameters (names and values exact,
// case included): "action", "preset", "source" (the sender's name, default
// "Gullwing"), "custom_group", "destination", "remove_original" ("true"),
// "trim" ("start:end" in seconds, either side may be empty), "crop"
// ("x;y;width;height"), "callback" (opened with "success" when the request
// fails here and when the conversion ends), "name" and "file1", "file2", ...
// (stitch).
//
// A request that would remove originals or call back waits for the user's
// permission first (unless "HVAllowAutomationURLsWithoutAsking" is on).
// Failures answer through the callback and the log only.
//
// Made once per URL and used for one action. Main thread.
class AutomationURLProcessor final
{
public:
    enum class Action { convert, stitch };
    static QString rawValue(Action action);
    static std::optional<Action> actionFromRawValue(const QString& rawValue);

    // The processor for the URL; none, with a log line, when it names no
    // valid action or no preset of that exact name.
    static std::optional<AutomationURLProcessor> fromURL(const QUrl& url);

    Action action() const { return m_action; }
    // Every name and value pair of the query, percent-decoded.
    const QMap<QString, QString>& query() const { return m_query; }
    // None once the preset was deleted.
    Preset* preset() const { return m_preset.data(); }
    const QUrl& url() const { return m_url; }

    // The sender's name: "source", else "Gullwing".
    QString source() const;
    // "callback" read as an absolute URL; none when absent or unreadable.
    std::optional<QUrl> callbackURL() const;
    // Whether the request asks to remove its originals ("remove_original"
    // exactly "true").
    bool removesOriginals() const;
    // Whether the user is asked first: the request removes originals or has
    // a callback that would be opened.
    bool needsPermission() const;
    // The absolute paths of the files the request reads, as far as they can
    // be named before reading any (stitch: file1, file2, ... until a gap).
    QStringList namedFiles() const;

    // True when the request may go on: it needs no permission, the setting
    // gives it, or the user allowed it. A refusal is logged. Never throws.
    QCoro::Task<bool> _requestPermission() const;
    // The actions; neither throws.
    QCoro::Task<> _convertFile() const;
    QCoro::Task<> _createStitchingConversion() const;
    // Opens the callback with "success" "false" added to its query; true
    // when there was a callback and it was handed to the desktop, false when
    // there was none or it was refused (logged).
    bool _callFailureCallback() const;

private:
    AutomationURLProcessor(Action action, QMap<QString, QString> query, Preset* preset, QUrl url);

    // The URL's path as a clean absolute path; none (logged) when it is
    // empty or relative.
    std::optional<QString> localPath() const;
    // "destination" as a folder URL (none when absent); false when it is
    // no absolute path.
    bool readDestination(std::optional<QUrl>& destination) const;
    // Applies "trim" to the file; false, logged, when the range it gives
    // would hold nothing of the file.
    bool applyTrim(MediaFile& file) const;
    void applyCrop(MediaFile& file) const;
    // The failure of the request: the callback, else the log line.
    void fail(const QString& reason) const;

    Action m_action;
    QMap<QString, QString> m_query;
    QPointer<Preset> m_preset;
    QUrl m_url;
};
