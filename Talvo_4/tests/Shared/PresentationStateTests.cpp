/*
 * Checks when two presentation states count as equal and how a widget finds the binding that holds
 * the window's state. States made from a file compare by the file object, and dropped URLs by
 * their sequence. The binding is looked up from a widget through its parents, with a harmless
 * default where none was set.
 */
#include "Talvo_4/Shared/PresentationState.h"

#include "TalvoKit/Media/MediaFile.h"

#include <QUrl>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

TEST(PresentationState, EditorsCompareByFileIdentityAndDropsByURLOrder)
{
    const QUrl url = QUrl::fromLocalFile(QStringLiteral("/tmp/same.mov"));
    auto a = std::make_unique<MediaFile>(url);
    auto b = std::make_unique<MediaFile>(url);
    const QUrl x = QUrl::fromLocalFile(QStringLiteral("/tmp/x.mov"));
    const QUrl y = QUrl::fromLocalFile(QStringLiteral("/tmp/y.mov"));

    EXPECT_EQ(PresentationState::crop(a.get()), PresentationState::crop(a.get()));
    // Both files have the same URL, yet they are two objects, so their editors differ. Equal URLs
    // are not enough to make equal states.
    EXPECT_NE(PresentationState::crop(a.get()), PresentationState::crop(b.get()));
    EXPECT_NE(PresentationState::crop(a.get()), PresentationState::trim(a.get()));
    EXPECT_EQ(PresentationState::customDrop({x, y}), PresentationState::customDrop({x, y}));
    EXPECT_NE(PresentationState::customDrop({x, y}), PresentationState::customDrop({y, x}));
    EXPECT_NE(PresentationState::customDrop({x}), PresentationState::customDrop({x, y}));
    EXPECT_EQ(PresentationState(), PresentationState::noContent());
    EXPECT_NE(PresentationState::content(), PresentationState::noContent());
    EXPECT_NE(PresentationState::intro(), PresentationState::content());

    // A value outlives its file: it no longer hands the file out, and still
    // compares by the object it held.
    const PresentationState held = PresentationState::trim(a.get());
    // Both values are taken while the file is alive; after the reset there is no object left to
    // make a second one from.
    const PresentationState again = PresentationState::trim(a.get());
    a.reset();
    EXPECT_EQ(held.file(), nullptr);
    EXPECT_EQ(held, again);
}

TEST(PresentationState, WithoutContentAboveAViewReadsNoContentAndDropsWrites)
{
    QWidget view;
    // Nothing was set on this widget, and the lookup still returns a binding that can be read and
    // written, so a view needs no special case when it stands alone.
    HV::Binding<PresentationState> binding = HV::Environment::value(&view, mainWindowPresentationStateKey);
    binding.set(PresentationState::content());
    EXPECT_EQ(binding.get(), PresentationState::noContent());

    QWidget content;
    PresentationState state = PresentationState::content();
    HV::Environment::set(&content, mainWindowPresentationStateKey, HV::Binding<PresentationState>::variable(&state));
    auto* row = new QWidget(&content);
    // The row has no binding of its own. The lookup climbs to its parent, and the write goes
    // through to the local variable.
    HV::Environment::value(row, mainWindowPresentationStateKey).set(PresentationState::intro());
    EXPECT_EQ(state, PresentationState::intro());
}
