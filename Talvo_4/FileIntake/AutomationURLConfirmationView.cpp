/*
 * Shows one permission request as a message box and hands the user's decision to the shared
 * processor. The constructor turns the payload into text through detailText() and adds the two
 * buttons. Both the finished signal and the destructor lead to answer(), where `m_answered` lets
 * the first call through and drops later ones.
 */
#include "Talvo_4/FileIntake/AutomationURLConfirmationView.h"

#include "TalvoKit/Values/RemoveAction.h"
#include "TalvoKit/Values/SettingsManager+TalvoKit.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"

#include <QPushButton>
#include <QTextDocument>

namespace {

QString localized(const QString& key, const QVariantList& arguments = {})
{
    return arguments.isEmpty() ? Localized(key, HVBundle::main()) : Localized(key, arguments, HVBundle::main());
}

// What the user's remove action does to the originals once converted.
QString removalText()
{
    // The setting is read while the text is built, so changing it later does not alter a question
    // that is already open.
    const RemoveAction action = TalvoKitSettings::kit().removeOriginalFilesAction();
    switch (action.kind()) {
    case RemoveAction::Kind::moveToTrash:
        return localized(QStringLiteral("Afterwards the originals are moved to the Trash."));
    case RemoveAction::Kind::deleteFile:
        return localized(QStringLiteral("Afterwards the originals are deleted."));
    case RemoveAction::Kind::customMove:
        return localized(QStringLiteral("Afterwards the originals are moved to the folder %@."),
                    {action.folder().value_or(QUrl()).toLocalFile()});
    }
    // A kind without a case above leaves an empty line in the details.
    return {};
}

} // namespace

QString AutomationURLConfirmationView::detailText(const AutomationURLConfirmationRequestPayload& payload)
{
    QStringList lines;
    lines.append(localized(QStringLiteral("The request calls itself “%@”."), {payload.source}));
    lines.append(localized(QStringLiteral("Files:")));
    for (const QString& file : payload.files)
        lines.append(QStringLiteral("\u2022 ") + file);
    lines.append(localized(QStringLiteral("Preset: %@"), {payload.presetName}));
    lines.append(payload.removesOriginals ? removalText() : localized(QStringLiteral("The originals are kept.")));
    // The callback appears only if the payload holds one. It is written fully encoded, so a space
    // shows as %20 and unusual characters cannot pass for others.
    if (payload.callbackURL)
        lines.append(localized(QStringLiteral("When it is done, Talvo opens %@"),
                          {payload.callbackURL->toString(QUrl::FullyEncoded)}));
    return lines.join(QLatin1Char('\n'));
}

AutomationURLConfirmationView::AutomationURLConfirmationView(Request request, QWidget* parent)
    : QMessageBox(parent), m_request(std::move(request))
{
    setWindowModality(Qt::WindowModal);
    setIcon(QMessageBox::Question);
    setWindowTitle(QStringLiteral("Talvo"));
    setTextFormat(Qt::PlainText);
    setText(localized(QStringLiteral("Another application asks Talvo to convert files.")));
    // The request's own words (names, paths, the URL) are shown as they are,
    // never read as markup or links.
    setInformativeText(Qt::convertFromPlainText(detailText(m_request.payload()), Qt::WhiteSpaceNormal));

    m_allowButton = addButton(localized(QStringLiteral("Allow")), QMessageBox::AcceptRole);
    m_dontAllowButton = addButton(localized(QStringLiteral("Don't Allow")), QMessageBox::RejectRole);
    setDefaultButton(m_dontAllowButton);
    setEscapeButton(m_dontAllowButton);

    // Comparing with the Allow button makes every other outcome a refusal, including a close that
    // leaves no clicked button.
    connect(this, &QDialog::finished, this, [this] { answer(clickedButton() == m_allowButton); });
}

// Covers a question that goes away without having finished, for example together with its parent.
// Without this answer the coroutine awaiting the request would be left waiting. After a normal
// finish the call does nothing.
AutomationURLConfirmationView::~AutomationURLConfirmationView()
{
    answer(false);
}

void AutomationURLConfirmationView::answer(bool allowed)
{
    if (m_answered)
        return;
    // Set before the processor is told, so that a second call made while continueWith() is still
    // running returns at once.
    m_answered = true;
    AutomationURLConfirmationProcessor::shared().continueWith(m_request.id(), allowed);
}
