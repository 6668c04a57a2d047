#pragma once

#include "HVCore/System/AppScopeBookmarksManager.h"

#include <QObject>
#include <QString>
#include <QUrl>

class SettingsManager;

// The programs and the folder the user chose for the kit: an FFmpeg
// executable, an ExifTool executable and a folder granted full access, each
// kept as a bookmark (its absolute path) in the kit's store under
// "com.halv.talvokit.ffmpeg.url", "com.halv.talvokit.exiftool.url" and
// "com.halv.talvokit.full.access". A bookmark whose item is gone reads as
// missing. Storing a bookmark changes no path setting: the caller sets the
// custom FFmpeg or ExifTool path itself.
//
// Made on first use (store builds make it at start-up). Making it resolves
// the full-access and FFmpeg bookmarks; when the FFmpeg bookmark is missing
// while the store holds a custom FFmpeg path, that path is cleared, so that
// FFmpeg is found by the runner's other rules. Main thread.
class AppStoreSandboxExtender final : public QObject
{
    Q_OBJECT

public:
    static const QString ffmpegBookmarkKey;
    static const QString exifToolBookmarkKey;
    static const QString fullAccessBookmarkKey;

    // Over the kit's store, kept for the run.
    static AppStoreSandboxExtender& shared();
    // Over a store that outlives it (tests).
    explicit AppStoreSandboxExtender(SettingsManager& store, QObject* parent = nullptr);

    // Whether a granted folder is held: at creation, whether the folder
    // still exists; afterwards changed by extendSandbox() and revokeAccess().
    bool isSandboxExtended() const { return m_isSandboxExtended; }

    // Store the bookmark of an existing item; false (nothing changes) when
    // the item does not exist.
    bool storeFFmpegBinary(const QUrl& url);
    bool storeExifToolBinary(const QUrl& url);
    // Also sets isSandboxExtended when it succeeds.
    bool extendSandbox(const QUrl& url);
    // Forgets the granted folder; isSandboxExtended becomes false.
    void revokeAccess();

Q_SIGNALS:
    // Emitted only when isSandboxExtended takes another value.
    void isSandboxExtendedChanged(bool isSandboxExtended);

private:
    void setSandboxExtended(bool extended);

    SettingsManager& m_store;
    AppScopeBookmarksManager m_bookmarks;
    bool m_isSandboxExtended = false;
};
