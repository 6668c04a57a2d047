/*
 * Tells the user that an answer may take longer, in a box inside the support view and in a
 * separate sheet for a vacation. For the box, refresh() collects the texts from notices(), hands
 * them to the label and hides the whole view when there are none. The calendar rule behind the
 * first notice works on the support desk's clock, so the user's own time zone has no effect on it.
 * The clock is read only when refresh() runs: once from the constructor, and after that whenever a
 * caller asks for it.
 */
#include "HVCoreUI/Support/SupportView+HolidayWarning.h"

#include "HVCoreUI/Geometry/TextStyles.h"
#include "HVCoreUI/Bundle+HVCoreUI.h"
#include "HVCoreUI/Controls/AnimatedLabel.h"
#include "HVCoreUI/Controls/Buttons.h"
#include "HVCoreUI/Environment/Appearance.h"

#include "HVCore/Application/Version.h"
#include "HVCore/Foundation/DateAdditions.h"
#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"
#include "HVCore/Logging/Debugging.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimeZone>
#include <QVBoxLayout>

#include <array>
#include <utility>

namespace {

QString localized(const QString& key, const QVariantList& arguments = {})
{
    return Localized(key, arguments, HV::Bundle::coreUI());
}

// (month, day): the same every year.
constexpr std::array<std::pair<int, int>, 16> supportHolidays{{
    {1, 1}, {5, 1}, {5, 8}, {7, 5}, {7, 6}, {9, 28}, {11, 17}, {12, 23},
    {12, 24}, {12, 25}, {12, 26}, {12, 27}, {12, 28}, {12, 29}, {12, 30}, {12, 31},
}};

// A box of the accent colour, faint, with rounded corners.
class NoticeBox final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // Paints the whole background itself. The accent colour is looked up on each paint, so a
    // changed palette shows at the next repaint.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = HV::Appearance::accentColor(palette());
        // One tenth opacity lets the window show through and keeps the text on top readable.
        fill.setAlphaF(0.1f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(rect()), 10, 10);
    }
};

} // namespace

SupportView::HolidayWarningView::HolidayWarningView(QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 16);
    m_box = new NoticeBox(this);
    auto* inside = new QHBoxLayout(m_box);
    inside->setContentsMargins(12, 10, 12, 10);
    // Starts empty; the text comes from refresh() at the end of the constructor, which needs the
    // label to exist by then.
    m_label = new AnimatedLabel(QString(), m_box);
    m_label->setWordWrap(true);
    m_label->setAlignment(Qt::AlignCenter);
    // Plain text keeps the line breaks between notices and stops anything in a translation or
    // application name from being read as markup.
    m_label->setTextFormat(Qt::PlainText);
    QFont subheadline = HV::TextStyles::font(HV::TextStyles::Style::subheadline);
    subheadline.setBold(true);
    m_label->setFont(subheadline);
    inside->addWidget(m_label);
    column->addWidget(m_box);
    refresh();
}

// Both notices can apply at once; they then share the label with an empty line between them.
// Hiding the view itself, not only the label, also removes its bottom margin of 16 from the layout
// around it.
void SupportView::HolidayWarningView::refresh()
{
    const QStringList list = notices();
    m_label->setTargetText(list.join(QStringLiteral("\n\n")));
    setVisible(!list.isEmpty());
}

// The two checks are independent, and only the first depends on the moment passed in. An empty
// list means that there is nothing to warn about.
QStringList SupportView::HolidayWarningView::notices(const QDateTime& now)
{
    QStringList list;
    if (isWeekendOrHoliday(now))
        list << QStringLiteral("⚠️ ")
                    + localized(QStringLiteral("Please allow extra time for an answer as it is currently either weekend "
                                               "or national holiday is being celebrated in the country of support."));
    // The text has four placeholders, filled in order: the platform once, then the application's
    // name three times. A changed text needs an argument list to match.
    if (Version::isCurrentOSPrerelease()) {
        const QString name = QGuiApplication::applicationDisplayName();
        list << QStringLiteral("⚠️ ")
                    + localized(QStringLiteral("You seem to be running a pre-release version of %@. While %@ may work "
                                               "correctly, please keep in mind that %@ is not fully supported on "
                                               "pre-release platforms and you can encounter crashes and erratic "
                                               "behavior unrelated to %@."),
                                {QStringLiteral("Linux"), name, name, name});
    }
    return list;
}

// Reads the debug state of the running process and leaves the decision to the overload below.
bool SupportView::HolidayWarningView::isWeekendOrHoliday(const QDateTime& moment)
{
    return isWeekendOrHoliday(moment, Debugging::isRunningInDebugMode(),
                              Debugging::arguments().contains(QStringLiteral("--debug-holiday-support")));
}

// Takes the debug state as parameters, so the rule can be tried with any combination. The argument
// alone does nothing outside debug mode.
bool SupportView::HolidayWarningView::isWeekendOrHoliday(const QDateTime& moment, bool debugMode, bool debugArgument)
{
    if (debugMode && debugArgument)
        return true;
    // The desk's wall clock; a zone that cannot be found counts as a
    // working day.
    const QTimeZone desk(QByteArrayLiteral("CET"));
    if (!desk.isValid())
        return false;
    // Weekday, hour and date must all come from the converted time. A Friday in January at 14:30
    // UTC is 15:30 at the desk and already counts as weekend, though it is not yet 15:00 in UTC.
    const QDateTime there = moment.toTimeZone(desk);
    const int weekday = there.date().dayOfWeek(); // 1 Monday … 7 Sunday
    const int hour = there.time().hour();
    if (weekday == 6 || weekday == 7 || (weekday == 5 && hour >= 15))
        return true;
    const int month = there.date().month();
    const int day = there.date().day();
    for (const auto& [holidayMonth, holidayDay] : supportHolidays) {
        if (holidayMonth != month)
            continue;
        // The second half covers the afternoon before a listed day. On 4 July at 16:00 the entry
        // {7, 5} matches, as 5 == 4 + 1 and 16 >= 15; at 14:59 the hour is 14 and the loop goes
        // on.
        if (holidayDay == day || (holidayDay == day + 1 && hour >= 15))
            return true;
    }
    return false;
}

// The parameter is moved from here, so the body must read m_range and not range.
SupportView::VacationWarningView::VacationWarningView(SupportConfiguration::DateRange range, QWidget* parent)
    : QDialog(parent), m_range(std::move(range))
{
    // Blocks the parent window only; other windows of the application stay usable.
    setWindowModality(Qt::WindowModal);
    auto* column = new QVBoxLayout(this);
    // At most 580 wide, as tall as the wrapped text needs.
    column->setSizeConstraint(QLayout::SetFixedSize);
    auto* row = new QHBoxLayout;
    row->setAlignment(Qt::AlignTop);
    auto* umbrella = new QLabel(Localized(QStringLiteral("⛱"), HVBundle::main()), this);
    QFont emoji(QStringLiteral("Noto Color Emoji"));
    emoji.setPixelSize(72);
    umbrella->setFont(emoji);
    row->addWidget(umbrella, 0, Qt::AlignTop);
    row->addSpacing(16);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto* title = new QLabel(localized(QStringLiteral("It seems that we're on vacation. 😎")), this);
    QFont bold = font();
    bold.setBold(true);
    title->setFont(bold);
    texts->addWidget(title);
    texts->addSpacing(8);
    m_text = new QLabel(vacationText(m_range), this);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    // A wrapped label has no natural width of its own. Fixing it settles the height of the text,
    // and from that the size of the dialog.
    m_text->setFixedWidth(440);
    texts->addWidget(m_text);
    row->addLayout(texts, 1);
    column->addLayout(row);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new OKButton([this] { accept(); }, this);
    ok->setMinimumWidth(72);
    // Return closes the sheet as accepted.
    ok->setDefault(true);
    buttons->addWidget(ok);
    column->addLayout(buttons);
}

// The date is put in after the translation, so each translation has to keep the token {date}
// exactly as it is. Only the end of the range is used, and the style none leaves out the time of
// day.
QString SupportView::VacationWarningView::vacationText(const SupportConfiguration::DateRange& range)
{
    return localized(QStringLiteral("Even developers need some rest... We're really sorry, but we're on vacation until "
                                    "{date}. We'll try our best to answer the most urgent emails even during this period, "
                                    "but we ask for a little bit of patience during this period. Thank you for "
                                    "understanding."))
        .replace(QStringLiteral("{date}"), HV::Date::localizedString(range.second, HV::Date::Style::medium, HV::Date::Style::none));
}
