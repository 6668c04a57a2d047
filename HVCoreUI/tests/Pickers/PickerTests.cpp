/*
 * Builds pickers over three small option types and checks what they show and what they write back.
 * The selected value stays in a local variable that a binding reads and sets, so a test can change
 * it behind the picker, call refresh() and see the row follow. Most bindings come from counted(),
 * whose tally proves that building, filtering and refreshing leave the value alone and that a
 * user's choice writes once. The last test puts five pickers in one window and takes screenshots
 * of them.
 */
#include "HVCoreUI/Pickers/EnumPicker.h"
#include "HVCoreUI/Pickers/LabeledValuesPicker.h"
#include "HVCoreUI/Symbols/SymbolImage.h"
#include "HVCoreUI/tests/support/Interaction.h"
#include "HVCoreUI/tests/support/Screenshots.h"

#include <QComboBox>
#include <QLabel>
#include <QObject>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <optional>

namespace {

// A labeled enumeration whose labels sort otherwise than its cases.
class Quality final
{
public:
    // Row numbers in the tests follow this order: medium 0, high 1, low 2, lossless 3. Sorted by
    // label the rows would be High, Lossless (100%), Low, Medium, so a picker that sorted them
    // would fail.
    enum class Case { medium, high, low, lossless };
    // Left implicit so that a bare Case converts, as the list in allCases() and the
    // initialisations in the tests need.
    constexpr Quality(Case value) : m_value(value) {}
    static QList<Quality> allCases() { return {Case::medium, Case::high, Case::low, Case::lossless}; }
    // Searches the cases for one with this raw value and gives nullopt when none has it. The match
    // is exact, so "medium" does not find "Medium".
    static std::optional<Quality> fromRawValue(const QString& raw)
    {
        for (const Quality quality : allCases()) {
            if (quality.rawValue() == raw)
                return quality;
        }
        return std::nullopt;
    }
    // The label doubles as raw value and, through id(), as identity. Changing a label changes all
    // three, and two cases must not share one.
    QString rawValue() const { return label(); }
    QString label() const
    {
        switch (m_value) {
        case Case::medium:
            return QStringLiteral("Medium");
        case Case::high:
            return QStringLiteral("High");
        case Case::low:
            return QStringLiteral("Low");
        case Case::lossless:
            return QStringLiteral("Lossless (100%)");
        }
        // Reached only by a value outside the enumerators; it yields a null string.
        return {};
    }
    QString id() const { return rawValue(); }
    bool isPrivate() const { return false; }
    bool operator==(const Quality&) const = default;

private:
    Case m_value;
};
static_assert(LabeledEnum<Quality>);
// Quality has no icon(), so it must fail the icon concept; the build stops here if the concept
// ever accepts it.
static_assert(!LabeledValueWithIcon<Quality>);

// A labeled enumeration with icons.
class Arrangement final
{
public:
    enum class Case { list, grid, stack };
    constexpr Arrangement(Case value) : m_value(value) {}
    static QList<Arrangement> allCases() { return {Case::list, Case::grid, Case::stack}; }
    static std::optional<Arrangement> fromRawValue(const QString&) { return std::nullopt; }
    QString rawValue() const { return label(); }
    QString label() const
    {
        switch (m_value) {
        case Case::list:
            return QStringLiteral("List");
        case Case::grid:
            return QStringLiteral("Grid");
        case Case::stack:
            return QStringLiteral("Stack");
        }
        return {};
    }
    // This member is what sets Arrangement apart from Quality: it gives each case a symbol, which
    // the icon style needs since its segments carry no text.
    QIcon icon() const
    {
        switch (m_value) {
        case Case::list:
            return HV::symbolIcon(QStringLiteral("list.bullet"));
        case Case::grid:
            return HV::symbolIcon(QStringLiteral("square.grid.2x2"));
        case Case::stack:
            return HV::symbolIcon(QStringLiteral("square.stack"));
        }
        return {};
    }
    QString id() const { return rawValue(); }
    bool isPrivate() const { return false; }
    bool operator==(const Arrangement&) const = default;

private:
    Case m_value;
};
static_assert(LabeledValueWithIcon<Arrangement>);

// Option values that are no enumeration.
struct Speed final
{
    double factor;
    // The "(%1)" is literal text that must reach the row unchanged: a factor of 0.5 gives "0.5×
    // (%1)". A picker that ran labels through QString::arg() would replace the marker and fail the
    // comparison of the rows.
    QString label() const { return QString::number(factor) + QStringLiteral("× (%1)"); }
    // The identity is a number here, not a string as in the enumerations, so the picker has to
    // cope with either type.
    double id() const { return factor; }
    bool operator==(const Speed&) const = default;
};
static_assert(LabeledValue<Speed>);

// Collects the rows through the picker's own count() and text(), not through the combo box. A
// picker without rows gives an empty list.
QStringList rowTexts(const LabeledValuesPicker& picker)
{
    QStringList texts;
    for (int row = 0; row < picker.count(); ++row)
        texts.append(picker.text(row));
    return texts;
}

// Makes a binding that reads and sets *value and adds one to *writes for each set, even when the
// new value equals the old. It holds bare pointers, so both variables must outlive the picker; the
// tests declare them first for that reason.
template<typename T>
HV::Binding<T> counted(T* value, int* writes)
{
    return HV::Binding<T>([value] { return *value; }, [value, writes](const T& written) {
        *value = written;
        ++*writes;
    });
}

} // namespace

TEST(EnumPicker, ListsTheKeptCasesInTheirOrderAndWritesTheChosenOne)
{
    Quality quality = Quality::Case::high;
    int writes = 0;
    // The title holds a percent sign and an ampersand, and the label must give both back as
    // written.
    EnumPicker picker(QStringLiteral("Quality: 100% & more"), counted(&quality, &writes),
                      [](const Quality&) { return true; });
    EXPECT_EQ(rowTexts(picker), QStringList({QStringLiteral("Medium"), QStringLiteral("High"), QStringLiteral("Low"),
                                             QStringLiteral("Lossless (100%)")}));
    ASSERT_NE(picker.comboBox(), nullptr);
    EXPECT_EQ(picker.comboBox()->itemText(3), QStringLiteral("Lossless (100%)"));
    EXPECT_EQ(qobject_cast<QLabel*>(picker.labelView())->text(), QStringLiteral("Quality: 100% & more"));
    // The bound value is high, the second case, hence row 1. Finding that row must not count as a
    // choice, so the tally stays at 0.
    EXPECT_EQ(picker.currentIndex(), 1);
    EXPECT_EQ(writes, 0);

    // The user picks the row below: exactly that case is written.
    picker.show();
    picker.comboBox()->setFocus();
    // Down moves from row 1 (High) to row 2 (Low). In rows sorted by label the one below High
    // would be Lossless (100%), so this also checks the order.
    QTest::keyClick(picker.comboBox(), Qt::Key_Down);
    EXPECT_EQ(quality, Quality(Quality::Case::low));
    EXPECT_EQ(writes, 1);

    // The selection follows its binding.
    quality = Quality::Case::medium;
    // The assignment above went to the variable directly and told the picker nothing; refresh()
    // makes it read the binding again. It moves to row 0 without writing, so the tally remains 1.
    picker.refresh();
    EXPECT_EQ(picker.currentIndex(), 0);
    EXPECT_EQ(writes, 1);
}

TEST(EnumPicker, FilteredCasesAreLeftOutAndASelectionAmongThemStays)
{
    struct Case
    {
        const char* name;
        std::function<bool(const Quality&)> filter;
        QStringList rows;
    };
    // Both filters reject lossless, the value selected in the loop, so both entries expect no
    // current row. They differ in whether other rows remain.
    const std::vector<Case> cases = {
        {"every case rejected", [](const Quality&) { return false; }, {}},
        {"the selection rejected", [](const Quality& value) { return !(value == Quality(Quality::Case::lossless)); },
         {QStringLiteral("Medium"), QStringLiteral("High"), QStringLiteral("Low")}},
    };
    for (const Case& entry : cases) {
        Quality quality = Quality::Case::lossless;
        int writes = 0;
        int filterCalls = 0;
        // Wraps the entry's filter to count its calls. The empty label builder asks for a picker
        // without a label, so labelView() is null.
        EnumPicker picker(
            counted(&quality, &writes),
            [&](const Quality& value) {
                ++filterCalls;
                return entry.filter(value);
            },
            LabeledValuesPicker::LabelBuilder());
        EXPECT_EQ(rowTexts(picker), entry.rows) << entry.name;
        EXPECT_EQ(picker.currentIndex(), -1) << entry.name;
        EXPECT_EQ(picker.labelView(), nullptr);
        picker.refresh();
        // A selection without a row must survive both building and refreshing: the picker shows -1
        // but does not fall back to a row it has.
        EXPECT_EQ(quality, Quality(Quality::Case::lossless)) << entry.name;
        EXPECT_EQ(writes, 0) << entry.name;
        // Checked after refresh(): four cases give four calls, and a refresh that filtered again
        // would bring the count to eight.
        EXPECT_EQ(filterCalls, 4) << entry.name; // once per case, when made
    }
}

TEST(EnumPicker, TheIconStyleShowsSegmentsOfIconsOnly)
{
    Arrangement arrangement = Arrangement::Case::grid;
    int writes = 0;
    EnumPicker picker(QStringLiteral("Arrangement"), counted(&arrangement, &writes),
                      LabeledValuesPicker::DisplayType::icon, [](const Arrangement&) { return true; });
    EXPECT_EQ(picker.displayType(), LabeledValuesPicker::DisplayType::icon);
    // The icon style has segments in place of the pop-up, so code that uses comboBox() must allow
    // for null.
    EXPECT_EQ(picker.comboBox(), nullptr);
    ASSERT_EQ(picker.segments().size(), 3);
    for (QToolButton* segment : picker.segments()) {
        EXPECT_TRUE(segment->text().isEmpty());
        EXPECT_FALSE(segment->icon().isNull());
        EXPECT_EQ(segment->toolButtonStyle(), Qt::ToolButtonIconOnly);
    }
    // With no text on the segment, the accessible name is where the label survives.
    EXPECT_EQ(picker.segments().at(2)->accessibleName(), QStringLiteral("Stack"));
    EXPECT_EQ(picker.currentIndex(), 1);

    picker.show();
    // Grid (row 1) is chosen, so the click on segment 2 changes the value to stack, writes once
    // and moves the current index without a refresh().
    QTest::mouseClick(picker.segments().at(2), Qt::LeftButton);
    EXPECT_EQ(arrangement, Arrangement(Arrangement::Case::stack));
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(picker.currentIndex(), 2);

    // A value the segments do not hold shows none chosen.
    EnumPicker filtered(QStringLiteral("Arrangement"), counted(&arrangement, &writes),
                        LabeledValuesPicker::DisplayType::icon,
                        [](const Arrangement& value) { return !(value == Arrangement(Arrangement::Case::stack)); });
    // The click left the value at stack, which this filter rejects. The tally is shared with the
    // first picker, so a total still at 1 means the second wrote nothing.
    EXPECT_EQ(filtered.currentIndex(), -1);
    EXPECT_EQ(writes, 1);
}

TEST(LabeledValuesPicker, ShowsItsOptionsWithIconsWhereTheyHaveThem)
{
    // Options without icons: a pop-up of texts.
    Speed speed{2};
    int writes = 0;
    LabeledValuesPicker speeds(QStringLiteral("Speed"), QList<Speed>{{0.5}, {1}, {2}}, counted(&speed, &writes));
    EXPECT_EQ(rowTexts(speeds),
              QStringList({QStringLiteral("0.5× (%1)"), QStringLiteral("1× (%1)"), QStringLiteral("2× (%1)")}));
    EXPECT_TRUE(speeds.icon(0).isNull());
    EXPECT_EQ(speeds.currentIndex(), 2);
    // Emitting the signal by hand does not move the combo box's own index. The picker must take
    // the row from the signal's argument: row 0 is 0.5, which replaces the bound 2.
    Q_EMIT speeds.comboBox()->activated(0);
    EXPECT_EQ(speed, Speed{0.5});

    // Options with icons, through the pop-up forms: text and icon.
    Arrangement arrangement = Arrangement::Case::list;
    // No display type is passed, so this also checks that label is the default, even for options
    // that have icons.
    LabeledValuesPicker arrangements(QStringLiteral("View"), QStringLiteral("eye"), Arrangement::allCases(),
                                     counted(&arrangement, &writes));
    EXPECT_EQ(arrangements.displayType(), LabeledValuesPicker::DisplayType::label);
    EXPECT_FALSE(arrangements.comboBox()->itemIcon(1).isNull());
    EXPECT_EQ(arrangements.comboBox()->itemText(1), QStringLiteral("Grid"));
    // The title must be readable as the accessible name of both the label view and the combo box.
    EXPECT_EQ(arrangements.labelView()->accessibleName(), QStringLiteral("View"));
    EXPECT_EQ(arrangements.comboBox()->accessibleName(), QStringLiteral("View"));

    // No options: no rows, and the binding is left alone.
    const int writesBefore = writes;
    LabeledValuesPicker empty(QList<Speed>{}, counted(&speed, &writes));
    EXPECT_EQ(empty.count(), 0);
    EXPECT_EQ(empty.currentIndex(), -1);
    empty.refresh();
    // The tally already includes the writes of the pickers above, so it is compared with the count
    // taken just before and not with zero.
    EXPECT_EQ(writes, writesBefore);
    EXPECT_EQ(speed, Speed{0.5});
}

TEST(LabeledValuesPicker, BothPickersInBothStyles)
{
    Quality quality = Quality::Case::high;
    Arrangement arrangement = Arrangement::Case::grid;
    Speed speed{1};
    // Declared after the bound variables and therefore destroyed before them, together with the
    // pickers whose bindings point at them.
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* enumPopUp = new EnumPicker(QStringLiteral("Quality:"), HV::Binding<Quality>::variable(&quality),
                                     [](const Quality&) { return true; });
    auto* enumSegments = new EnumPicker(QStringLiteral("Arrangement:"), HV::Binding<Arrangement>::variable(&arrangement),
                                        LabeledValuesPicker::DisplayType::icon, [](const Arrangement&) { return true; });
    auto* valuesPopUp = new LabeledValuesPicker(QStringLiteral("View:"), QStringLiteral("eye"), Arrangement::allCases(),
                                                HV::Binding<Arrangement>::variable(&arrangement));
    auto* valuesSegments =
        new LabeledValuesPicker(QStringLiteral("Layout:"), Arrangement::allCases(),
                                HV::Binding<Arrangement>::variable(&arrangement), LabeledValuesPicker::DisplayType::icon);
    auto* speeds = new LabeledValuesPicker(QStringLiteral("Speed:"), QList<Speed>{{0.5}, {1}, {2}},
                                           HV::Binding<Speed>::variable(&speed));
    // Adding a picker to the layout makes it a child of the window, which deletes it; nothing here
    // deletes the pickers by hand.
    for (QWidget* picker : std::initializer_list<QWidget*>{enumPopUp, enumSegments, valuesPopUp, valuesSegments, speeds})
        layout->addWidget(picker);
    window.resize(320, window.sizeHint().height());
    window.show();
    // The window must be on screen before it is captured, or the picture could be taken ahead of
    // the first painting.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const QImage shot = HV::Testing::saveScreenshot(&window, QStringLiteral("Pickers"));
    // The pickers are direct children of the window, so geometry() gives the place of each within
    // the window's picture.
    for (QWidget* picker : std::initializer_list<QWidget*>{enumPopUp, enumSegments, valuesPopUp, valuesSegments, speeds})
        EXPECT_TRUE(HV::Testing::hasInk(shot, picker->geometry()));
    HV::Testing::saveScreenshot(enumPopUp, QStringLiteral("EnumPicker-popup"));
    HV::Testing::saveScreenshot(enumSegments, QStringLiteral("EnumPicker-segmented"));
    HV::Testing::saveScreenshot(valuesPopUp, QStringLiteral("LabeledValuesPicker-popup"));
    HV::Testing::saveScreenshot(valuesSegments, QStringLiteral("LabeledValuesPicker-segmented"));
    // The chosen segment shows pressed.
    EXPECT_TRUE(enumSegments->segments().at(1)->isChecked());
    EXPECT_EQ(enumPopUp->comboBox()->currentText(), QStringLiteral("High"));
}
