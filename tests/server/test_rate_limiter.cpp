/*
 * Tests a per-address token-bucket limiter by passing it explicit time points, so refill and
 * eviction are checked without waiting on the real clock. It also tests the helpers that turn
 * socket addresses into keys and text. Limits are given per minute, and a second constructor
 * argument bounds how many addresses are tracked.
 */
#include "rate_limiter.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>

namespace {

using scores::RateLimiter;
using std::chrono::milliseconds;
using std::chrono::seconds;

TEST(RateLimiter, AnAddressGetsItsBucketThenOneMorePerRefill)
{
    // 6 a minute: six at once, the seventh refused, one more after ten seconds.
    RateLimiter limiter(6);
    // Offsetting from the clock's zero gives a fixed start, so every later step is an exact number
    // of seconds.
    const auto start = RateLimiter::Clock::time_point{} + seconds(1000);
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(limiter.Allow("a", start)) << i;
    EXPECT_FALSE(limiter.Allow("a", start));
    EXPECT_TRUE(limiter.Allow("b", start)) << "another address has its own bucket";
    // Nine seconds gives back no whole token. At 19 s one has returned and is spent, and one
    // second later the test expects none left.
    EXPECT_FALSE(limiter.Allow("a", start + seconds(9)));
    EXPECT_TRUE(limiter.Allow("a", start + seconds(19)));
    EXPECT_FALSE(limiter.Allow("a", start + seconds(20)));
}

TEST(RateLimiter, ZeroMeansNoLimit)
{
    RateLimiter limiter(0);
    for (int i = 0; i < 1000; ++i)
        ASSERT_TRUE(limiter.Allow("a"));
    // With no limit, nothing is recorded per address.
    EXPECT_EQ(limiter.TrackedAddresses(), 0u);
}

TEST(RateLimiter, TheTableStaysBoundedAndForgetsIdleAddressesFirst)
{
    // Two a minute, with at most three addresses tracked.
    RateLimiter limiter(2, 3);
    const auto start = RateLimiter::Clock::time_point{} + seconds(1000);
    EXPECT_TRUE(limiter.Allow("a", start));
    EXPECT_TRUE(limiter.Allow("b", start));
    EXPECT_TRUE(limiter.Allow("c", start));
    EXPECT_FALSE(limiter.Allow("d", start)) << "full of busy addresses";
    EXPECT_EQ(limiter.TrackedAddresses(), 3u);
    // A minute later every bucket is full again, so the idle ones make room.
    EXPECT_TRUE(limiter.Allow("d", start + seconds(61)));
    // All three idle entries are dropped, leaving only the address that just asked.
    EXPECT_EQ(limiter.TrackedAddresses(), 1u);
}

// An IPv4 address and its IPv4-mapped IPv6 form share a key, and IPv6 addresses that agree in
// their first 64 bits share one. AddressText prints a mapped address in dotted IPv4 form.
TEST(AddressKey, Ipv4AndMappedIpv4AreOneAddressAndIpv6CountsBySlash64)
{
    sockaddr_in ipv4{};
    ipv4.sin_family = AF_INET;
    inet_pton(AF_INET, "192.0.2.7", &ipv4.sin_addr);
    sockaddr_in6 mapped{};
    mapped.sin6_family = AF_INET6;
    inet_pton(AF_INET6, "::ffff:192.0.2.7", &mapped.sin6_addr);
    sockaddr_in6 one{};
    one.sin6_family = AF_INET6;
    inet_pton(AF_INET6, "2001:db8:1:2::1", &one.sin6_addr);
    sockaddr_in6 sameNetwork = one;
    inet_pton(AF_INET6, "2001:db8:1:2:ffff::9", &sameNetwork.sin6_addr);
    sockaddr_in6 otherNetwork = one;
    inet_pton(AF_INET6, "2001:db8:1:3::1", &otherNetwork.sin6_addr);

    const auto key = [](const auto& address) { return scores::AddressKey(reinterpret_cast<const sockaddr*>(&address)); };
    EXPECT_EQ(key(ipv4), key(mapped));
    EXPECT_EQ(key(one), key(sameNetwork));
    EXPECT_NE(key(one), key(otherNetwork));
    EXPECT_EQ(scores::AddressText(reinterpret_cast<const sockaddr*>(&mapped)), "192.0.2.7");
    EXPECT_EQ(scores::AddressText(reinterpret_cast<const sockaddr*>(&one)), "2001:db8:1:2::1");
}

}  // namespace
