/*
 * Checks the rules that turn a conversion's state into what a row shows: its status text, its
 * tint, its start button, and which new names it accepts. The helpers build
 * `ConversionDisplayState` values by hand, so no conversion runs; each test walks a table of such
 * inputs and compares the result of a static function with the expected value. The tests share no
 * state and can run in any order.
 */
#include "Talvo_4/QueueViews/FileView.h"

#include "TalvoTestSupport.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using State = Conversion::State;

// The defaults describe a conversion without progress or trouble, so a table row names just what
// matters to it. `error` and `message` are separate because a failure can come without a message,
// and `cancelled` is separate because a cancelled end is built here with `error` set as well.
ConversionDisplayState shown(State state, QString status = {}, double value = 0, bool error = false,
                             std::optional<QString> message = std::nullopt, bool cancelled = false)
{
    ConversionDisplayState display;
    display.state = state;
    display.progressStatus = std::move(status);
    display.progressValue = value;
    display.hasError = error;
    display.userPresentableError = std::move(message);
    display.isCancelled = cancelled;
    return display;
}

// Finished well, an original that was to go having stayed.
ConversionDisplayState keptOriginal(QString why)
{
    // The status is "Completed." while the tests expect "Finished.", which shows that a finished
    // row words its own text and doesn't repeat `progressStatus`.
    ConversionDisplayState display = shown(State::finished, "Completed.", 1);
    display.keptOriginals = std::move(why);
    return display;
}

// Finished well without the source's metadata, and perhaps with an
// original kept.
ConversionDisplayState withoutMetadata(QString why, std::optional<QString> kept = std::nullopt)
{
    // Both reasons can be set at once; the expected text then gives the metadata sentence first
    // and the kept original after it.
    ConversionDisplayState display = shown(State::finished, "Completed.", 1);
    display.metadataNotCopied = std::move(why);
    display.keptOriginals = std::move(kept);
    return display;
}

// Finished with the picture made smaller than its source, its original
// kept for it.
ConversionDisplayState madeSmaller(QString why, std::optional<QString> kept = std::nullopt)
{
    // Unlike the two helpers above, this one leads to an orange tint in place of the green, with
    // or without `kept`.
    ConversionDisplayState display = shown(State::finished, "Completed.", 1);
    display.madeSmaller = std::move(why);
    display.keptOriginals = std::move(kept);
    return display;
}

// `QColor` equality compares the stored components, so the expected alpha has to be set as the
// fraction 0.3: an 8-bit alpha such as 77 is about 0.302 and would not compare equal.
QColor at30(int red, int green, int blue)
{
    QColor color(red, green, blue);
    color.setAlphaF(0.3);
    return color;
}

} // namespace

// The status text and the bar's tint follow the conversion's state; a
// cancelled end is neither finished (green) nor failed (red).
TEST(FileViewRules, StatusTextAndTintByState)
{
    // An empty optional means no tint at all, which differs from an optional holding a transparent
    // or invalid colour.
    const std::optional<QColor> none;
    const struct {
        const char* name;
        // Empty when the file has no conversion, which gives an empty text; a conversion that
        // waits gives "Waiting to start...". The paused rows fix how the percentage is made from
        // `progressValue`: 0.429 is cut to 42, 1.7 is held at 100, and 0.009 comes to 0 and is
        // left out.
        std::optional<ConversionDisplayState> state;
        QString text;
        std::optional<QColor> tint;
    } cases[] = {
        {"no conversion", std::nullopt, QString(), none},
        {"waiting", shown(State::waitingToStart), "Waiting to start...", none},
        {"running", shown(State::running, "Converting 42%", 0.42), "Converting 42%", none},
        {"metadata", shown(State::updatingMetadata, "Converting 100%", 1), "Updating metadata...", none},
        {"paused before 1 %", shown(State::paused, "Paused.", 0.009), "Paused.", at30(0, 122, 255)},
        {"paused at 42.9 %", shown(State::paused, "Paused.", 0.429), "Paused (42%).", at30(0, 122, 255)},
        {"paused past the end", shown(State::paused, "Paused.", 1.7), "Paused (100%).", at30(0, 122, 255)},
        {"finished", shown(State::finished, "Converting 100%", 1), "Finished.", at30(52, 199, 89)},
        {"finished, an original kept", keptOriginal("The original “a.mov” was kept: “a.mov” couldn't be removed."),
         "Finished. The original “a.mov” was kept: “a.mov” couldn't be removed.", at30(52, 199, 89)},
        {"finished without the metadata",
         withoutMetadata("The metadata of “a.png” was not copied: ExifTool did not answer within 120 s."),
         "Finished. The metadata of “a.png” was not copied: ExifTool did not answer within 120 s.", at30(52, 199, 89)},
        {"finished without the metadata, an original kept",
         withoutMetadata("The metadata of “a.png” was not copied: x.", "The original “a.png” was kept: y."),
         "Finished. The metadata of “a.png” was not copied: x. The original “a.png” was kept: y.", at30(52, 199, 89)},
        {"finished, made smaller", madeSmaller("The picture is made 10 × 10 pixels."),
         "Finished. The picture is made 10 × 10 pixels.", at30(255, 149, 0)},
        {"finished, made smaller, its original kept",
         madeSmaller("The picture is made 10 × 10 pixels.", "The original “a.png” was kept: its output was made smaller."),
         "Finished. The picture is made 10 × 10 pixels. The original “a.png” was kept: its output was made smaller.",
         at30(255, 149, 0)},
        {"failed with a message", shown(State::finished, "Failed.", 1, true, "The disk is full."), "The disk is full.",
         at30(255, 59, 48)},
        {"failed without one", shown(State::finished, "Failed.", 1, true), "Finished.", at30(255, 59, 48)},
        {"cancelled", shown(State::finished, "Cancelled.", 1, true, std::nullopt, true), "Cancelled.", none},
    };
    // A failed expectation doesn't end the loop, so the remaining rows are still checked, and the
    // trace names the row that failed.
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(FileView::statusText(entry.state), entry.text);
        EXPECT_EQ(FileView::tintColor(entry.state), entry.tint);
    }
}

// The start button's symbol, label and action; the spinner (no appearance)
// while metadata is written.
TEST(FileViewRules, StartButtonByState)
{
    using Action = FileViewStartButton::Action;
    const struct {
        const char* name;
        std::optional<ConversionDisplayState> state;
        // `State::finished` alone doesn't decide the button: `hasError` turns it into an error
        // symbol without an action, and `isCancelled` outweighs `hasError` and brings back Start.
        std::optional<FileViewStartButton::Appearance> appearance;
    } cases[] = {
        {"no conversion", std::nullopt, {{"play", "Start", Action::start}}},
        {"waiting", shown(State::waitingToStart), {{"play", "Start", Action::start}}},
        {"running", shown(State::running), {{"pause", "Pause", Action::pause}}},
        {"metadata", shown(State::updatingMetadata), std::nullopt},
        {"paused", shown(State::paused), {{"play", "Resume", Action::resume}}},
        {"failed", shown(State::finished, {}, 1, true), {{"exclamationmark.triangle", "Error", Action::none}}},
        {"finished", shown(State::finished, {}, 1), {{"magnifyingglass", "Show in File Manager", Action::showInFileManager}}},
        {"cancelled", shown(State::finished, {}, 1, true, std::nullopt, true), {{"play", "Start", Action::start}}},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(FileViewStartButton::appearance(entry.state), entry.appearance);
    }
}

// Only an empty name and one beginning with "." are refused; destination
// naming makes any other name one file-name stem.
TEST(FileViewRules, RenameAcceptsAllButEmptyAndDotNames)
{
    // Names are judged as typed, without trimming: three spaces pass, and so does a name with a
    // slash.
    const struct {
        const char* name;
        bool accepted;
    } cases[] = {
        {"", false}, {".x", false}, {".", false}, {"x", true}, {" x", true}, {"a/b", true}, {"holiday.mov", true},
        {"   ", true},
    };
    // The name is printed in quotes on failure, so that the empty name and the one of spaces can
    // be told apart.
    for (const auto& entry : cases)
        EXPECT_EQ(FileViewTitleLabel::validateName(QString::fromUtf8(entry.name)), entry.accepted) << '"' << entry.name << '"';
}
