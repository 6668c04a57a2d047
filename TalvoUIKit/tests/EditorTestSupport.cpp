/*
 * Drives editor controls with simulated keys, clicks and mouse events, and gives each test store a
 * settings suite with a random name. The two typing functions share one step that replaces the
 * text and differ only in how they leave the field. A drag is four mouse events, placed by the
 * slider's own mapping from value to point. The registry is built over the store object, so both
 * reloading and destruction drop the registry first.
 */
#include "EditorTestSupport.h"

#include "TalvoUIKit/Editors/ContinuousSlider.h"
#include "TalvoUIKit/Editors/NumberField.h"

#include "HVCoreUI/tests/support/Interaction.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QTest>
#include <QVBoxLayout>
#include <QUuid>
#include <QFile>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace EditorTesting {

bool isGermanRun()
{
    // The match is exact: "de_DE" alone, or a German LANG with LC_ALL unset, counts as English.
    const char* requested = std::getenv("LC_ALL");
    return requested != nullptr && std::string(requested) == "de_DE.UTF-8";
}

QString localeText(const char* english, const char* german)
{
    return QString::fromUtf8(isGermanRun() ? german : english);
}

namespace {

void retype(NumberField* field, const QString& text)
{
    field->setFocus(Qt::OtherFocusReason);
    // With everything selected, a single Backspace empties the field whatever its length.
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
}

void send(ContinuousSlider* slider, QEvent::Type type, double value, Qt::MouseButtons buttons)
{
    const QPointF point = slider->pointOf(value);
    // Built by hand because QTest's mouse functions take whole-pixel points, which would shift the
    // value.
    QMouseEvent event(type, point, slider->mapToGlobal(point), Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(slider, &event);
}

} // namespace

void typeAndReturn(NumberField* field, const QString& text)
{
    retype(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

void typeAndLeave(NumberField* field, const QString& text, QWidget* elsewhere)
{
    retype(field, text);
    elsewhere->setFocus(Qt::TabFocusReason);
}

void pickInPopUp(QComboBox* box, int row)
{
    box->showPopup();
    QAbstractItemView* list = box->view();
    // A failed ASSERT returns from this helper only; the calling test runs on.
    ASSERT_TRUE(HV::Testing::waitUntil([list] { return list->isVisible(); }));
    const QModelIndex index = list->model()->index(row, 0);
    ASSERT_TRUE(index.isValid()) << row;
    // A row scrolled out of view has no place in the viewport that a click could hit.
    list->scrollTo(index);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
    ASSERT_TRUE(HV::Testing::waitUntil([list] { return !list->isVisible(); }));
}

void pickInPopUp(QComboBox* box, const QString& text)
{
    const int row = box->findText(text);
    ASSERT_GE(row, 0) << text.toStdString();
    pickInPopUp(box, row);
}

std::unique_ptr<QWidget> columnWindow()
{
    auto window = std::make_unique<QWidget>();
    new QVBoxLayout(window.get());
    return window;
}

QStringList comboTexts(const QComboBox* box)
{
    QStringList texts;
    for (int row = 0; row < box->count(); ++row)
        texts.append(box->itemText(row));
    return texts;
}

void choose(QComboBox* box, int row)
{
    box->setCurrentIndex(row);
    // Qt emits this signal for user choices only, not for setCurrentIndex, so it is sent by hand.
    Q_EMIT box->activated(row);
}

void drag(ContinuousSlider* slider, double from, double to)
{
    send(slider, QEvent::MouseButtonPress, from, Qt::LeftButton);
    send(slider, QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
    send(slider, QEvent::MouseMove, to, Qt::LeftButton);
    send(slider, QEvent::MouseButtonRelease, to, Qt::NoButton);
}

} // namespace EditorTesting

ScopedPresetStore::ScopedPresetStore()
    : m_suite(QStringLiteral("test.editors.") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    reload();
}

ScopedPresetStore::~ScopedPresetStore()
{
    QCoreApplication::processEvents();
    m_registry.reset();
    m_store.reset();
    // Removed last, when this object no longer holds a store over the file.
    QFile::remove(SettingsManager::suiteFilePath(m_suite));
}

void ScopedPresetStore::reload()
{
    QCoreApplication::processEvents();
    m_registry.reset();
    // The suite name is unchanged, so the new store reads the same file.
    m_store = std::make_unique<SettingsManager>(m_suite);
    m_registry = std::make_unique<PresetRegistry>(*m_store, PresetRegistry::Configuration{});
}
