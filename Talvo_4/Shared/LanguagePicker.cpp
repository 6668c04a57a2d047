/*
 * Keeps a combo box's rows and a parallel list of languages in step, so that a row number is
 * enough to find the language to write to the binding. Rebuilding reads the stored recent codes
 * and the language table, then refreshing selects the row of the bound value. A user's choice goes
 * the other way: to the binding first, then to the store, whose change notice makes the pickers
 * rebuild. A flag marks the time in which rows change by program.
 */
#include "Talvo_4/Shared/LanguagePicker.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"

#include <QAbstractItemView>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <algorithm>

const SettingsManager::ArrayKey<QString>& LanguagePicker::selectedLanguagesKey()
{
    static const SettingsManager::ArrayKey<QString> key(QStringLiteral("HVLanguagePicker.selectedLanguages"));
    return key;
}

LanguagePicker::LanguagePicker(HV::Binding<std::optional<Language>> selection, QWidget* parent)
    : LanguagePicker(std::move(selection), true, parent)
{
}

// Wraps the plain binding in an optional one, so both kinds of picker share the same code. Reading
// yields a value each time, and writing none is dropped, since the plain binding cannot hold it.
LanguagePicker::LanguagePicker(HV::Binding<Language> selection, QWidget* parent)
    : LanguagePicker(HV::Binding<std::optional<Language>>(
                         [selection] { return std::optional<Language>(selection.get()); },
                         [selection](const std::optional<Language>& language) {
                             if (language)
                                 selection.set(*language);
                         }),
                     false, parent)
{
}

LanguagePicker::LanguagePicker(HV::Binding<std::optional<Language>> selection, bool isOptional, QWidget* parent)
    : QComboBox(parent), m_selection(std::move(selection)), m_isOptional(isOptional)
{
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(14);
    setAccessibleName(Localized(QStringLiteral("Language"), HVBundle::main()));
    // activated is sent for a user's choice only, so setting the index in refresh() does not write
    // back to the binding.
    connect(this, &QComboBox::activated, this, &LanguagePicker::choose);
    // sizeHint() depends on the text shown, so the layout has to ask again when the row changes.
    connect(this, &QComboBox::currentIndexChanged, this, [this] { updateGeometry(); });
    // A language remembered by any picker is listed at the top of this one.
    SettingsManager::shared().observe(selectedLanguagesKey(), this, [this] {
        // An open list is left alone, as rebuilding would clear the rows under the user's pointer.
        // showPopup() catches up at the next opening.
        if (!view()->isVisible())
            rebuild();
    });
    rebuild();
}

QList<Language> LanguagePicker::recentLanguages()
{
    const QHash<QString, Language>& codes = Language::allLanguagesCodeMap();
    QList<Language> recent;
    for (const QString& code : SettingsManager::shared().value(selectedLanguagesKey())) {
        const auto found = codes.constFind(code);
        // Stored codes that the table lacks are skipped and repeated ones count once; the stored
        // list itself is not changed.
        if (found != codes.constEnd() && !recent.contains(*found))
            recent.append(*found);
    }
    std::sort(recent.begin(), recent.end(),
              [](const Language& left, const Language& right) { return left.name() < right.name(); });
    return recent;
}

void LanguagePicker::rebuild()
{
    m_refreshing = true;
    clear();
    m_entries.clear();
    if (m_isOptional) {
        addItem(Localized(QStringLiteral("No Language Selected"), HVBundle::main()));
        m_entries.append(std::nullopt);
        // A separator takes up a row of the combo box, so it needs an entry too, or all later rows
        // would map to the wrong language. With two recent languages an optional picker has none
        // at row 0, a divider at 1, the recent ones at 2 and 3, a divider at 4 and the rest from
        // 5.
        insertSeparator(count());
        m_entries.append(std::nullopt);
    }
    const QList<Language> recent = recentLanguages();
    for (const Language& language : recent) {
        addItem(language.name());
        m_entries.append(language);
    }
    if (!recent.isEmpty()) {
        insertSeparator(count());
        m_entries.append(std::nullopt);
    }
    for (const Language& language : Language::allLanguages()) {
        if (recent.contains(language))
            continue;
        addItem(language.name());
        m_entries.append(language);
    }
    m_refreshing = false;
    refresh();
}

void LanguagePicker::refresh()
{
    m_refreshing = true;
    const std::optional<Language> current = m_selection.get();
    int row = 0;
    if (current) {
        // The search starts only with a language set, so the empty entries of dividers cannot
        // match. Its distance from the start of the list is the row.
        const auto found = std::find(m_entries.cbegin(), m_entries.cend(), current);
        // A language the table does not hold shows as none chosen (or, over
        // a language always set, as no row).
        row = found != m_entries.cend() ? int(found - m_entries.cbegin()) : m_isOptional ? 0 : -1;
    }
    setCurrentIndex(row);
    m_refreshing = false;
}

void LanguagePicker::showPopup()
{
    // Another picker may have remembered a language since.
    rebuild();
    QComboBox::showPopup();
}

int LanguagePicker::widthFor(const QString& text) const
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QSize content(fontMetrics().horizontalAdvance(text), fontMetrics().height());
    return style()->sizeFromContents(QStyle::CT_ComboBox, &option, content, this).width();
}

QSize LanguagePicker::minimumSizeHint() const
{
    QSize hint = QComboBox::minimumSizeHint();
    if (m_isOptional)
        hint.setWidth(std::max(hint.width(), widthFor(Localized(QStringLiteral("No Language Selected"), HVBundle::main()))));
    return hint;
}

QSize LanguagePicker::sizeHint() const
{
    QSize hint = QComboBox::sizeHint();
    // The largest of three widths wins: with 150 from the base class, 180 as the minimum and 210
    // for the current text, the hint is 210.
    hint.setWidth(std::max({hint.width(), minimumSizeHint().width(), widthFor(currentText())}));
    return hint;
}

void LanguagePicker::choose(int index)
{
    if (m_refreshing || index < 0 || index >= m_entries.size())
        return;
    // This is a copy, because a rebuild set off by the calls below may clear m_entries.
    const std::optional<Language> chosen = m_entries.at(index);
    m_selection.set(chosen);
    // A language already among the recent ones is not stored twice, and choosing none leaves the
    // store as it is.
    if (!chosen || recentLanguages().contains(*chosen))
        return;
    QList<QString> codes = SettingsManager::shared().value(selectedLanguagesKey());
    codes.append(chosen->code());
    SettingsManager::shared().setValue(selectedLanguagesKey(), codes);
}
