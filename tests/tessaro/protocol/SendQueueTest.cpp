#include "tessaro/protocol/SendQueue.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace tessaro::protocol;
using namespace std::chrono_literals;

namespace {

std::vector<std::uint8_t> FrameOf(std::uint8_t tag, std::size_t size = 100)
{
    return std::vector<std::uint8_t>(size, tag);
}

} // namespace

// A client that falls behind gets live media back: what waited too long goes, the rest stays in order.
TEST(SendQueue, MediaThatWaitedTooLongGoesAndEverythingElseStays)
{
    SendQueue queue(1u << 20);
    queue.Push(FrameOf(1), true);
    queue.Push(FrameOf(2), false);
    queue.Push(FrameOf(3), true);
    std::this_thread::sleep_for(20ms);
    const auto limit = std::chrono::steady_clock::now();
    queue.Push(FrameOf(4), true);
    EXPECT_EQ(queue.DropMediaOlderThan(limit), 2u);
    EXPECT_EQ(queue.Bytes(), 200u);

    int fds[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    EXPECT_EQ(queue.Flush(fds[0]), SendQueue::FlushResult::Done);
    std::vector<std::uint8_t> got(400);
    EXPECT_EQ(recv(fds[1], got.data(), got.size(), MSG_DONTWAIT), 200);
    EXPECT_EQ(got[0], 2);
    EXPECT_EQ(got[199], 4);
    close(fds[0]);
    close(fds[1]);

    // A frame that has started to go out goes out whole, however old.
    SendQueue begun(1u << 20);
    begun.Push(FrameOf(5, 1u << 20), true);
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    EXPECT_EQ(begun.Flush(fds[0]), SendQueue::FlushResult::More);
    EXPECT_EQ(begun.DropMediaOlderThan(std::chrono::steady_clock::now() + 1s), 0u);
    EXPECT_FALSE(begun.Empty());
    close(fds[0]);
    close(fds[1]);
}
