/*
 * Builds and compares the values that say what the main window shows, and keeps the registry that
 * turns such a value into a widget. Makers are stored by kind; make() looks one up and calls it
 * with the state. Both the registry and the queue callback live in function-local statics, so they
 * are constructed on first use, whatever the order in which other code registers.
 */
#include "Talvo_4/Shared/PresentationState.h"

#include <QHash>

#include <utility>

namespace {

QHash<int, PresentationPages::Factory>& pageFactories()
{
    static QHash<int, PresentationPages::Factory> factories;
    return factories;
}

PresentationPages::QueueShower& queueShower()
{
    static PresentationPages::QueueShower shower;
    return shower;
}

} // namespace

PresentationState PresentationState::crop(MediaFile* file)
{
    PresentationState state(Kind::crop);
    state.m_file = file;
    state.m_identity = file;
    return state;
}

PresentationState PresentationState::trim(MediaFile* file)
{
    PresentationState state(Kind::trim);
    state.m_file = file;
    state.m_identity = file;
    return state;
}

PresentationState PresentationState::customDrop(QList<QUrl> urls)
{
    PresentationState state(Kind::customDrop);
    state.m_urls = std::move(urls);
    return state;
}

bool PresentationState::operator==(const PresentationState& other) const
{
    if (m_kind != other.m_kind)
        return false;
    switch (m_kind) {
    case Kind::crop:
    case Kind::trim:
        // The guarded pointers would not do here: they become null when their files are deleted,
        // and two different lost files would then look equal.
        return m_identity == other.m_identity;
    case Kind::customDrop:
        return m_urls == other.m_urls;
    case Kind::noContent:
    case Kind::content:
    case Kind::intro:
        return true;
    }
    return false;
}

const HV::Environment::Key<HV::Binding<PresentationState>> mainWindowPresentationStateKey{
    "mainWindowPresentationState", [](const QWidget*) {
        return HV::Binding<PresentationState>([] { return PresentationState::noContent(); },
                                              [](const PresentationState&) {});
    }};

namespace PresentationPages {

QueueShower setQueueShower(QueueShower shower)
{
    return std::exchange(queueShower(), std::move(shower));
}

void showQueueEverywhere()
{
    // Calling an empty std::function throws, hence the test.
    if (queueShower())
        queueShower()();
}

Factory setFactory(PresentationState::Kind kind, Factory factory)
{
    // take() removes the old maker and yields an empty one if there was none. An empty new maker
    // is not inserted, so exists() can go by the key alone.
    Factory previous = pageFactories().take(int(kind));
    if (factory)
        pageFactories().insert(int(kind), std::move(factory));
    return previous;
}

// True for noContent and content does not mean that make() has a page for them: without a
// registered maker it returns null.
bool exists(PresentationState::Kind kind)
{
    return kind == PresentationState::Kind::noContent || kind == PresentationState::Kind::content
           || pageFactories().contains(int(kind));
}

QWidget* make(const PresentationState& state, QWidget* parent)
{
    const Factory factory = pageFactories().value(int(state.kind()));
    return factory ? factory(state, parent) : nullptr;
}

} // namespace PresentationPages
