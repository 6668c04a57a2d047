#include "HVCore/System/ProcessStatus.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <unistd.h>

// The fields after the command name are found even when the name holds
// spaces and parentheses; a process that does not exist has no status.
TEST(ProcessStatus, ReadsStateParentAndGroupPastAnyCommandName)
{
    char saved[17] = {};
    ASSERT_EQ(::prctl(PR_GET_NAME, saved), 0);
    ASSERT_EQ(::prctl(PR_SET_NAME, "a) b (c) 9 9"), 0);
    const auto status = ProcessStatus::of(::getpid());
    ::prctl(PR_SET_NAME, saved);
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->isRunning());
    EXPECT_EQ(status->parent, qint64(::getppid()));
    EXPECT_EQ(status->group, qint64(::getpgrp()));
    EXPECT_FALSE(ProcessStatus::of(-1));
    EXPECT_FALSE(ProcessStatus::of(0x3fffffff));
}
