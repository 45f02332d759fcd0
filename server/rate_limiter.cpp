/*
 * Limits submissions per client with token buckets kept in one mutex-guarded map, and turns socket
 * addresses into keys and display text. Allow creates a full bucket for each new key, refills it
 * by elapsed time and takes one token. When the map reaches its bound, it first drops buckets that
 * have refilled completely. AddressKey folds IPv4-mapped IPv6 into IPv4 and cuts other IPv6
 * addresses to their first 8 bytes.
 */
#include "rate_limiter.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>

namespace scores {

namespace {

bool IsMappedIpv4(const in6_addr& address)
{
    // This matches the ::ffff:0:0/96 prefix that dual-stack sockets use for IPv4 clients.
    static const unsigned char prefix[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
    return std::memcmp(address.s6_addr, prefix, sizeof prefix) == 0;
}

}  // namespace

RateLimiter::RateLimiter(unsigned perMinute, std::size_t maxAddresses)
    : perMinute(perMinute), maxAddresses(maxAddresses)
{
}

double RateLimiter::Refilled(const Bucket& bucket, Clock::time_point now) const
{
    const double seconds = std::chrono::duration<double>(now - bucket.updated).count();
    // For example, with perMinute 30, an empty bucket 10 s later holds 0 + 10 × 30 / 60 = 5
    // tokens. A bucket never holds more than perMinute.
    return std::min<double>(perMinute, bucket.tokens + seconds * perMinute / 60.0);
}

void RateLimiter::ForgetIdle(Clock::time_point now)
{
    for (auto it = buckets.begin(); it != buckets.end();) {
        // A refilled bucket equals a new one, so dropping it loses nothing.
        if (Refilled(it->second, now) >= perMinute)
            it = buckets.erase(it);
        else
            ++it;
    }
}

bool RateLimiter::Allow(const std::string& addressKey, Clock::time_point now)
{
    // This returns before the lock and creates no bucket.
    if (perMinute == 0)
        return true;
    const std::lock_guard lock(mutex);
    auto found = buckets.find(addressKey);
    if (found == buckets.end()) {
        if (buckets.size() >= maxAddresses)
            ForgetIdle(now);
        if (buckets.size() >= maxAddresses)
            return false;
        // A new address starts full. With perMinute 30, its first 30 calls pass, the 31st is
        // refused, and after that one more passes every 2 s.
        found = buckets.emplace(addressKey, Bucket{static_cast<double>(perMinute), now}).first;
    }
    Bucket& bucket = found->second;
    bucket.tokens = Refilled(bucket, now);
    // This stamp also moves on a refusal. The next refill therefore counts only from this moment,
    // which is exact because tokens were just brought up to now.
    bucket.updated = now;
    if (bucket.tokens < 1.0)
        return false;
    bucket.tokens -= 1.0;
    return true;
}

std::size_t RateLimiter::TrackedAddresses() const
{
    const std::lock_guard lock(mutex);
    return buckets.size();
}

std::string AddressKey(const sockaddr* address)
{
    if (address && address->sa_family == AF_INET) {
        const auto* ipv4 = reinterpret_cast<const sockaddr_in*>(address);
        // The 4 bytes are in network order. IPv6 keys are 8 bytes, so the two families never share
        // a key.
        return std::string(reinterpret_cast<const char*>(&ipv4->sin_addr), 4);
    }
    if (address && address->sa_family == AF_INET6) {
        const auto* ipv6 = reinterpret_cast<const sockaddr_in6*>(address);
        if (IsMappedIpv4(ipv6->sin6_addr))
            return std::string(reinterpret_cast<const char*>(ipv6->sin6_addr.s6_addr) + 12, 4);
        return std::string(reinterpret_cast<const char*>(ipv6->sin6_addr.s6_addr), 8);
    }
    // An absent or other-family address gives "", and all such clients share one bucket.
    return {};
}

std::string AddressText(const sockaddr* address)
{
    char text[INET6_ADDRSTRLEN] = "";
    if (address && address->sa_family == AF_INET) {
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text, sizeof text);
    } else if (address && address->sa_family == AF_INET6) {
        const auto* ipv6 = reinterpret_cast<const sockaddr_in6*>(address);
        if (IsMappedIpv4(ipv6->sin6_addr))
            inet_ntop(AF_INET, ipv6->sin6_addr.s6_addr + 12, text, sizeof text);
        else
            inet_ntop(AF_INET6, &ipv6->sin6_addr, text, sizeof text);
    }
    // An unknown family leaves the buffer empty, so the result is "".
    return text;
}

}  // namespace scores
