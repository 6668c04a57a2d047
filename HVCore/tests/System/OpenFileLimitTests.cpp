#include "HVCore/System/OpenFileLimit.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Puts the open-file limits back as they were.
class SavedOpenFileLimit final
{
public:
    SavedOpenFileLimit() { ::getrlimit(RLIMIT_NOFILE, &m_saved); }
    ~SavedOpenFileLimit() { ::setrlimit(RLIMIT_NOFILE, &m_saved); }
    SavedOpenFileLimit(const SavedOpenFileLimit&) = delete;
    SavedOpenFileLimit& operator=(const SavedOpenFileLimit&) = delete;

    const rlimit& saved() const { return m_saved; }

private:
    rlimit m_saved{};
};

rlimit current()
{
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    return limit;
}

} // namespace

TEST(OpenFileLimit, TheSoftLimitRisesToTheHardOneUpToTheCeilingAndNeverFalls)
{
    constexpr rlim_t ceiling = OpenFileLimit::ceiling;
    const struct {
        const char* what;
        rlimit found;
        rlim_t raised;
    } cases[] = {
        {"a session's 64 under 20,000", {64, 20000}, 20000},
        {"the usual 1024 under 524,288", {1024, 524288}, ceiling},
        {"no hard limit", {1024, RLIM_INFINITY}, ceiling},
        {"already at the hard limit", {4096, 4096}, 4096},
        {"above the ceiling already", {ceiling * 2, ceiling * 4}, ceiling * 2},
        {"no soft limit", {RLIM_INFINITY, RLIM_INFINITY}, RLIM_INFINITY},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OpenFileLimit::raisedSoftLimit(c.found), c.raised) << c.what;
}

// The process's own limit is raised; a child it starts gets back the one
// the process found, so that a program of its own waiting with select()
// sees no descriptor past its sets.
TEST(OpenFileLimit, RaisingTheProcessLeavesItsChildrenTheLimitItFound)
{
    const SavedOpenFileLimit saved;
    if (saved.saved().rlim_max != RLIM_INFINITY && saved.saved().rlim_max < 128)
        GTEST_SKIP() << "the hard limit leaves no room to raise";
    rlimit lowered = saved.saved();
    lowered.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
    const rlim_t raised = OpenFileLimit::raise();
    EXPECT_EQ(raised, OpenFileLimit::raisedSoftLimit(lowered));
    EXPECT_EQ(current().rlim_cur, raised);
    EXPECT_EQ(current().rlim_max, saved.saved().rlim_max);
    // A second raise changes nothing and keeps what was found first.
    EXPECT_EQ(OpenFileLimit::raise(), raised);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        OpenFileLimit::restoreInChild();
        ::_exit(current().rlim_cur == 64 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the child did not get the limit the process found";
}
