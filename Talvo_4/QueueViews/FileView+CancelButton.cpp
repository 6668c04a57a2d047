/*
 * Decides, from the state of the file's conversion at the moment of a click, whether to take the
 * file out of its group at once or to ask first. The answers in the alert lead to cancelConversion
 * or cancelAndKeepInQueue, which share cancelAndDetach and differ in whether the file then leaves
 * the group. Two sets of observations keep the button's name and tooltip current: one follows
 * which conversion the file has, the other that conversion's state.
 */
#include "Talvo_4/QueueViews/FileView+CancelButton.h"

#include "Talvo_4/QueueViews/FileView+UIParts.h"

#include "TalvoKit/Conversion/Conversion.h"
#include "TalvoKit/Media/MediaFile.h"
#include "TalvoKit/Queue/ConversionGroup.h"

#include "HVCoreUI/Symbols/SymbolImage.h"
#include "HVCoreUI/Tooltips/View+Tooltips.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"

#include <QPushButton>

namespace {

QString localized(const QString& key)
{
    return Localized(key, HVBundle::main());
}

ConversionGroup* groupOf(const MediaFile& file)
{
    // Null when the file is in no group and also when its group is of another type.
    return qobject_cast<ConversionGroup*>(file.group());
}

} // namespace

FileCancelButton::FileCancelButton(MediaFile& file, QWidget* parent) : QToolButton(parent)
{
    setAutoRaise(true);
    FileViewParts::setSymbolButtonStyle(this);
    setIcon(HV::symbolIcon(QStringLiteral("xmark.circle.fill"), QColor(Qt::white)));
    setIconSize(QSize(16, 16));
    setFixedSize(20, 20);
    // Tab reaches the button, but a click does not move the focus to it.
    setFocusPolicy(Qt::TabFocus);
    connect(this, &QToolButton::clicked, this, &FileCancelButton::press);
    setFile(file);
}

FileCancelButton::~FileCancelButton() = default;

void FileCancelButton::setFile(MediaFile& file)
{
    // Both sets go first, so a row that is used again no longer reacts to the previous file or its
    // conversion.
    m_fileObservations.cancel();
    m_conversionObservations.cancel();
    m_file = &file;
    m_fileObservations << HV::Observable::observe(
        &file, &MediaFile::conversionChanged, &MediaFile::conversion,
        [this](MediaFile*, const std::shared_ptr<Conversion>& conversion) {
            m_conversionObservations.cancel();
            if (conversion)
                m_conversionObservations << HV::Observable::observe(conversion.get(), &Conversion::stateChanged,
                                                                    &Conversion::state,
                                                                    [this](Conversion*, Conversion::State) { refresh(); });
            refresh();
        });
    refresh();
}

Conversion* FileCancelButton::activeConversion() const
{
    if (!m_file)
        return nullptr;
    Conversion* conversion = m_file->conversion().get();
    // Any state but finished counts as active, so a conversion still waiting to start also brings
    // up the alert. The returned pointer owns nothing: a caller that goes on to cancel holds the
    // shared pointer meanwhile.
    return conversion && conversion->state() != Conversion::State::finished ? conversion : nullptr;
}

void FileCancelButton::refresh()
{
    setAccessibleName(activeConversion() ? localized(QStringLiteral("Cancel")) : localized(QStringLiteral("Remove")));
    HV::tooltip(this, accessibleName());
}

void FileCancelButton::press()
{
    if (!m_file)
        return;
    if (activeConversion()) {
        // A second press while the alert is open adds no other; the alert deletes itself on
        // closing, which clears m_confirmation.
        if (m_confirmation)
            return;
        auto* alert = new QMessageBox(this);
        alert->setAttribute(Qt::WA_DeleteOnClose);
        alert->setWindowModality(Qt::WindowModal);
        alert->setIcon(QMessageBox::Warning);
        alert->setText(localized(QStringLiteral("There is a conversion in progress. Do you want to cancel the conversion?")));
        alert->setInformativeText(localized(QStringLiteral("This action cannot be undone.")));
        QPushButton* cancel = alert->addButton(localized(QStringLiteral("Cancel Conversion")), QMessageBox::DestructiveRole);
        QPushButton* keep = alert->addButton(localized(QStringLiteral("Cancel and Keep in Queue")), QMessageBox::DestructiveRole);
        QPushButton* carryOn = alert->addButton(localized(QStringLiteral("Continue Conversion")), QMessageBox::RejectRole);
        // The default and the escape button are both the choice that changes nothing: the handler
        // below has no branch for it.
        alert->setDefaultButton(carryOn);
        alert->setEscapeButton(carryOn);
        connect(alert, &QMessageBox::buttonClicked, this, [this, cancel, keep](QAbstractButton* clicked) {
            // The conversion may have ended while the alert was open: each
            // answer reads it again.
            if (clicked == cancel)
                cancelConversion();
            else if (clicked == keep)
                cancelAndKeepInQueue();
        });
        m_confirmation = alert;
        alert->open();
        return;
    }
    ConversionGroup* group = groupOf(*m_file);
    if (!group)
        return;
    const std::shared_ptr<Conversion> conversion = m_file->conversion();
    if (group->customizations().isStitching && conversion && conversion->state() == Conversion::State::finished) {
        group->removeAllFiles();
        return;
    }
    group->removeFile(*m_file);
}

void FileCancelButton::cancelAndDetach(Conversion& conversion)
{
    // After the cancel, the conversion and the file are reached through guarded pointers, which
    // turn null if either object was destroyed during it.
    const QPointer<Conversion> guarded(&conversion);
    // At whatever stage it is, also while its metadata is written and its
    // output read back: its programs stop, and its output goes.
    conversion.cancelAtAnyStage();
    if (!guarded || !m_file)
        return;
    ConversionGroup* group = groupOf(*m_file);
    if (!group) {
        m_file->setConversion(nullptr);
        return;
    }
    // A copy of the list, which also holds its files, so the loop stands even if detaching a
    // conversion changes the group.
    const ConversionGroup::MediaFiles files = group->files();
    for (const std::shared_ptr<MediaFile>& file : files) {
        if (file->conversion().get() == guarded.data())
            file->setConversion(nullptr);
    }
    // Covers a file that is not in the group's list; if the loop has already detached it, this
    // does nothing.
    if (m_file && m_file->conversion().get() == guarded.data())
        m_file->setConversion(nullptr);
}

void FileCancelButton::cancelConversion()
{
    if (!m_file)
        return;
    if (Conversion* conversion = activeConversion()) {
        // The file leaves the group below; the other files sharing the
        // conversion stay, without it.
        const std::shared_ptr<Conversion> held = m_file->conversion();
        // The extra reference above keeps the conversion alive while detaching takes it from its
        // files, whose references might be the last.
        cancelAndDetach(*conversion);
    }
    // Reached even if the conversion ended while the alert was open: nothing is cancelled then,
    // but the file still leaves.
    if (m_file) {
        if (ConversionGroup* group = groupOf(*m_file))
            group->removeFile(*m_file);
    }
}

void FileCancelButton::cancelAndKeepInQueue()
{
    // A non-null result implies that m_file is set, so it needs no test of its own. If the
    // conversion has ended in the meantime, nothing happens and the file stays as it is.
    if (Conversion* conversion = activeConversion()) {
        const std::shared_ptr<Conversion> held = m_file->conversion();
        cancelAndDetach(*conversion);
    }
}
