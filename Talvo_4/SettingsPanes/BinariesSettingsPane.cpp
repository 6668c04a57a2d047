/*
 * Builds the settings form for the FFmpeg and ExifTool programs and takes a newly picked program
 * through its test. A menu calls showProgramChooser(), an accepted file goes to programChosen(),
 * and that runs BinaryCheck and stores the path only after success; a failure ends in showAlert().
 * The test is asynchronous and may outlast the view, so its last step writes the settings first
 * and touches the view only if it still exists. The time limit of the tests is shared by all
 * views.
 */
#include "Talvo_4/SettingsPanes/BinariesSettingsPane.h"

#include "Talvo_4/SettingsPanes/SettingsPaneParts.h"
#include "HVCoreUI/Windows/ChooserFolders.h"

#include "TalvoKit/Arguments/AppStoreSandboxExtender.h"
#include "TalvoKit/Metadata/MetadataManager.h"
#include "TalvoKit/TalvoKit.h"

#include "HVCoreUI/Environment/Appearance.h"
#include "HVCoreUI/Symbols/SymbolImage.h"

#include "HVCore/Application/ApplicationSetup.h"
#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"
#include "HVCore/Settings/SettingsManager.h"

#include "Spawnery/SettingsManager+Spawnery.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QVBoxLayout>

namespace {

QString text(const char* key)
{
    return Localized(QString::fromUtf8(key), HVBundle::main());
}

// Decides whether an accepted program must also be stored with the sandbox extender before its
// path is set.
bool isAppStoreBuild()
{
    return AppSetup().buildType() == ApplicationSetup::BuildType::appStore();
}

// Gives a reference to one static value, so setCheckTimeLimit() can replace what programChosen()
// later reads. It starts as the standard limit on first use.
std::chrono::milliseconds& checkTimeLimit()
{
    static std::chrono::milliseconds limit = BinaryCheck::standardTimeLimit;
    return limit;
}

// Folders, and the files the user may run.
class ExecutableFilter final : public QSortFilterProxyModel
{
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    // The row and parent are those of the source model, so they can be looked up there directly.
    // Folders must pass whatever they hold, or the user could not browse down to a program inside
    // them.
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override
    {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        // With another kind of source model there is no file to ask about, so nothing is hidden.
        if (!files)
            return true;
        const QFileInfo info = files->fileInfo(files->index(row, 0, parent));
        return info.isDir() || info.isExecutable();
    }
};

} // namespace

const QString BinariesSettingsPane::paneIdentifier = QStringLiteral("com.halvard.talvo.binaries");

QString BinariesSettingsPane::name() const
{
    return text("Binaries");
}

QStringList BinariesSettingsPane::searchablePhrases() const
{
    // The programs' own names, as their sections show them.
    return {QStringLiteral("FFmpeg"), QStringLiteral("Exiftool")};
}

QWidget* BinariesSettingsPane::makeBody() const
{
    return new BinariesSettingsView();
}

SettingsPaneIconConfiguration BinariesSettingsPane::enhancedIcon() const
{
    return SettingsPaneIconConfiguration(QStringLiteral("apple.terminal"), QColor(Qt::black));
}

// Returns the earlier limit so that the caller can put it back. A test already running keeps the
// limit it was started with.
std::chrono::milliseconds BinariesSettingsPane::BinariesSettingsView::setCheckTimeLimit(std::chrono::milliseconds limit)
{
    return std::exchange(checkTimeLimit(), limit);
}

// Builds the form from top to bottom. Both menus get the same kind of parts: the settings store, a
// binding for the custom path, a way to open the chooser and the known locations, of which only
// FFmpeg has one.
BinariesSettingsPane::BinariesSettingsView::BinariesSettingsView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("binariesSettings"));
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(4);

    auto* explanation = new QGroupBox(this);
    explanation->setObjectName(QStringLiteral("settingsSection"));
    auto* explanationRow = new QHBoxLayout(explanation);
    m_symbol = new QLabel(explanation);
    m_symbol->setFixedSize(32, 32);
    // The symbol is decoration beside the text, so it gets no name of its own for screen readers.
    m_symbol->setAccessibleName(QString());
    explanationRow->addWidget(m_symbol, 0, Qt::AlignTop);
    auto* explanationText = new QLabel(text("Talvo internally uses some open source utilities for various tasks. These "
                                            "utilities are bundled with Talvo, but you can choose to use your own "
                                            "versions of them if you wish."),
                                       explanation);
    explanationText->setWordWrap(true);
    QFont bold = explanationText->font();
    bold.setBold(true);
    explanationText->setFont(bold);
    explanationRow->addWidget(explanationText, 1, Qt::AlignTop);
    layout->addWidget(explanation);
    // The first drawing; later ones come from changeEvent(), and both need m_symbol to exist.
    refreshSymbol();

    const auto setInitialSelection = [this](const QUrl& url) { m_initialFileURLSelection = url; };

    auto* ffmpeg = new QGroupBox(this);
    ffmpeg->setObjectName(QStringLiteral("settingsSection"));
    ffmpeg->setAccessibleName(QStringLiteral("FFmpeg"));
    auto* ffmpegRows = new QVBoxLayout(ffmpeg);
    // The binding reads and writes the kit's store at each call and keeps no copy, so the menu
    // works on the same value that programChosen() sets.
    m_ffmpegMenu = new BinaryMenu(
        SettingsManager::talvoKit(), QStringLiteral("FFmpeg"),
        HV::Binding<std::optional<QString>>(
            [] { return HV::SettingsManager::customFFmpegPath(SettingsManager::talvoKit()); },
            [](const std::optional<QString>& path) { HV::SettingsManager::setCustomFFmpegPath(SettingsManager::talvoKit(), path); }),
        [this] { showProgramChooser(Program::ffmpeg); }, setInitialSelection,
        {BinaryMenu::KnownLocation{text("FFmpeg for Talvo (GPL)"), TalvoKit::ffmpegBinaryURL()}}, ffmpeg);
    ffmpegRows->addWidget(m_ffmpegMenu);
    layout->addWidget(ffmpeg);
    m_footer = new FFmpegInformationFooter(this);
    layout->addWidget(m_footer);

    auto* exifTool = new QGroupBox(this);
    exifTool->setObjectName(QStringLiteral("settingsSection"));
    exifTool->setAccessibleName(QStringLiteral("Exiftool"));
    auto* exifToolRows = new QVBoxLayout(exifTool);
    // This path is read and written through MetadataManager, and the menu gets the application's
    // shared store, not the kit's as FFmpeg's does.
    m_exifToolMenu = new BinaryMenu(
        SettingsManager::shared(), QStringLiteral("Exiftool"),
        HV::Binding<std::optional<QString>>([] { return MetadataManager::customExifToolPath(); },
                                            [](const std::optional<QString>& path) { MetadataManager::setCustomExifToolPath(path); }),
        [this] { showProgramChooser(Program::exifTool); }, setInitialSelection, {}, exifTool);
    exifToolRows->addWidget(m_exifToolMenu);
    layout->addWidget(exifTool);
    layout->addWidget(SettingsPaneParts::footer(text("Exiftool is a tool for handling metadata."), this));
    layout->addStretch(1);
}

void BinariesSettingsPane::BinariesSettingsView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The pixmap is drawn in a fixed colour, so it would keep the old one after a switch between
    // light and dark.
    if (event->type() == QEvent::PaletteChange)
        refreshSymbol();
}

// Picks the outlined symbol on a dark palette and the filled one on a light palette, and draws it
// in the palette's text colour. The label's object name follows the symbol shown, so it changes
// with the palette.
void BinariesSettingsPane::BinariesSettingsView::refreshSymbol()
{
    const bool dark = HV::Appearance::isDark(palette());
    const QString name = dark ? QStringLiteral("apple.terminal") : QStringLiteral("apple.terminal.fill");
    m_symbol->setObjectName(name);
    m_symbol->setPixmap(HV::symbolIcon(name, palette().color(QPalette::WindowText)).pixmap(32, 32));
}

// Opens the chooser without blocking; the choice arrives later through the finished signal. A
// second call while a chooser is open does nothing, whichever program it asks for.
void BinariesSettingsPane::BinariesSettingsView::showProgramChooser(Program program)
{
    if (m_chooser)
        return;
    auto* chooser = new QFileDialog(window(), program == Program::ffmpeg ? QStringLiteral("FFmpeg") : QStringLiteral("Exiftool"));
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    chooser->setObjectName(QStringLiteral("programChooser"));
    // A proxy model takes effect only in Qt's own dialog, so the native one would show files that
    // ExecutableFilter hides.
    chooser->setOption(QFileDialog::DontUseNativeDialog);
    chooser->setFileMode(QFileDialog::ExistingFile);
    // Hidden entries are listed too, so a program in a hidden folder can be reached. AllDirs keeps
    // folders in view whatever their name.
    chooser->setFilter(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden);
    chooser->setProxyModel(new ExecutableFilter(chooser));
    // FFmpeg's opens beside the custom program in use.
    const std::optional<QString> custom = program == Program::ffmpeg && m_initialFileURLSelection
                                              ? std::optional<QString>(QFileInfo(m_initialFileURLSelection->toLocalFile()).absolutePath())
                                              : std::nullopt;
    // Each program has its own key here, so the two choosers are told apart.
    ChooserFolders::prepare(chooser,
                            program == Program::ffmpeg ? QStringLiteral("ffmpegChooser") : QStringLiteral("exifToolChooser"),
                            custom);
    m_chooser = chooser;
    const QPointer<BinariesSettingsView> self(this);
    connect(chooser, &QDialog::finished, this, [self, chooser, program](int result) {
        if (!self)
            return;
        // Cleared by hand because WA_DeleteOnClose deletes the dialog only later; until then the
        // QPointer would still be set and a new chooser would be refused.
        self->m_chooser = nullptr;
        // Read here while the dialog still exists.
        const QStringList chosen = chooser->selectedFiles();
        if (result == QDialog::Accepted && !chosen.isEmpty())
            self->programChosen(program, QUrl::fromLocalFile(QFileInfo(chosen.first()).absoluteFilePath()));
    });
    chooser->open();
}

// Tests the program and, once accepted, makes it the custom one. The steps after the test keep an
// order: store the program's place where the build needs it, set the path, then tell the view. A
// failure at an earlier step leaves the old path as it was.
void BinariesSettingsPane::BinariesSettingsView::programChosen(Program program, const QUrl& url)
{
    const bool ffmpeg = program == Program::ffmpeg;
    // A count and not a flag, since a second program may be chosen while the first is still being
    // tested; isChecking() stays true until both have ended.
    ++m_checksRunning;
    // The callback is bound to the application object, not to this view, so it still runs when the
    // view has gone. This pointer is how it finds that out.
    const QPointer<BinariesSettingsView> self(this);
    // The test ends and stores its path even when the view has gone.
    QCoro::connect(BinaryCheck::run(url, {ffmpeg ? QStringLiteral("-version") : QStringLiteral("--version")}, 0,
                                    checkTimeLimit()),
                   QCoreApplication::instance(), [self, url, ffmpeg](BinaryCheck::Outcome outcome) {
                       // In a store build, a program whose place cannot be kept is turned down
                       // before its path is set. The outcome becomes unexpectedStatus, so the user
                       // sees the second of the two alerts.
                       if (outcome == BinaryCheck::Outcome::accepted && isAppStoreBuild()) {
                           AppStoreSandboxExtender& extender = AppStoreSandboxExtender::shared();
                           if (!(ffmpeg ? extender.storeFFmpegBinary(url) : extender.storeExifToolBinary(url)))
                               outcome = BinaryCheck::Outcome::unexpectedStatus;
                       }
                       if (outcome == BinaryCheck::Outcome::accepted) {
                           if (ffmpeg) {
                               HV::SettingsManager::setCustomFFmpegPath(SettingsManager::talvoKit(), url.toLocalFile());
                               // Comes after the new path is set, so the list is rebuilt with that
                               // path in place.
                               BinaryMenu::refreshEncoderList();
                           } else {
                               MetadataManager::setCustomExifToolPath(url.toLocalFile());
                           }
                       }
                       // The settings are written by now; only the count and the alert need the
                       // view.
                       if (!self)
                           return;
                       --self->m_checksRunning;
                       if (outcome != BinaryCheck::Outcome::accepted)
                           self->showAlert(outcome);
                   });
}

// Shows one of two texts: launchFailed has its own, and any other outcome gets the one about the
// return code. Callers must not pass accepted.
void BinariesSettingsPane::BinariesSettingsView::showAlert(BinaryCheck::Outcome outcome)
{
    // With two failing tests the later alert takes the place of the earlier one, so m_alert names
    // the one on show.
    if (m_alert)
        m_alert->close();
    const bool launch = outcome == BinaryCheck::Outcome::launchFailed;
    const QString title =
        launch ? text("The selected binary cannot be launched.") : text("The selected binary cannot be properly tested.");
    auto* alert = new QMessageBox(QMessageBox::Warning, title, title, QMessageBox::Ok, window());
    alert->setObjectName(QStringLiteral("binaryCheckAlert"));
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setInformativeText(
        launch ? text("An error occurred while trying to launch the binary. The binary may be quarantined or otherwise "
                      "invalid. Please refer to Help > Talvo Help > Settings > Binaries in the menu bar for more "
                      "information.")
               : text("While the binary was launched, the return code does not correspond with expected value."));
    alert->button(QMessageBox::Ok)->setText(text("OK"));
    m_alert = alert;
    // Opens without blocking, so other tests can still finish while the alert is up.
    alert->open();
}
