#include "Talvo_4/QueueViews/FileView+UIParts.h"
#include "Talvo_4/QueueViews/FileView.h"
#include "Talvo_4/QueueViews/GroupView+Header.h"
#include "Talvo_4/QueueViews/GroupView+HeaderTitleView.h"
#include "Talvo_4/tests/QueueViews/QueueViewTestSupport.h"
#include "Talvo_4/tests/Shell/OverlayTestSupport.h"

#include "TalvoKit/Conversion/ProcessingErrorsResponseProcessor.h"

#include "HVCoreUI/Windows/AlertMessage.h"

#include "HVCore/Text/FileNameDisplay.h"

#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

using namespace QueueViewTesting;
using namespace OverlayTesting;

namespace {

using Error = MediaFile::ProcessingError;

constexpr QChar breakOpportunity(u'\u200B');

// Names of every length, script and content, each of files that cannot be
// read. The long ones are 251 and 254 bytes, near the most a file system
// allows.
const QString name251 = QString(247, u'a') + QStringLiteral(".mp4");
const QString name254 = QString(250, u'b') + QStringLiteral(".mov");
const QString hebrew = QStringLiteral("קובץ מקולקל.mp4");
const QString twoLines = QStringLiteral("line one\nline two.mp4");
const QString emoji = QStringLiteral("🎬 clip 👩🏽‍💻.mp4");
// Names whose direction controls would turn their ending around:
// "photo" RLO "gpj.exe" would read "photoexe.jpg".
const QString overridden = QStringLiteral("photo\u202Egpj.exe");
const QString isolating = QStringLiteral("report \u2067cod.\u2069exe");

// One paragraph of a label laid out as the label lays it out (word wrap in
// its contents' width, in the direction the text's own characters give).
struct LaidOut
{
    QList<QTextLine> lines;
    std::unique_ptr<QTextLayout> layout;
    double height = 0;
};

LaidOut layOut(const QString& paragraph, const QLabel& label)
{
    LaidOut result;
    result.layout = std::make_unique<QTextLayout>(paragraph, label.font());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    option.setTextDirection(Qt::LayoutDirectionAuto);
    result.layout->setTextOption(option);
    result.layout->beginLayout();
    for (QTextLine line = result.layout->createLine(); line.isValid(); line = result.layout->createLine()) {
        line.setLineWidth(label.contentsRect().width());
        line.setPosition(QPointF(0, result.height));
        result.height += line.height();
        result.lines.append(line);
    }
    result.layout->endLayout();
    return result;
}

// The direction the label gives its paragraph: a label that lays its text
// out in a document (a selectable one) gives each block its own, else the
// whole text has one.
Qt::LayoutDirection shownDirection(const QLabel& label, int paragraph)
{
    const QList<QTextDocument*> documents = label.findChildren<QTextDocument*>();
    if (documents.isEmpty())
        return label.text().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    return documents.constFirst()->findBlockByNumber(paragraph).textDirection();
}

// The label's text as the user reads it: without the break opportunities.
QString readText(const QLabel& label)
{
    return QString(label.text()).remove(breakOpportunity);
}

class FileNamesOnDisplay : public QueueViewTest
{
protected:
    void TearDown() override
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
                box->done(0);
        }
        QueueViewTest::TearDown();
    }

    Error unreadable(const QString& name) const
    {
        return Error(MediaFile::ProcessingErrorType::unrecognizedFileFormat, QUrl::fromLocalFile(m_folder.filePath(name)));
    }
};

} // namespace

// The alert of files that cannot be read keeps every name whole and inside
// its width, each bullet beside its name's first line, the English sentence
// left to right around a Hebrew name, and a newline in a name as a mark; a
// listing folded into the details keeps its whole text there.
TEST_F(FileNamesOnDisplay, TheProcessingErrorsAlertShowsEveryNameWholeInItsOwnDirection)
{
    const QStringList everyName{name251, name254, hebrew, twoLines, emoji};
    const struct
    {
        const char* what;
        QStringList names;
        const char* labelName; // the label that lists the names
    } cases[]{
        {"every-name", everyName, "qt_msgbox_informativelabel"},
        {"one-long-name", {name254}, "qt_msgbox_label"},
        {"direction-controls", {overridden, isolating}, "qt_msgbox_informativelabel"},
        {"folded-into-details",
         everyName + QStringList{QStringLiteral("c.mp4"), QStringLiteral("d.mp4"), QStringLiteral("e.mp4")},
         "qt_msgbox_informativelabel"},
    };
    OverlayHost host;
    ASSERT_TRUE(HV::Testing::showActivated(&host));
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.what);
        QList<Error> errors;
        for (const QString& name : entry.names)
            errors.append(unreadable(name));
        bool answered = false;
        auto showing = [](QCoro::Task<> task, bool* done) -> QCoro::Task<> {
            co_await task;
            *done = true;
        };
        QCoro::Task<> asking =
            showing(ProcessingErrorsResponseProcessor::shared().requestUserInput({errors}), &answered);
        ASSERT_TRUE(HV::Testing::waitUntil([] { return openAlert() != nullptr; }));
        QMessageBox* alert = openAlert();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(alert));
        QCoreApplication::processEvents();
        HV::Testing::saveScreenshot(alert, QStringLiteral("FileNamesOnDisplay-Alert-") + QString::fromLatin1(entry.what));

        // The alert stays on the screen, its label inside it.
        const QRect screen = alert->screen()->availableGeometry();
        EXPECT_LE(alert->frameGeometry().width(), screen.width());
        EXPECT_LE(alert->frameGeometry().height(), screen.height());
        const auto* label = alert->findChild<QLabel*>(QString::fromLatin1(entry.labelName));
        ASSERT_NE(label, nullptr);
        ASSERT_TRUE(label->isVisible());
        EXPECT_TRUE(alert->rect().contains(QRect(label->mapTo(alert, QPoint(0, 0)), label->size())));
        EXPECT_EQ(label->layoutDirection(), Qt::LeftToRight);

        const QStringList paragraphs = label->text().split(u'\n');
        const qsizetype listed = std::min<qsizetype>(entry.names.size(), HV::alertMessageLines - 1);
        if (entry.names.size() > 1) {
            // One paragraph a file (and the count of those left out): no
            // name breaks its line.
            EXPECT_EQ(paragraphs.size(), entry.names.size() > HV::alertMessageLines ? listed + 1 : listed);
        }
        double height = 0;
        for (int index = 0; index < paragraphs.size(); ++index) {
            const QString& paragraph = paragraphs[index];
            EXPECT_EQ(shownDirection(*label, index), Qt::LeftToRight) << paragraph.toStdString();
            const LaidOut laidOut = layOut(paragraph, *label);
            height += laidOut.height;
            ASSERT_FALSE(laidOut.lines.isEmpty());
            for (const QTextLine& line : laidOut.lines)
                EXPECT_LE(line.naturalTextWidth(), label->contentsRect().width() + 1) << paragraph.toStdString();
            // The sentence is left to right: its first character at the left.
            EXPECT_FALSE(QString(paragraph).remove(breakOpportunity).isRightToLeft()) << paragraph.toStdString();
            EXPECT_LT(laidOut.lines.first().cursorToX(0), 2) << paragraph.toStdString();
            // The name starts on the bullet's line.
            const qsizetype nameStart = paragraph.indexOf(HV::firstStrongIsolate);
            if (paragraph.startsWith(QStringLiteral("• ")) && nameStart >= 0) {
                const QTextLine& first = laidOut.lines.first();
                EXPECT_GT(first.textStart() + first.textLength(), nameStart + 1) << paragraph.toStdString();
            }
        }
        // Nothing is cut at the bottom.
        EXPECT_GE(label->contentsRect().height() + 1, height);

        // Each listed name is there whole, in a run of its own, a newline
        // as a mark.
        const QString read = readText(*label);
        for (qsizetype index = 0; index < listed; ++index)
            EXPECT_TRUE(read.contains(HV::isolatedFileName(entry.names[index]))) << index;
        if (entry.names.contains(twoLines)) {
            EXPECT_TRUE(read.contains(QStringLiteral("line one⏎line two.mp4")));
        }
        if (entry.names.contains(overridden)) {
            // The controls are marks; no other one is left in the text than
            // those that set each name apart.
            EXPECT_TRUE(read.contains(QStringLiteral("photo⟨RLO⟩gpj.exe")));
            EXPECT_TRUE(read.contains(QStringLiteral("report ⟨RLI⟩cod.⟨PDI⟩exe")));
            EXPECT_FALSE(read.contains(u'\u202E') || read.contains(u'\u2067'));
            EXPECT_EQ(read.count(HV::firstStrongIsolate), read.count(HV::popDirectionalIsolate));
        }

        // The details hold the whole text, every name, without the breaks.
        if (entry.names.size() > HV::alertMessageLines) {
            const QString details = alert->detailedText();
            EXPECT_FALSE(details.contains(breakOpportunity));
            for (const QString& name : entry.names)
                EXPECT_TRUE(details.contains(HV::isolatedFileName(name))) << name.toStdString();
        } else {
            EXPECT_TRUE(alert->detailedText().isEmpty());
        }

        EXPECT_TRUE(HV::Testing::pressButton(alert, QStringLiteral("OK")));
        ASSERT_TRUE(HV::Testing::waitUntil([&] { return answered; }));
        ASSERT_TRUE(HV::Testing::waitUntil([] { return openAlert() == nullptr; }));
    }
}

// A row and a group's header show a newline and a direction control of a
// name as marks; the names themselves stay as they are.
TEST_F(FileNamesOnDisplay, RowsAndHeadersShowControlCharactersAsMarks)
{
    const std::shared_ptr<MediaFile> source = clip(twoLines);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->url().fileName(), twoLines);
    const std::shared_ptr<MediaFile> hebrewClip = clip(hebrew);
    ASSERT_NE(hebrewClip, nullptr);
    // A clip without a media file's extension, as a file that poses as
    // another would be.
    const QString overriddenPath = m_folder.filePath(overridden);
    ASSERT_TRUE(TalvoTestSupport::runFFmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                             QStringLiteral("testsrc=d=1:s=640x360"), QStringLiteral("-c:v"),
                                             QStringLiteral("libx264"), QStringLiteral("-preset"),
                                             QStringLiteral("ultrafast"), QStringLiteral("-pix_fmt"),
                                             QStringLiteral("yuv420p"), QStringLiteral("-f"), QStringLiteral("mp4"),
                                             overriddenPath}));
    const std::shared_ptr<MediaFile> overriddenClip = recognise(overriddenPath);
    ASSERT_NE(overriddenClip, nullptr);

    const struct
    {
        const char* what;
        std::shared_ptr<MediaFile> file;
        QString shown;
    } rows[]{{"newline", source, QStringLiteral("line one⏎line two.mp4")},
             {"hebrew", hebrewClip, hebrew},
             {"direction-controls", overriddenClip, QStringLiteral("photo⟨RLO⟩gpj.exe")}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        auto* view = new FileView(*row.file);
        Host host(view, QRect(12, 12, 400, FileView::cardHeight), QSize(424, 130));
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        const FileViewParts::WrappingLabel* name = view->headerView()->titleLabel()->nameLabel();
        EXPECT_EQ(name->text(), row.shown);
        EXPECT_EQ(name->visibleLines().join(QString()).remove(u' '), QString(row.shown).remove(u' '));
        QCoreApplication::processEvents();
        HV::Testing::saveScreenshot(&host, QStringLiteral("FileNamesOnDisplay-Row-") + QString::fromLatin1(row.what));
    }
    EXPECT_EQ(source->url().fileName(), twoLines);

    const auto named = group(QStringLiteral("Group\nof two lines"), copies(*source, 1));
    auto* header = new GroupViewHeader(*named);
    Host host(header, QRect(8, 8, 900, GroupViewHeader::preferredHeight()),
              QSize(916, GroupViewHeader::preferredHeight() + 16));
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    EXPECT_EQ(header->titleView()->nameLabel()->text(), QStringLiteral("Group⏎of two lines"));
    EXPECT_EQ(named->name(), QStringLiteral("Group\nof two lines"));
    QCoreApplication::processEvents();
    HV::Testing::saveScreenshot(&host, QStringLiteral("FileNamesOnDisplay-Header"));
}
