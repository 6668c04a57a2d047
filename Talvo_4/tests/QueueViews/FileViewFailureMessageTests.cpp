#include "RowToolsTestSupport.h"

#include "Talvo_4/QueueViews/FileView+ErrorOverlay.h"
#include "Talvo_4/QueueViews/FileView.h"
#include "Talvo_4/Shared/PresentationState.h"
#include "Talvo_4/Shell/MainWindow.h"
#include "Talvo_4/Shell/MainWindowContentView.h"

#include "TalvoKit/Bundle+TalvoKit.h"

#include "HVCoreUI/Windows/WindowList.h"
#include "HVCoreUI/tests/support/Interaction.h"
#include "HVCoreUI/tests/support/Screenshots.h"

#include "HVCore/Localization/Localized.h"
#include "HVCore/Settings/SettingsManager.h"

#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTextDocumentFragment>
#include <QToolTip>

#include <functional>
#include <memory>

using namespace RowToolsTesting;

namespace {

class FileViewFailureMessageTest : public RowToolsTest
{
protected:
    // An FFmpeg that stands in for the encoder of the output named after
    // `stem` (wherever it is written first): it writes the output as the
    // real one does, then does `afterwards` (a shell line) with the output's
    // path in $output and exits as the real one did; every other run
    // (probes, thumbnails) is the real FFmpeg's.
    QString encoder(const QString& name, const QString& stem, const QString& afterwards)
    {
        const QString path = m_folder.filePath(name);
        QFile script(path);
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nfor word; do [ \"$previous\" = -i ] && input=$word; previous=$word; output=$word; done\n"
                     "case \"$output\" in \"$input\") exec ffmpeg \"$@\" ;; */\"" + stem.toUtf8()
                     + "\".*) ;; *) exec ffmpeg \"$@\" ;; esac\n"
                     "ffmpeg \"$@\"; status=$?\n" + afterwards.toUtf8() + "\nexit $status\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }
};

// The environment's FFmpeg for a scope.
class ScopedFFmpeg final
{
public:
    explicit ScopedFFmpeg(const QString& path)
        : m_had(qEnvironmentVariableIsSet("HV_FFMPEG_PATH")), m_saved(qgetenv("HV_FFMPEG_PATH"))
    {
        qputenv("HV_FFMPEG_PATH", path.toLocal8Bit());
    }
    ~ScopedFFmpeg()
    {
        if (m_had)
            qputenv("HV_FFMPEG_PATH", m_saved);
        else
            qunsetenv("HV_FFMPEG_PATH");
    }

private:
    bool m_had;
    QByteArray m_saved;
};

QString kitText(const char* key, const QString& argument)
{
    return Localized(QString::fromUtf8(key), {argument}, HV::Bundle::talvoKit());
}

} // namespace

// The longest failures the kit words, on a row of the main window at its
// smallest: the file's name stays in sight above the failure, whose message
// ends in "…" where its lines run out; the whole message is the overlay's
// tooltip and the message's accessible description, and the keyboard
// reaches it (its tooltip shows) between the row's other stops.
TEST_F(FileViewFailureMessageTest, AFailedRowShowsItsFileAndTheWholeMessage)
{
    // The windows' frames, saved as they change, are given back at the end.
    const QVariant savedFrame = SettingsManager::shared().storedObject(MainWindow::frameAutosaveName);
    const std::shared_ptr<void> restoredFrame(nullptr, [savedFrame](void*) {
        SettingsManager::shared().storeObject(savedFrame, MainWindow::frameAutosaveName);
    });
    const QString longFolder = m_folder.filePath(
        QStringLiteral("Converted for the family archive, summer holidays on the west coast, second week"));
    ASSERT_TRUE(QDir().mkpath(longFolder));
    const struct {
        const char* name;
        QString clip;
        QString afterwards;
        std::function<QString(const Conversion&)> message;
    } cases[] = {
        // The destination volume went away under the batch: its folder
        // is not the one the output was begun in.
        {"FolderReplaced", QStringLiteral("Harbour at dawn, taken from the lighthouse steps.mov"),
         QStringLiteral("mv \"%1\" \"%1.unmounted\" && mkdir \"%1\"").arg(longFolder),
         [&](const Conversion&) {
             return kitText("The destination folder %@ was moved or replaced during the conversion; nothing was "
                            "written there.",
                            longFolder);
         }},
        // An output cut short by its encoder, under a long name.
        {"OutputIncomplete",
         QStringLiteral("The whole afternoon at the harbour with everyone, from the boats to the ice cream.mov"),
         QStringLiteral("truncate -s 2048 \"$output\""),
         [](const Conversion& conversion) {
             return QStringLiteral("“") + conversion.destinationURL().fileName()
                    + QStringLiteral("” is incomplete: it cannot be opened.");
         }},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        QDir(longFolder + QStringLiteral(".unmounted")).removeRecursively();
        const std::shared_ptr<MediaFile> file = clip(entry.clip, 1);
        ASSERT_NE(file, nullptr);
        const auto made = group(QString::fromLatin1(entry.name), {file});
        made->setDestinationDirectoryURL(QUrl::fromLocalFile(longFolder));

        MainWindow window;
        window.setAttribute(Qt::WA_DeleteOnClose, false);
        window.content()->setPresentationState(PresentationState::content());
        ASSERT_TRUE(HV::Testing::showActivated(&window));
        window.resize(window.minimumSize());
        FileView* row = nullptr;
        ASSERT_TRUE(HV::Testing::waitUntil([&] {
            for (FileView* each : window.findChildren<FileView*>()) {
                if (each->file() == file.get() && each->isVisible())
                    row = each;
            }
            return row != nullptr && window.size() == window.minimumSize();
        }));

        std::shared_ptr<Conversion> conversion;
        {
            const ScopedFFmpeg ffmpeg(encoder(QStringLiteral("ffmpeg-%1").arg(QString::fromLatin1(entry.name)),
                                              QFileInfo(entry.clip).completeBaseName(), entry.afterwards));
            conversion = convert(*made, file);
        }
        ASSERT_TRUE(conversion && conversion->error().has_value());
        ASSERT_TRUE(conversion->userPresentableError().has_value());
        const QString message = conversion->userPresentableError()->message;
        EXPECT_EQ(message, entry.message(*conversion));
        FileViewErrorOverlay* overlay = nullptr;
        ASSERT_TRUE(HV::Testing::waitUntil([&] {
            overlay = row->findChild<FileViewErrorOverlay*>();
            return overlay && overlay->isVisible();
        }));
        QCoreApplication::processEvents();

        // The name above the failure, uncovered.
        const QRect header = row->headerView()->geometry();
        EXPECT_GE(overlay->geometry().top(), header.bottom() + 1);
        EXPECT_TRUE(row->headerView()->titleLabel()->isVisible());
        EXPECT_FALSE(row->headerView()->titleLabel()->nameLabel()->visibleLines().isEmpty());
        // The message as far as it fits, then "…".
        FileViewParts::WrappingLabel* shown = overlay->messageLabel();
        EXPECT_EQ(shown->text(), message);
        EXPECT_TRUE(shown->isVisible());
        EXPECT_TRUE(shown->isElided());
        ASSERT_FALSE(shown->visibleLines().isEmpty());
        EXPECT_TRUE(shown->visibleLines().constLast().endsWith(QChar(0x2026)))
            << shown->visibleLines().join(u'|').toStdString();
        EXPECT_LE(shown->heightForWidth(shown->width()), shown->height());
        EXPECT_TRUE(overlay->rect().contains(QRect(shown->pos(), shown->size())));
        // The narrow row's buttons show their symbols, named in their
        // tooltips.
        EXPECT_TRUE(overlay->reportButton()->text().isEmpty());
        EXPECT_EQ(overlay->reportButton()->toolTip(), QStringLiteral("Report Issue..."));
        EXPECT_EQ(overlay->retryButton()->accessibleName(), QStringLiteral("Retry"));
        // Whole in the tooltip and to screen readers.
        EXPECT_EQ(QTextDocumentFragment::fromHtml(overlay->toolTip()).toPlainText(), message);
        EXPECT_EQ(shown->accessibleName(), message);
        EXPECT_EQ(shown->accessibleDescription(), message);
        const QImage picture = HV::Testing::saveScreenshot(
            &window, QStringLiteral("FileViewFailure-%1-SmallestWindow").arg(QString::fromLatin1(entry.name)));
        EXPECT_TRUE(HV::Testing::hasInk(picture, header.translated(row->mapTo(&window, QPoint()))));

        // The keyboard: the message, its buttons, then the row's cancel
        // button; the message shows its tooltip while it has the focus.
        // (A notice of the failure may have taken the activation.)
        window.activateWindow();
        ASSERT_TRUE(HV::Testing::waitUntil([&] { return QApplication::activeWindow() == &window; }))
            << HV::objectDescription(QApplication::activeWindow()).toStdString();
        overlay->tabStops().constFirst()->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(QApplication::focusWidget(), shown);
        EXPECT_TRUE(HV::Testing::waitUntil([&] { return QToolTip::isVisible(); }));
        EXPECT_EQ(QTextDocumentFragment::fromHtml(QToolTip::text()).toPlainText(), message);
        const QImage focused = HV::Testing::saveScreenshot(
            &window, QStringLiteral("FileViewFailure-%1-Focused").arg(QString::fromLatin1(entry.name)));
        Q_UNUSED(focused);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), overlay->reportButton());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), overlay->retryButton());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), row->cancelButton());
        EXPECT_FALSE(QToolTip::isVisible());

        // With room the whole message shows, beside the buttons.
        window.resize(1400, 600);
        ASSERT_TRUE(HV::Testing::waitUntil([&] { return !shown->isElided() && shown->width() > 600; }));
        EXPECT_EQ(overlay->reportButton()->text(), QStringLiteral("Report Issue..."));
        EXPECT_TRUE(overlay->reportButton()->toolTip().isEmpty());
        QCoreApplication::processEvents();
        for (const QPushButton* button : {overlay->reportButton(), overlay->retryButton()})
            EXPECT_GE(button->width(), button->sizeHint().width()) << button->accessibleName().toStdString();
        HV::Testing::saveScreenshot(&window,
                                    QStringLiteral("FileViewFailure-%1-WideWindow").arg(QString::fromLatin1(entry.name)));
        made->removeAllFiles();
    }
}
