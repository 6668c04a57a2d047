#pragma once

#include "HVCoreUI/Bindings/Binding.h"
#include "HVCoreUI/Environment/Environment.h"
#include "TalvoKit/Media/MediaFile.h"

#include <QList>
#include <QPointer>
#include <QUrl>

#include <functional>

// What the main window's content shows: the introduction, the empty queue,
// the list of groups, the crop or trim editor of one file, or the overlay
// that asks how to group files dropped on "Drop here to customize".
//
// Equality: crop and trim values are equal when they hold the same file
// object (identity, not content); customDrop values when their URLs are
// equal and in the same order; values of different kinds never are.
class PresentationState final
{
public:
    enum class Kind { crop, trim, customDrop, noContent, content, intro };

    // noContent.
    PresentationState() = default;

    // The crop editor of a video or picture file.
    static PresentationState crop(MediaFile* file);
    // The trim editor of an audio or video file.
    static PresentationState trim(MediaFile* file);
    static PresentationState customDrop(QList<QUrl> urls);
    static PresentationState noContent() { return PresentationState(Kind::noContent); }
    static PresentationState content() { return PresentationState(Kind::content); }
    static PresentationState intro() { return PresentationState(Kind::intro); }

    Kind kind() const { return m_kind; }
    // The file of crop and trim; null for the other kinds and once the file
    // is gone.
    MediaFile* file() const { return m_file.data(); }
    // The dropped URLs of customDrop; empty for the other kinds.
    const QList<QUrl>& urls() const { return m_urls; }

    bool isEditor() const { return m_kind == Kind::crop || m_kind == Kind::trim; }

    bool operator==(const PresentationState& other) const;

private:
    explicit PresentationState(Kind kind) : m_kind(kind) {}

    Kind m_kind = Kind::noContent;
    QPointer<MediaFile> m_file;
    // The file's identity, kept apart from the guarded pointer so that two
    // values of files that are gone still compare by the object they held.
    const MediaFile* m_identity = nullptr;
    QList<QUrl> m_urls;
};

// The presentation state that the main window's content hands down to the
// views inside it (the rows' crop and trim buttons, the editors, the
// custom-drop overlay, the introduction). Where no content is above a view,
// it reads noContent and what it writes is dropped.
extern const HV::Environment::Key<HV::Binding<PresentationState>> mainWindowPresentationStateKey;

// The pages of the states that other parts of the application build: the
// introduction, the crop and trim editors and the custom-drop overlay. A
// state whose page is not there is never entered (its buttons and targets
// stay hidden, the content stays where it is); the empty queue and the list
// are always there. Main thread.
namespace PresentationPages {

using Factory = std::function<QWidget*(const PresentationState& state, QWidget* parent)>;

// Hands back the maker it replaces; none takes the page away.
Factory setFactory(PresentationState::Kind kind, Factory factory);
bool exists(PresentationState::Kind kind);
// The page of the state, or null where there is none.
QWidget* make(const PresentationState& state, QWidget* parent);

// What leaves any page but the queue in every main window, for views below
// the window (the open panel's button): the window's content sets it when
// the first one is made. Hands back the one it replaces; none does nothing.
using QueueShower = std::function<void()>;
QueueShower setQueueShower(QueueShower shower);
void showQueueEverywhere();

} // namespace PresentationPages
