/*
 * Offers the crop editor's extra actions in a gear menu and runs letterbox detection as a
 * coroutine. The menu is thrown away and rebuilt from the editor's state and the settings store:
 * at construction, just before it opens, and one event-loop turn after either of them reports a
 * change. Menu items act on the state or the store, never on the menu itself, so their effect
 * comes back through those same notifications. Detection swaps the button for a progress row until
 * its result has been put into the state.
 */
#include "Talvo_4/FileTools/CropOptionsMenu.h"

#include "Talvo_4/FileTools/CropDetector.h"
#include "Talvo_4/FileTools/CropEditorState.h"
#include "Talvo_4/FileTools/CropManagerView.h"
#include "Talvo_4/FileTools/SavedCrops.h"
#include "Talvo_4/Shared/HVPreferences+Talvo.h"

#include "TalvoKit/Media/MediaFileGroup.h"
#include "TalvoKit/Media/PictureFile.h"
#include "TalvoKit/Media/VideoFile.h"

#include "HVCoreUI/Controls/CircularProgressView.h"
#include "HVCoreUI/Symbols/SymbolImage.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"
#include "HVCore/Settings/SettingsManager.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

namespace {

QString localized(const char* key)
{
    return Localized(QString::fromUtf8(key), HVBundle::main());
}

} // namespace

CropOptionsMenu::CropOptionsMenu(CropEditorState* state, QWidget* parent) : QWidget(parent), m_state(state)
{
    setObjectName(QStringLiteral("CropOptionsMenu"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_button = new QToolButton(this);
    m_button->setIcon(HV::symbolIcon(QStringLiteral("gear")));
    m_button->setAccessibleName(localized("Crop Options"));
    m_button->setToolTip(m_button->accessibleName());
    m_button->setPopupMode(QToolButton::InstantPopup);
    m_menu = new QMenu(m_button);
    m_button->setMenu(m_menu);
    row->addWidget(m_button);
    m_progress = new QWidget(this);
    auto* progress = new QHBoxLayout(m_progress);
    progress->setContentsMargins(0, 0, 0, 0);
    progress->addWidget(new CircularProgressView(CircularProgressView::ControlSize::small, m_progress));
    auto* detecting = new QLabel(localized("Detecting letterbox..."), m_progress);
    detecting->setForegroundRole(QPalette::PlaceholderText);
    QFont font = detecting->font();
    font.setPointSizeF(font.pointSizeF() * 0.9);
    detecting->setFont(font);
    progress->addWidget(detecting);
    m_progress->hide();
    row->addWidget(m_progress);

    if (state) {
        connect(state, &CropEditorState::cropChanged, this, &CropOptionsMenu::scheduleRebuild);
        connect(state, &CropEditorState::applyToAllFilesInGroupChanged, this, &CropOptionsMenu::scheduleRebuild);
    }
    m_savedCropsObservation =
        SettingsManager::shared().observe(TalvoSettings::savedCropsKey(), this, [this] { scheduleRebuild(); });
    // What is listed may change while the menu is closed (the group's files).
    connect(m_menu, &QMenu::aboutToShow, this, &CropOptionsMenu::rebuildMenu);
    // Built once now so that menu() already has its items before the first opening.
    rebuildMenu();
    // Visibility is settled here, once; later rebuilds change the items only.
    setVisible(canAutomaticallyDetectLetterbox() || canApplyToAllFilesInGroup());
}

CropOptionsMenu::~CropOptionsMenu()
{
    disconnect(m_savedCropsObservation);
}

bool CropOptionsMenu::canAutomaticallyDetectLetterbox() const
{
    return m_state && m_state->isVideo();
}

// Tests every member of the group, the edited file included, and stops at the first that does not
// fit. The kind asked for is video if the state says so and picture otherwise. A group without
// members passes.
bool CropOptionsMenu::canApplyToAllFilesInGroup() const
{
    if (!m_state || !m_state->file())
        return false;
    const MediaFileGroup* group = m_state->file()->group();
    if (!group)
        return false;
    const bool video = m_state->isVideo();
    const QSizeF size = m_state->pictureSize();
    for (const std::shared_ptr<MediaFile>& member : group->groupFiles()) {
        const bool sameKind = video ? qobject_cast<VideoFile*>(member.get()) != nullptr
                                    : qobject_cast<PictureFile*>(member.get()) != nullptr;
        if (!sameKind)
            return false;
        const auto* croppable = dynamic_cast<const CroppableFile*>(member.get());
        // The sizes must agree in both directions, since one rectangle in pixels is to serve all
        // files: beside a 1920 x 1080 file, one of 1280 x 720 rules the item out although the
        // ratio is the same.
        if (!croppable || croppable->effectiveResolution().size() != size)
            return false;
    }
    return true;
}

void CropOptionsMenu::scheduleRebuild()
{
    // On the next turn: the change may come from an item of the menu, which
    // a rebuild deletes.
    if (m_rebuildPending)
        return;
    // Gathers a burst of changes into one rebuild: a drag that alters the crop several times
    // within a turn queues a single call.
    m_rebuildPending = true;
    QTimer::singleShot(0, this, &CropOptionsMenu::rebuildMenu);
}

void CropOptionsMenu::rebuildMenu()
{
    // Cleared first, so a change reported from here on can queue the next rebuild.
    m_rebuildPending = false;
    // Deletes the actions the menu owns, and with them their connections.
    m_menu->clear();
    if (!m_state)
        return;
    const bool detect = canAutomaticallyDetectLetterbox();
    if (detect)
        connect(m_menu->addAction(localized("Automatically detect letterbox...")), &QAction::triggered, this,
                &CropOptionsMenu::detectLetterbox);
    if (canApplyToAllFilesInGroup()) {
        if (detect)
            m_menu->addSeparator();
        QAction* apply = m_menu->addAction(localized("Apply to all files in group"));
        apply->setCheckable(true);
        // Set before the toggled signal is connected, so showing the current value does not write
        // it back to the state.
        apply->setChecked(m_state->applyToAllFilesInGroup());
        connect(apply, &QAction::toggled, this, [this](bool checked) {
            if (m_state)
                m_state->setApplyToAllFilesInGroup(checked);
        });
    }
    // Separators are added without checking what surrounds them; QMenu by default hides those at
    // either end and merges neighbours.
    m_menu->addSeparator();
    const QList<QRectF> saved = SavedCrops::read(SettingsManager::shared());
    for (const QRectF& rect : saved) {
        // The rectangle is copied into the handler, as the list it comes from is gone when the
        // item is chosen.
        connect(m_menu->addAction(SavedCrops::title(rect)), &QAction::triggered, this, [this, rect] {
            if (m_state)
                m_state->setCropWithinPicture(rect);
        });
    }
    m_menu->addSeparator();
    if (!saved.contains(m_state->crop())) {
        connect(m_menu->addAction(localized("Save Crop")), &QAction::triggered, this, [this] {
            if (m_state)
                SavedCrops::append(SettingsManager::shared(), m_state->crop());
        });
    }
    if (!saved.isEmpty())
        connect(m_menu->addAction(localized("Manage Saved Crops...")), &QAction::triggered, this,
                &CropOptionsMenu::showCropManager);
}

void CropOptionsMenu::showCropManager()
{
    // Parented to the top-level window, which is the one a window-modal sheet blocks. open()
    // returns at once, so the dialog has to delete itself when closed.
    auto* manager = new CropManagerView(window());
    manager->setAttribute(Qt::WA_DeleteOnClose);
    manager->open();
}

void CropOptionsMenu::setDetecting(bool detecting)
{
    m_isDetecting = detecting;
    m_button->setVisible(!detecting);
    m_progress->setVisible(detecting);
}

void CropOptionsMenu::detectLetterbox()
{
    // Checked again here because this can be called without the menu; a second call during a run
    // does nothing.
    if (m_isDetecting || !canAutomaticallyDetectLetterbox())
        return;
    // Must come before the call below: the coroutine starts running immediately and, if it never
    // has to wait, resets this before it returns.
    setDetecting(true);
    // The task object is dropped at the end of this function, while the coroutine runs on by
    // itself.
    auto task = detect(QPointer<CropOptionsMenu>(this), m_state);
}

// Static and with guarded pointers taken by value, because it may outlive both objects. The copies
// live in the coroutine's frame and turn null when their object is deleted.
QCoro::Task<> CropOptionsMenu::detect(QPointer<CropOptionsMenu> menu, QPointer<CropEditorState> state)
{
    const CropDetector::Detection detection = co_await CropDetector::detectCrop(state ? state->file() : nullptr);
    // The editor may have gone meanwhile: then nothing is touched.
    if (!menu || !state)
        co_return;
    const Crop& crop = detection.crop;
    state->setCrop(QRectF(double(crop.x), double(crop.y), double(crop.width), double(crop.height)));
    // A detected rectangle can have any shape, so no earlier ratio is left in force over it.
    state->setAspectRatio(std::nullopt);
    // Reset before the signal, so a listener can start another detection straight away.
    menu->setDetecting(false);
    Q_EMIT menu->detectionFinished();
}
