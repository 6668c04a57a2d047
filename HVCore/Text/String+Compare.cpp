#include "HVCore/Text/String+Compare.h"

namespace HV::String {

namespace {

bool isAsciiDigit(QChar character)
{
    return character >= QLatin1Char('0') && character <= QLatin1Char('9');
}

// Code-unit comparison in which runs of ASCII digits compare by value.
int compareNumerically(const QString& left, const QString& right)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < left.size() && j < right.size()) {
        if (isAsciiDigit(left[i]) && isAsciiDigit(right[j])) {
            qsizetype leftEnd = i;
            while (leftEnd < left.size() && isAsciiDigit(left[leftEnd]))
                ++leftEnd;
            qsizetype rightEnd = j;
            while (rightEnd < right.size() && isAsciiDigit(right[rightEnd]))
                ++rightEnd;
            qsizetype leftStart = i;
            while (leftStart + 1 < leftEnd && left[leftStart] == QLatin1Char('0'))
                ++leftStart;
            qsizetype rightStart = j;
            while (rightStart + 1 < rightEnd && right[rightStart] == QLatin1Char('0'))
                ++rightStart;
            const qsizetype leftLength = leftEnd - leftStart;
            const qsizetype rightLength = rightEnd - rightStart;
            if (leftLength != rightLength)
                return leftLength < rightLength ? -1 : 1;
            const int digits = QStringView(left).mid(leftStart, leftLength)
                                   .compare(QStringView(right).mid(rightStart, rightLength));
            if (digits != 0)
                return digits;
            i = leftEnd;
            j = rightEnd;
            continue;
        }
        if (left[i] != right[j])
            return left[i].unicode() < right[j].unicode() ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < left.size())
        return 1;
    if (j < right.size())
        return -1;
    return 0;
}

} // namespace

Comparator::Comparator(CompareOptions options, const std::optional<QLocale>& locale) : m_options(options)
{
    if (locale) {
        m_collator.emplace(*locale);
        m_collator->setCaseSensitivity(options.testFlag(CompareOption::caseInsensitive) ? Qt::CaseInsensitive
                                                                                          : Qt::CaseSensitive);
        m_collator->setNumericMode(options.testFlag(CompareOption::numeric));
    }
}

QString Comparator::prepared(const QString& text) const
{
    QString result = text;
    if (m_options.testFlag(CompareOption::widthInsensitive))
        result = result.normalized(QString::NormalizationForm_KD);
    else if (!m_options.testFlag(CompareOption::literal) || m_options.testFlag(CompareOption::diacriticInsensitive))
        result = result.normalized(QString::NormalizationForm_D);
    if (m_options.testFlag(CompareOption::diacriticInsensitive)) {
        result.removeIf([](QChar character) {
            return character.category() == QChar::Mark_NonSpacing
                   || character.category() == QChar::Mark_Enclosing;
        });
    }
    if (!m_collator && m_options.testFlag(CompareOption::caseInsensitive))
        result = result.toCaseFolded();
    return result;
}

int Comparator::compare(const QString& left, const QString& right) const
{
    const QString preparedLeft = prepared(left);
    const QString preparedRight = prepared(right);
    if (m_collator)
        return m_collator->compare(preparedLeft, preparedRight);
    if (m_options.testFlag(CompareOption::numeric))
        return compareNumerically(preparedLeft, preparedRight);
    const int result = preparedLeft.compare(preparedRight);
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

int compare(const QString& left, const QString& right, CompareOptions options, const std::optional<QLocale>& locale)
{
    return Comparator(options, locale).compare(left, right);
}

} // namespace HV::String
