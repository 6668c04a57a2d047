/*
 * Holds the values a support form edits, checks them and words the failures. Setters signal after
 * storing, and the checks throw the first failure as an error whose text is looked up when asked
 * for. The script tables serve a static test that touches no report.
 */
#include "HVCoreUI/Support/SupportReport.h"

#include "HVCoreUI/Application/SettingsManager+HVCoreUI.h"
#include "HVCoreUI/Bundle+HVCoreUI.h"
#include "HVCoreUI/Support/EmailValidation.h"

#include "HVCore/Localization/Localized.h"

#include <array>
#include <utility>

namespace {

QString localized(const QString& key)
{
    return Localized(key, HV::Bundle::coreUI());
}

using ScalarRange = std::pair<char32_t, char32_t>;

// Tested in this order, each in its own order.
constexpr std::array chineseScalarRanges{ScalarRange{0x4E00, 0x9FFF}, ScalarRange{0x3400, 0x4DBF},
                                         ScalarRange{0x20000, 0x2A6DF}, ScalarRange{0x2A700, 0x2B73F}};
constexpr std::array cyrillicScalarRanges{ScalarRange{0x0400, 0x04FF}};
// The last range lies wholly inside the first Chinese one, so a character such as 0x4E2D is in
// both tables; only the combined yes or no is used.
constexpr std::array japaneseScalarRanges{ScalarRange{0x3000, 0x303F}, ScalarRange{0x3040, 0x309F},
                                          ScalarRange{0x30A0, 0x30FF}, ScalarRange{0xFF00, 0xFFEF},
                                          ScalarRange{0x4E00, 0x9FAF}};
// Starts just past Latin-1, so 0x00E9 (é) does not count while 0x0142 (ł) does.
constexpr std::array latinExtendedScalarRanges{ScalarRange{0x0100, 0x024F}};

template<std::size_t count>
bool contains(const std::array<ScalarRange, count>& ranges, char32_t scalar)
{
    for (const ScalarRange& range : ranges) {
        // Both ends belong to the range: 0x04FF is Cyrillic here, 0x0500 is not.
        if (scalar >= range.first && scalar <= range.second)
            return true;
    }
    return false;
}

} // namespace

QString SupportReport::ValidationError::errorDescription() const
{
    switch (m_case) {
    case Case::invalidEmail:
        return localized(QStringLiteral("You need to enter a valid email address."));
    case Case::phonyEmail:
        return localized(QStringLiteral("Heh, nice try. Please, enter a valid email address."));
    case Case::emptyMessage:
        return localized(QStringLiteral("You have removed all text from the message field."));
    }
    // Reached only by a value outside the enumeration. Without a default label, a compiler can
    // warn about a case left out above.
    return {};
}

// The stored address is read once, here; an unset one gives an empty field, and later changes of
// the setting do not reach this report.
SupportReport::SupportReport(QObject* parent)
    : QObject(parent), m_emailAddress(HVCoreUISettings::application().lastEmailAddressUsed().value_or(QString()))
{
}

void SupportReport::setEmailAddress(const QString& emailAddress)
{
    // Leaving before the signal keeps a view that writes back the value it has just received from
    // starting a loop.
    if (m_emailAddress == emailAddress)
        return;
    m_emailAddress = emailAddress;
    Q_EMIT emailAddressChanged();
}

void SupportReport::setMessage(const QString& message)
{
    if (m_message == message)
        return;
    m_message = message;
    Q_EMIT messageChanged();
}

void SupportReport::setAttachment(std::optional<Attachment> attachment)
{
    // Compares the address and the bytes, so the same file picked again with new content counts as
    // a change.
    if (m_attachment == attachment)
        return;
    m_attachment = std::move(attachment);
    Q_EMIT attachmentChanged();
}

void SupportReport::validateEmail() const
{
    const EmailValidation validation(m_emailAddress);
    if (validation == EmailValidation::wrong)
        throw ValidationError(ValidationError::Case::invalidEmail);
    if (validation == EmailValidation::phony)
        throw ValidationError(ValidationError::Case::phonyEmail);
}

void SupportReport::validateMessage() const
{
    if (m_message.isEmpty())
        throw ValidationError(ValidationError::Case::emptyMessage);
}

// Repeats the rules of the two single checks instead of calling them, so a changed rule has to be
// changed in both places.
void SupportReport::validate() const
{
    const EmailValidation validation(m_emailAddress);
    if (validation == EmailValidation::wrong)
        throw ValidationError(ValidationError::Case::invalidEmail);
    if (validation == EmailValidation::phony)
        throw ValidationError(ValidationError::Case::phonyEmail);
    if (m_message.isEmpty())
        throw ValidationError(ValidationError::Case::emptyMessage);
}

// Expects a whole code point. A UTF-16 surrogate is in none of the ranges, so characters from
// 0x20000 up are found only after the text is split into code points.
bool SupportReport::isNonEnglishScalar(char32_t scalar)
{
    return contains(chineseScalarRanges, scalar) || contains(cyrillicScalarRanges, scalar)
           || contains(japaneseScalarRanges, scalar) || contains(latinExtendedScalarRanges, scalar);
}

// The error carries no status or cause, so the wording is fixed and any two of them are equal.
QString SupportSubmissionError::errorDescription() const
{
    return localized(QStringLiteral("Could not post your report."));
}

std::optional<QString> SupportSubmissionError::failureReason() const
{
    return localized(QStringLiteral("Check your Internet connection and try again."));
}
