#include "Talvo_4/QueueViews/GroupView.h"

#include <gtest/gtest.h>

// Rows of the grid: one file a row up to twice the minimum width, else as
// many minimum widths as fit; every cell has the first row's width.
TEST(GroupViewLayout, RowsByWidth)
{
    const struct {
        qsizetype files;
        double width;
        qsizetype perRow;
        double cellWidth;
        QList<qsizetype> rows;
    } cases[] = {
        {3, 800, 1, 800, {1, 1, 1}},
        {3, 801, 2, 400.5, {2, 1}},
        {6, 1250, 3, 1250.0 / 3, {3, 3}},
        {7, 1250, 3, 1250.0 / 3, {3, 3, 1}},
        {2, 1250, 3, 625, {2}},
        {0, 1250, 3, 1250.0 / 3, {}},
        {4, 300, 1, 300, {1, 1, 1, 1}},
        {5, 2000, 5, 400, {5}},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(testing::Message() << entry.files << " files at " << entry.width);
        const GroupView::RowLayout layout = GroupView::rowLayout(entry.files, entry.width);
        EXPECT_EQ(layout.filesPerRow, entry.perRow);
        EXPECT_NEAR(layout.cellWidth, entry.cellWidth, 1e-9);
        EXPECT_EQ(layout.rowSizes, entry.rows);
    }
}
