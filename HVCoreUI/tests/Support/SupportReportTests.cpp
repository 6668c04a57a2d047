/*
 * Checks the rules behind the support window without opening it: address classes, script
 * detection, validation, the posted form, vacation and holiday times, message notices and the JSON
 * of a request. Most tests run a table of inputs through one function, with neighbouring values on
 * both sides of a limit. Settings, SupportConfiguration and the generic section are shared by the
 * whole process, so a test that changes them first creates a ScopedSupportSettings, which puts
 * them back even when an assertion ends the test early.
 */
#include "HVCoreUI/Application/SettingsManager+HVCoreUI.h"
#include "HVCoreUI/Support/EmailValidation.h"
#include "HVCoreUI/Support/SupportConfiguration.h"
#include "HVCoreUI/Support/SupportReport.h"
#include "HVCoreUI/Support/SupportRequest.h"
#include "HVCoreUI/Support/SupportSection.h"
#include "HVCoreUI/Support/SupportView+HolidayWarning.h"
#include "HVCoreUI/Support/SupportView+SectionContent.h"

#include "HVCore/Application/ApplicationSetup.h"
#include "HVCore/Application/HardwareInformation.h"
#include "HVCore/Application/Version.h"

#include "HVCore/tests/QtPrinters.h"

#include <QJsonObject>
#include <QLocale>
#include <QSignalSpy>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// The support settings the reports read and write, put back afterwards.
class ScopedSupportSettings final
{
public:
    // Has to exist before the first change, since what is read here is what the destructor writes
    // back, unset values included.
    ScopedSupportSettings()
        : m_address(HVCoreUISettings::application().lastEmailAddressUsed()),
          m_sent(HVCoreUISettings::application().lastReportSentDate()),
          m_vacations(SupportConfiguration::knownVacationDateRanges()),
          m_provider(SupportConfiguration::additionalReportStringProvider())
    {
    }
    ~ScopedSupportSettings()
    {
        HVCoreUISettings::application().setLastEmailAddressUsed(m_address);
        HVCoreUISettings::application().setLastReportSentDate(m_sent);
        SupportConfiguration::setKnownVacationDateRanges(m_vacations);
        SupportConfiguration::setAdditionalReportStringProvider(m_provider);
        // Reset last, because a SupportReport starts with the last used address, which has to be
        // the restored one by then.
        GenericSupportSection::shared().resetReport();
    }

private:
    std::optional<QString> m_address;
    std::optional<QDateTime> m_sent;
    std::optional<QList<SupportConfiguration::DateRange>> m_vacations;
    SupportConfiguration::ReportStringProvider m_provider;
};

// Names the zone outright so the cases do not depend on the machine's own. The zone observes
// summer time, so the hours are those on the wall clock in June as well as in December.
QDateTime cet(int year, int month, int day, int hour, int minute)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), QTimeZone(QByteArrayLiteral("CET")));
}

} // namespace

// The address classes: shape first, then the blocked fragments in any
// case, then the invented mailboxes.
TEST(EmailValidation, SortsAddressesIntoThreeClasses)
{
    const struct
    {
        const char* address;
        EmailValidation expected;
    } cases[] = {
        {"a@bc.de", EmailValidation::correct},
        {"someone.else+tag@mail.example.org", EmailValidation::correct},
        {"jörg@bücher.de", EmailValidation::correct},
        {"x1234@foo.org", EmailValidation::correct},
        {"a@b.de", EmailValidation::wrong},
        {"a@bc.d", EmailValidation::wrong},
        {" a@bc.de", EmailValidation::wrong},
        {"a@bc.de ", EmailValidation::wrong},
        {"", EmailValidation::wrong},
        {"a@b@cd.de", EmailValidation::wrong},
        {"a@bc.12", EmailValidation::correct},
        {"Test@Foo.COM", EmailValidation::phony},
        {"tester@foo.com", EmailValidation::correct},
        {"1234@whatever.org", EmailValidation::phony},
        {"TEST@GMAIL.COM", EmailValidation::phony},
        {"111@qq.com", EmailValidation::phony},
        {"11@165.com", EmailValidation::phony},
        {"MeShItAlot@mail.org", EmailValidation::phony},
        {"QWERTY@mail.org", EmailValidation::phony},
        // The shape wins over the block list.
        {"fuck@b.d", EmailValidation::wrong},
    };
    // The table holds UTF-8 text such as "bücher.de", hence fromUtf8.
    for (const auto& entry : cases)
        EXPECT_EQ(EmailValidation(QString::fromUtf8(entry.address)).value(), entry.expected.value()) << entry.address;
}

TEST(SupportReport, ScriptsThatSuggestAnotherLanguage)
{
    // The flagged Latin range runs from at least U+0100 up to U+024F, with U+0250 just outside. An
    // accented letter such as U+00E9 does not count, and neither do the Hangul and Arabic samples.
    const struct
    {
        // A full code point and not a QChar, because U+20000 does not fit into one UTF-16 unit.
        char32_t scalar;
        bool expected;
    } cases[] = {
        {0x0041, false}, {0x00E9, false}, {0x0100, true},  {0x010D, true},  {0x024F, true},  {0x0250, false},
        {0x0400, true},  {0x04FF, true},  {0x3042, true},  {0x30A2, true},  {0x4E2D, true},  {0xFF21, true},
        {0x20000, true}, {0xAC00, false}, {0x0627, false},
    };
    // The cast makes a failing row print its code point as a number in hex, for example 10d.
    for (const auto& entry : cases)
        EXPECT_EQ(SupportReport::isNonEnglishScalar(entry.scalar), entry.expected) << std::hex << uint32_t(entry.scalar);
}

// The address is checked before the message, with the texts the user
// sees; a field signals only a change of its value.
TEST(SupportReport, ChecksTheAddressThenTheMessage)
{
    const ScopedSupportSettings settings;
    // Stored before the report is made, because the report takes its address at construction.
    HVCoreUISettings::application().setLastEmailAddressUsed(QStringLiteral("last@mail.org"));
    SupportReport report;
    EXPECT_EQ(report.emailAddress(), QStringLiteral("last@mail.org"));
    // Gives the error's text, or an empty string when validate passes. An exception of another
    // type is not caught and fails the test.
    const auto failure = [&]() -> QString {
        try {
            report.validate();
        } catch (const SupportReport::ValidationError& error) {
            return error.errorDescription();
        }
        return {};
    };
    // The message is still empty here and in the next check, yet the address is what gets
    // reported, which fixes the order of the two checks.
    report.setEmailAddress(QStringLiteral("nobody"));
    EXPECT_EQ(failure(), QStringLiteral("You need to enter a valid email address."));
    report.setEmailAddress(QStringLiteral("1234@mail.org"));
    EXPECT_EQ(failure(), QStringLiteral("Heh, nice try. Please, enter a valid email address."));
    report.setEmailAddress(QStringLiteral("someone@mail.org"));
    EXPECT_EQ(failure(), QStringLiteral("You have removed all text from the message field."));
    // A single space is enough: the message is not trimmed before it is tested for being empty.
    report.setMessage(QStringLiteral(" "));
    EXPECT_EQ(failure(), QString());

    // Three calls give two signals: none to "bytes" signals, the same value again does not, and
    // "other" signals although the URL is unchanged, so the data is part of the comparison.
    QSignalSpy changes(&report, &SupportReport::attachmentChanged);
    const SupportReport::Attachment file{QUrl::fromLocalFile(QStringLiteral("/tmp/a.txt")), "bytes"};
    report.setAttachment(file);
    report.setAttachment(file);
    report.setAttachment(SupportReport::Attachment{file.url, "other"});
    EXPECT_EQ(changes.size(), 2);
}

// The generic report's form: five fields, seven with an attachment; the
// settings summary follows the message after three line feeds, even when
// it is empty.
TEST(SupportReport, TheGenericFormHoldsTheReportAndTheVersions)
{
    const ScopedSupportSettings settings;
    GenericSupportSection& section = GenericSupportSection::shared();
    // The section is shared, so fields left by an earlier test would otherwise show up in this
    // form.
    section.resetReport();
    section.report().setEmailAddress(QStringLiteral("someone@mail.org"));
    section.report().setMessage(QStringLiteral("Hello & + there"));
    // No provider at all leaves the message untouched, unlike the provider further down that
    // returns an empty string.
    SupportConfiguration::setAdditionalReportStringProvider({});
    QMap<QString, QString> form = section.form();
    // QMap returns its keys sorted, so the expected list is alphabetical and says nothing about
    // the order in which the fields were added.
    EXPECT_EQ(form.keys(), (QStringList{QStringLiteral("app_name"), QStringLiteral("app_version"), QStringLiteral("email"),
                                        QStringLiteral("message"), QStringLiteral("os_version")}));
    EXPECT_EQ(form.value(QStringLiteral("message")), QStringLiteral("Hello & + there"));
    EXPECT_EQ(form.value(QStringLiteral("app_name")), ApplicationSetup::processName());
    // Version 1.2 with build 34 and build type T would read "1.2 [34] - T".
    EXPECT_EQ(form.value(QStringLiteral("app_version")), AppSetup().applicationVersionNumber() + QStringLiteral(" [")
                                                             + AppSetup().applicationBuildNumber() + QStringLiteral("] - ")
                                                             + AppSetup().buildType().rawValue);
    EXPECT_EQ(form.value(QStringLiteral("os_version")),
              QStringLiteral("Linux ") + Version::currentOS().versionString() + QStringLiteral(" [") + QLocale().name()
                  + QStringLiteral("] - ") + HardwareInformation::shared().architectureName());

    SupportConfiguration::setAdditionalReportStringProvider([] { return QString(); });
    // No file needs to exist at this path: the form takes the content from the attachment's data
    // and uses the URL just for the file name.
    section.report().setAttachment(
        SupportReport::Attachment{QUrl::fromLocalFile(QStringLiteral("/somewhere/Screenshot 1.png")), "\x89PNG"});
    form = section.form();
    EXPECT_EQ(form.size(), 7);
    EXPECT_EQ(form.value(QStringLiteral("message")), QStringLiteral("Hello & + there\n\n\n"));
    // The four bytes 89 50 4E 47 in Base64; four bytes leave one over after a group of three,
    // hence the two padding signs.
    EXPECT_EQ(form.value(QStringLiteral("attachment")), QStringLiteral("iVBORw=="));
    EXPECT_EQ(form.value(QStringLiteral("attachment_name")), QStringLiteral("Screenshot 1.png"));
    // The report keeps the message as typed.
    EXPECT_EQ(section.report().message(), QStringLiteral("Hello & + there"));
}

TEST(SupportConfiguration, TheVacationInForce)
{
    const ScopedSupportSettings settings;
    // The range ends exclusively: 5 August 23:59 is still vacation, while midnight at the start of
    // the 6th, the range's own end value, is not.
    const QDateTime lastDay(QDate(2026, 8, 5), QTime(23, 59));
    const QDateTime back(QDate(2026, 8, 6), QTime(0, 0));
    // The checks up to the first setter run against the ranges the configuration comes with, so
    // changing those ranges means changing these dates.
    ASSERT_TRUE(SupportConfiguration::knownVacationDateRanges().has_value());
    EXPECT_TRUE(SupportConfiguration::vacationDateRange(lastDay, false).has_value());
    EXPECT_EQ(SupportConfiguration::vacationDateRange(QDateTime(QDate(2026, 7, 26), QTime(0, 0)), false)->second, back);
    EXPECT_FALSE(SupportConfiguration::vacationDateRange(back, false).has_value());
    // The debug argument shows the first range at any time.
    EXPECT_EQ(SupportConfiguration::vacationDateRange(back, true)->second, back);
    // An empty list and no list at all both give no range, even with the debug argument, which
    // needs a first entry to show.
    SupportConfiguration::setKnownVacationDateRanges(QList<SupportConfiguration::DateRange>{});
    EXPECT_FALSE(SupportConfiguration::vacationDateRange(back, true).has_value());
    SupportConfiguration::setKnownVacationDateRanges(std::nullopt);
    EXPECT_FALSE(SupportConfiguration::vacationDateRange(lastDay, true).has_value());

    // The sheet names the day support is back.
    const QLocale previous;
    // The date in the text is formatted by the default locale, so it is fixed for the one call;
    // the default-constructed QLocale above kept the one to put back.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QString text = SupportView::VacationWarningView::vacationText({QDateTime(QDate(2026, 7, 26), QTime(0, 0)), back});
    QLocale::setDefault(previous);
    EXPECT_TRUE(text.contains(QStringLiteral("on vacation until Aug 6, 2026."))) << text.toStdString();
}

// Weekends, listed days and their afternoons before, on the desk's clock.
TEST(SupportView, TheDeskIsAwayAtWeekendsAndHolidays)
{
    // Friday 12 June turns at 15:00 and the desk stays away until Monday 00:00. Thursday 7 May
    // turns at 15:00 as well, but Thursday 30 April is still working time at 16:00 although 1 May
    // is a listed day, so not every listed day has a short afternoon before it.
    const struct
    {
        // A moment may carry any zone and is judged on the desk's clock: in the last row 13:00
        // there is 20:00 in Tokyo, and without the conversion it would count as past 15:00.
        QDateTime moment;
        bool expected;
    } cases[] = {
        {cet(2026, 12, 4, 14, 59), false}, // a Friday, not the eve of a listed day
        {cet(2026, 6, 12, 14, 59), false},
        {cet(2026, 6, 12, 15, 0), true},
        {cet(2026, 6, 13, 10, 0), true},
        {cet(2026, 6, 14, 23, 59), true},
        {cet(2026, 6, 15, 0, 0), false},
        {cet(2026, 5, 1, 9, 0), true},
        {cet(2026, 5, 7, 14, 59), false},
        {cet(2026, 5, 7, 15, 0), true},
        {cet(2026, 4, 30, 16, 0), false},
        {cet(2026, 12, 22, 15, 0), true},
        {cet(2026, 11, 17, 9, 0), true},
        // Friday 13:00 on the desk's clock, though already Saturday in Tokyo.
        {cet(2026, 6, 12, 13, 0).toTimeZone(QTimeZone(QByteArrayLiteral("Asia/Tokyo"))), false},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(SupportView::HolidayWarningView::isWeekendOrHoliday(entry.moment, false, false), entry.expected)
            << entry.moment.toString(Qt::ISODate).toStdString();
    // A plain Monday morning, so only the two flags can change the answer: it takes both to turn
    // it to true, and either one alone leaves it false.
    const QDateTime workingDay = cet(2026, 6, 15, 10, 0);
    EXPECT_FALSE(SupportView::HolidayWarningView::isWeekendOrHoliday(workingDay, false, true));
    EXPECT_TRUE(SupportView::HolidayWarningView::isWeekendOrHoliday(workingDay, true, true));
    EXPECT_FALSE(SupportView::HolidayWarningView::isWeekendOrHoliday(workingDay, true, false));
}

// The notice under the message: the language first, then the length.
TEST(SupportView, TheMessageNotices)
{
    // Keeps the first four words of the notice, enough to tell the two kinds apart without
    // depending on the product name later in the text. No notice becomes an empty string.
    const auto warning = [](const QString& text) {
        return SupportView::SupportSectionContentView::messageWarning(text).value_or(QString()).section(QLatin1Char(' '), 0, 3);
    };
    const QString notEnglish = QStringLiteral("Your message contains letters");
    const QString longOne = QStringLiteral("Your message is fairly");
    const QString sentence = QStringLiteral("The conversion stops halfway through every long video file I add. ");
    QString english;
    while (english.size() < 4000)
        english += sentence;
    // Cut to exactly 4000 characters, the longest message without a notice; one more full stop
    // brings it.
    english.truncate(4000);
    EXPECT_EQ(warning(QStringLiteral("Die Umwandlung hängt immer")), notEnglish); // 26 characters
    EXPECT_EQ(warning(QStringLiteral("Umwandlung hängt")), QString());             // too short to judge
    // Length matters just for guessing the language: a letter from a flagged script, here U+010D,
    // brings the notice even in four characters.
    EXPECT_EQ(warning(QStringLiteral("Hi č")), notEnglish);
    EXPECT_EQ(warning(QStringLiteral("Привет")), notEnglish);
    EXPECT_EQ(warning(QStringLiteral("Café")), QString());
    EXPECT_EQ(warning(english), QString());
    EXPECT_EQ(warning(english + QLatin1Char('.')), longOne);
    // At 4001 characters both notices would apply, and the one about the language wins.
    EXPECT_EQ(warning(english + QStringLiteral("中")), notEnglish);
    EXPECT_EQ(warning(QString()), QString());
}

TEST(SupportRequest, EncodesAndDecodes)
{
    const SupportRequest plain(QStringLiteral("com.halvard.generic.support"));
    // A request without a message leaves the key out instead of writing null.
    EXPECT_EQ(plain.encoded().keys(), (QStringList{QStringLiteral("id"), QStringLiteral("supportSectionID")}));
    // Two requests for the same section differ because each has an id of its own; decoding keeps
    // that id, so the round trip below compares equal.
    EXPECT_NE(plain, SupportRequest(QStringLiteral("com.halvard.generic.support")));
    const SupportRequest full(QStringLiteral("a.section"), QStringLiteral("Hello"));
    EXPECT_EQ(SupportRequest::decoded(full.encoded()), std::optional<SupportRequest>(full));
    // An explicit null is read like a missing message, while the id and the section are required
    // and decoding fails without either.
    QJsonObject nullMessage = full.encoded();
    nullMessage.insert(QStringLiteral("message"), QJsonValue::Null);
    ASSERT_TRUE(SupportRequest::decoded(nullMessage).has_value());
    EXPECT_EQ(SupportRequest::decoded(nullMessage)->message, std::nullopt);
    for (const QString& key : {QStringLiteral("id"), QStringLiteral("supportSectionID")}) {
        QJsonObject missing = full.encoded();
        missing.remove(key);
        EXPECT_FALSE(SupportRequest::decoded(missing).has_value()) << key.toStdString();
    }
}
