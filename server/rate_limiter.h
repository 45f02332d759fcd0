#pragma once

// How many submissions one address may make: a bucket of `perMinute`
// tokens per address that refills evenly over a minute; a submission takes
// one. IPv6 addresses count by their /64 network, which one machine
// normally has whole. The table of addresses is bounded: idle addresses
// (full buckets) are forgotten first, and when it is full of busy ones a
// new address is refused until some become idle, so memory stays flat
// whatever the number of clients.

#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

struct sockaddr;

namespace scores {

class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;

    // perMinute 0 switches the limit off.
    explicit RateLimiter(unsigned perMinute, std::size_t maxAddresses = 100000);

    // Takes a token for the address; false when its bucket is empty.
    bool Allow(const std::string& addressKey, Clock::time_point now = Clock::now());

    std::size_t TrackedAddresses() const;

private:
    struct Bucket {
        double tokens;
        Clock::time_point updated;
    };

    unsigned perMinute;
    std::size_t maxAddresses;
    mutable std::mutex mutex;
    std::unordered_map<std::string, Bucket> buckets;

    double Refilled(const Bucket& bucket, Clock::time_point now) const;
    void ForgetIdle(Clock::time_point now);
};

// The key an address counts under (IPv4 whole, IPv4-mapped IPv6 as IPv4,
// IPv6 by its /64) and the address as text for the database.
std::string AddressKey(const sockaddr* address);
std::string AddressText(const sockaddr* address);

}  // namespace scores
